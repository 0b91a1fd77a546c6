/*
 * These tests check where a member's photo file lives, what the save writes there, and what
 * happens to the file when a save fails. The first three tests call the naming, planning and
 * reading functions directly. The fixture tests run real saves through SaveMember against a
 * database and a data folder, then compare the files in the picture folder and the row counts with
 * what was expected. The helpers at the top build pictures in memory, so the tests need no image
 * files of their own.
 */
#include "core/members/memberphoto.h"
#include "core/members/membersave.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace memberphoto_test
{

using namespace zv;
using namespace zv::members;
using zv::test::DbTest;

namespace
{

// The default quality of -1 leaves the choice to Qt. Tests that compare bytes pass an explicit
// one.
QByteArray encoded(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The default 64 by 48 is the size that the reading test checks for after decoding.
QImage picture(const QColor &color, int w = 64, int h = 48)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// It returns void because ASSERT_TRUE needs that. A failed open leaves this helper, not the
// calling test. The destructor of QFile closes the file, so the bytes are on disk when the caller
// goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

// A missing file reads as empty, so comparing the result with real picture bytes fails instead of
// crashing.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The buffer has no file name, so the format is recognised from the content alone. The data must
// be set before the buffer is opened, because QBuffer refuses setData while open.
QByteArray formatOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).format();
}

TEST(MemberPhotoPath, FileNamedByTheTrimmedCardInsidePic)
{
    const QString base = QStringLiteral("/data");
    // Blanks around the card go but leading zeros stay, so " 000123 " gives 000123.jpg. An escape
    // is a percent sign and two hex digits: "50%" becomes 50%25.jpg. Two dots need no escape,
    // since "...jpg" is an ordinary file name.
    struct Case {
        QString card;
        QString file;
    } cases[] = {
        {QStringLiteral("88"), QStringLiteral("88.jpg")},
        {QStringLiteral(" 000123 "), QStringLiteral("000123.jpg")},
        {QStringLiteral("O'Brien_1"), QStringLiteral("O'Brien_1.jpg")},
        {QStringLiteral("张三"), QStringLiteral("张三.jpg")},
        // Characters that would leave the folder or the name are escaped, and so is the escape itself.
        {QStringLiteral("../../etc/x"), QStringLiteral("..%2F..%2Fetc%2Fx.jpg")},
        {QStringLiteral("a\\b"), QStringLiteral("a%5Cb.jpg")},
        {QStringLiteral("50%"), QStringLiteral("50%25.jpg")},
        {QStringLiteral(".."), QStringLiteral("...jpg")},
        {QStringLiteral("a\tb"), QStringLiteral("a%09b.jpg")},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MemberPhotoFileName(c.card), c.file) << c.card.toStdString();
        const QString path = MemberPhotoPath(base, c.card);
        EXPECT_EQ(path, QStringLiteral("/data/pic/") + c.file);
        // If a separator survived the escaping, the parent folder would differ from /data/pic
        // here.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QStringLiteral("/data/pic"));
    }
    // The camera frame shares the folder with the photos, so the file lists checked further down
    // can contain it.
    EXPECT_EQ(CameraFramePath(base), QStringLiteral("/data/pic/pztemp.bmp"));
}

TEST(MemberPhotoPlan, MarkerDecidesWhatIsWritten)
{
    const QByteArray jpeg("jpeg bytes");
    const QString bmp = QStringLiteral("/x/chosen.bmp");
    using S = PhotoPlan::Source;
    // Without a picture the marker is ignored. With one, the marker is compared trimmed and in any
    // letter case: select.bmp means the chosen file, another .bmp name means the camera frame, and
    // an empty or .jpg marker means the JPEG bytes are used.
    struct Case {
        bool hasPicture;
        QString marker;
        S source;
    } cases[] = {
        {false, QString(), S::None},
        {false, QStringLiteral("pz.bmp"), S::None},
        {true, QString(), S::Jpeg},
        {true, QStringLiteral("x.jpg"), S::Jpeg},
        {true, QStringLiteral("select.bmp"), S::BitmapFile},
        {true, QStringLiteral(" SELECT.BMP "), S::BitmapFile},
        {true, QStringLiteral("pz.bmp"), S::CameraFrame},
        {true, QStringLiteral("PZ.BMP"), S::CameraFrame},
        {true, QStringLiteral("other.bmp"), S::CameraFrame},
    };
    for (const Case &c : cases) {
        const PhotoPlan p = PhotoPlanFor(c.hasPicture, c.marker, jpeg, bmp);
        EXPECT_EQ(p.source, c.source) << c.marker.toStdString();
        // The payload is compared just for the source that uses it; the table says nothing about
        // the unused fields.
        if (p.source == S::Jpeg) {
            EXPECT_EQ(p.jpeg, jpeg);
        }
        if (p.source == S::BitmapFile) {
            EXPECT_EQ(p.bitmapPath, bmp);
        }
    }
}

TEST(ReadPhotoFile, JpegKeepsItsBytesOtherPicturesAreEncoded)
{
    QTemporaryDir dir;
    // An explicit quality of 35 makes a re-encoding at another quality show up as different bytes.
    const QByteArray jpeg = encoded(picture(Qt::red), "JPEG", 35);
    writeFile(dir.filePath(QStringLiteral("a.jpg")), jpeg);
    const PhotoPicture a = ReadPhotoFile(dir.filePath(QStringLiteral("a.jpg")));
    EXPECT_EQ(a.jpeg, jpeg);
    EXPECT_EQ(a.image.size(), QSize(64, 48));

    // A PNG with a .jpg name is stored as a real JPEG.
    writeFile(dir.filePath(QStringLiteral("b.jpg")), encoded(picture(Qt::blue), "PNG"));
    const PhotoPicture b = ReadPhotoFile(dir.filePath(QStringLiteral("b.jpg")));
    EXPECT_EQ(formatOf(b.jpeg), QByteArray("jpeg"));

    // Content that cannot be decoded and a file that is not there both end in a UserError, so a
    // caller has one type to catch.
    writeFile(dir.filePath(QStringLiteral("c.jpg")), QByteArray("not a picture"));
    EXPECT_THROW(ReadPhotoFile(dir.filePath(QStringLiteral("c.jpg"))), UserError);
    EXPECT_THROW(ReadPhotoFile(dir.filePath(QStringLiteral("missing.bmp"))), UserError);
}

// Runs SaveMember with a valid form, varying the photo plan and the card. Member E1 exists from
// the start for the editing tests; other cards are added by the tests themselves.
class MemberPhotoSave : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the insert below already needs db().
        DbTest::SetUp();
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb) values "
                                      "('E1', '甲', '可用', '折扣卡', '无卡客户')"));
    }
    // The form fills what a discount card needs to pass the checks. Points and fee are "0", so
    // these saves concern the member, the log and the photo.
    MemberForm form(const QString &card) const
    {
        MemberForm f;
        f.hykh = card;
        f.hyxm = QStringLiteral("乙");
        f.hyzt = QStringLiteral("可用");
        f.hyklx = QStringLiteral("折扣卡");
        f.hykjb = QStringLiteral("无卡客户");
        f.hyjf = QStringLiteral("0");
        f.fee = QStringLiteral("0");
        f.bkrq = QDate(2024, 1, 1);
        return f;
    }
    // An addition has no earlier card, hence the empty key; the new number comes from the form.
    MemberSaveResult add(const QString &card, const PhotoPlan &plan)
    {
        return SaveMember(db(), MemberEditMode::Add, QString(), form(card), operatorName(), folder(), plan);
    }
    // The card is passed twice: once as the key of the row to edit and once as the content of the
    // form.
    MemberSaveResult edit(const QString &card, const PhotoPlan &plan)
    {
        return SaveMember(db(), MemberEditMode::Modify, card, form(card), operatorName(), folder(), plan);
    }
    QString photo(const QString &card) const { return MemberPhotoPath(folder(), card); }
    // Hidden files are listed too, so a leftover temporary file with a dot name would be noticed.
    // A missing folder gives an empty list.
    QStringList picFiles() const { return QDir(MemberPhotoFolder(folder())).entryList(QDir::Files | QDir::Hidden); }
    static PhotoPlan jpegPlan(const QByteArray &bytes)
    {
        PhotoPlan p;
        p.source = PhotoPlan::Source::Jpeg;
        p.jpeg = bytes;
        return p;
    }
};

TEST_F(MemberPhotoSave, JpegIsWrittenByteForByteAndTheFolderCreated)
{
    // The folder must be absent at first, or the test could not show that the save creates it.
    ASSERT_FALSE(QFileInfo::exists(MemberPhotoFolder(folder())));
    const QByteArray bytes = encoded(picture(Qt::red), "JPEG", 35);
    // The card is entered with blanks, yet the file must be 7.jpg: the photo follows the trimmed
    // number.
    ASSERT_TRUE(add(QStringLiteral(" 7 "), jpegPlan(bytes)).saved());
    EXPECT_EQ(readFile(photo(QStringLiteral("7"))), bytes);
    EXPECT_EQ(picFiles(), QStringList{QStringLiteral("7.jpg")});

    // An unchanged photo saved again keeps its bytes.
    ASSERT_TRUE(edit(QStringLiteral("7"), jpegPlan(ReadPhotoFile(photo(QStringLiteral("7"))).jpeg)).saved());
    EXPECT_EQ(readFile(photo(QStringLiteral("7"))), bytes);
}

TEST_F(MemberPhotoSave, ChosenBitmapIsConvertedAndLeftInPlace)
{
    QTemporaryDir elsewhere;
    const QString bmp = elsewhere.filePath(QStringLiteral("photo.bmp"));
    // 80 by 60 differs from the helper's default size, so the size check below proves that this
    // very picture was converted.
    const QByteArray bmpBytes = encoded(picture(Qt::darkGreen, 80, 60), "BMP");
    writeFile(bmp, bmpBytes);
    PhotoPlan plan;
    plan.source = PhotoPlan::Source::BitmapFile;
    plan.bitmapPath = bmp;
    ASSERT_TRUE(add(QStringLiteral("8"), plan).saved());
    const QByteArray stored = readFile(photo(QStringLiteral("8")));
    EXPECT_EQ(formatOf(stored), QByteArray("jpeg"));
    EXPECT_EQ(QImage::fromData(stored).size(), QSize(80, 60));
    // The chosen file belongs to the user and lies outside the data folder, so it must be neither
    // changed nor removed.
    EXPECT_EQ(readFile(bmp), bmpBytes);
}

TEST_F(MemberPhotoSave, CameraFrameBecomesThePhotoAndIsRemovedAfterTheCommit)
{
    writeFile(CameraFramePath(folder()), encoded(picture(Qt::yellow, 32, 24), "BMP"));
    PhotoPlan plan;
    // No path is given with this source; the save finds the frame under the folder it is passed.
    plan.source = PhotoPlan::Source::CameraFrame;

    // A failing save keeps the frame for the next try and writes no photo.
    runQuery(db(), QStringLiteral("create temp trigger fail before insert on hyxx "
                                  "begin select raise(abort, 'injected'); end"));
    EXPECT_THROW(add(QStringLiteral("9"), plan), DbError);
    // One comparison covers both halves: the frame is still there and no 9.jpg appeared.
    EXPECT_EQ(picFiles(), QStringList{QStringLiteral("pztemp.bmp")});
    runQuery(db(), QStringLiteral("drop trigger temp.fail"));

    ASSERT_TRUE(add(QStringLiteral("9"), plan).saved());
    // The list holds just the new photo, so the frame has been removed as well.
    EXPECT_EQ(picFiles(), QStringList{QStringLiteral("9.jpg")});
    EXPECT_EQ(QImage::fromData(readFile(photo(QStringLiteral("9")))).size(), QSize(32, 24));
}

TEST_F(MemberPhotoSave, NoPictureDeletesWhenEditingAndLeavesAloneWhenAdding)
{
    // N1 gets a photo file but has no member row, while E1 has both.
    const QByteArray orphan = encoded(picture(Qt::gray), "JPEG");
    writeFile(photo(QStringLiteral("N1")), orphan);
    writeFile(photo(QStringLiteral("E1")), orphan);
    // Adding without a picture leaves the files alone; a number whose photo
    // file is still there is not given out (the new member would inherit it).
    ASSERT_TRUE(add(QStringLiteral("N2"), PhotoPlan{}).saved());
    // The refusal comes back in the result and is not thrown.
    EXPECT_FALSE(add(QStringLiteral("N1"), PhotoPlan{}).saved());
    EXPECT_EQ(readFile(photo(QStringLiteral("N1"))), orphan);
    // Editing without a picture: the member's photo goes, no other.
    ASSERT_TRUE(edit(QStringLiteral("E1"), PhotoPlan{}).saved());
    // E1.jpg is gone, while N1.jpg, which belongs to no edited member, stays.
    EXPECT_EQ(picFiles(), QStringList{QStringLiteral("N1.jpg")});
    // No folder, nothing to delete.
    QDir(MemberPhotoFolder(folder())).removeRecursively();
    EXPECT_TRUE(edit(QStringLiteral("E1"), PhotoPlan{}).saved());
    EXPECT_FALSE(QFileInfo::exists(MemberPhotoFolder(folder())));
}

TEST_F(MemberPhotoSave, UnreadableBitmapStopsTheSaveBeforeAnyRow)
{
    QTemporaryDir elsewhere;
    const QString bmp = elsewhere.filePath(QStringLiteral("broken.bmp"));
    // The data starts like a bitmap but cannot be decoded, so checking the first bytes alone would
    // not catch it.
    writeFile(bmp, QByteArray("BM broken"));
    PhotoPlan plan;
    plan.source = PhotoPlan::Source::BitmapFile;
    plan.bitmapPath = bmp;
    // Counts are taken beforehand because the tables already hold rows, E1 among them.
    const int members = count(QStringLiteral("hyxx"));
    const int log = count(QStringLiteral("rzinfo"));
    // This failure is thrown as a UserError, unlike a failed form check, which is returned as a
    // refusal.
    EXPECT_THROW(add(QStringLiteral("B1"), plan), UserError);
    EXPECT_EQ(count(QStringLiteral("hyxx")), members);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), log);
    EXPECT_TRUE(picFiles().isEmpty());

    // The camera frame missing altogether: the same.
    PhotoPlan camera;
    camera.source = PhotoPlan::Source::CameraFrame;
    EXPECT_THROW(add(QStringLiteral("B1"), camera), UserError);
    EXPECT_EQ(count(QStringLiteral("hyxx")), members);
}

TEST_F(MemberPhotoSave, PhotoOfAnEscapedCardStaysInsidePic)
{
    const QByteArray bytes = encoded(picture(Qt::cyan), "JPEG");
    ASSERT_TRUE(add(QStringLiteral("../x"), jpegPlan(bytes)).saved());
    EXPECT_EQ(picFiles(), QStringList{QStringLiteral("..%2Fx.jpg")});
    // Unescaped, pic/../x.jpg would resolve to x.jpg directly in the data folder, which is the
    // place looked at here.
    EXPECT_FALSE(QFileInfo::exists(QDir(folder()).filePath(QStringLiteral("x.jpg"))));
}

} // namespace

} // namespace memberphoto_test
