/*
 * Turns the picture state of a member editor into one JPEG file per card number, in two phases
 * around a save. PhotoPlanFor chooses where the bytes come from, PhotoChange::prepare reads or
 * converts them into a pending temporary file, and finish then puts that file in place or deletes
 * the photo. ReadPhotoFile and EncodeJpeg supply the bytes when a bitmap has to be converted.
 * Failures in prepare are thrown as UserError, while finish returns them as text.
 */
#include "core/members/memberphoto.h"

#include "core/util/errors.h"
#include "core/util/logging.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>

namespace zv::members
{

QString MemberPhotoFolder(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("pic"));
}

QString MemberPhotoFileName(const QString &hykh)
{
    // Escaping "%" as well keeps two card numbers from sharing a file: "A/1" gives "A%2F1.jpg",
    // while a card really numbered "A%2F1" gives "A%252F1.jpg".
    QString name;
    for (const QChar c : hykh.trimmed()) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('%') || c.unicode() < 0x20 ||
            c.unicode() == 0x7f)
            name += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            name += c;
    }
    return name + QStringLiteral(".jpg");
}

QString MemberPhotoPath(const QString &dataFolder, const QString &hykh)
{
    return QDir(MemberPhotoFolder(dataFolder)).filePath(MemberPhotoFileName(hykh));
}

QString CameraFramePath(const QString &dataFolder)
{
    return QDir(MemberPhotoFolder(dataFolder)).filePath(QStringLiteral("pztemp.bmp"));
}

QByteArray EncodeJpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency: the picture is flattened onto white first.
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        // The inner block ends the painter before the image is saved, so no painting is still
        // active on it when the encoder reads it.
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
    }
    if (!flat.save(&buffer, "JPEG", 90))
        throw UserError(QStringLiteral("照片无法转换为JPEG格式！"));
    return bytes;
}

PhotoPicture ReadPhotoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(
            QStringLiteral("无法读取图片文件“%1”：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format has to be asked before read(), because a reader whose image was already consumed
    // may report none. It is detected from the bytes in the buffer, so a JPEG named "x.bmp" still
    // keeps its own bytes below.
    const QByteArray format = reader.format();
    PhotoPicture picture;
    picture.image = reader.read();
    if (picture.image.isNull())
        throw UserError(
            QStringLiteral("图片文件“%1”无法识别：%2").arg(QDir::toNativeSeparators(path), reader.errorString()));
    picture.jpeg = format == "jpeg" ? bytes : EncodeJpeg(picture.image);
    return picture;
}

PhotoPlan PhotoPlanFor(bool hasPicture, const QString &marker, const QByteArray &pictureJpeg,
                       const QString &chosenBitmap)
{
    PhotoPlan plan;
    if (!hasPicture)
        return plan;
    // " Select.BMP " becomes "select.bmp" and takes the chosen bitmap, "pz.bmp" takes the camera
    // frame, and an empty marker takes pictureJpeg. Empty bytes are not refused here but in
    // prepare.
    const QString m = marker.trimmed().toLower();
    if (!m.endsWith(QStringLiteral("bmp"))) {
        plan.source = PhotoPlan::Source::Jpeg;
        plan.jpeg = pictureJpeg;
    } else if (m == MarkerChosenBitmap) {
        plan.source = PhotoPlan::Source::BitmapFile;
        plan.bitmapPath = chosenBitmap;
    } else {
        plan.source = PhotoPlan::Source::CameraFrame;
    }
    return plan;
}

struct PhotoChange::Private {
    // Nothing is both the state before prepare has succeeded and the state after finish, so finish
    // acts at most once.
    enum class Action { Nothing, Write, Remove };
    Action action = Action::Nothing;
    QString photoPath;
    QString cameraFrame; // removed once the photo made from it is in place
    std::unique_ptr<QSaveFile> pending;
};

PhotoChange::PhotoChange() : d(std::make_unique<Private>()) {}

PhotoChange::~PhotoChange()
{
    // A save that did not reach finish(): QSaveFile drops its temporary file.
    if (d->pending)
        d->pending->cancelWriting();
}

std::unique_ptr<PhotoChange> PhotoChange::prepare(const QString &dataFolder, const QString &hykh, const PhotoPlan &plan,
                                                  bool removeWhenNone)
{
    // The constructor is private, which rules out make_unique. Owning the object from here on
    // means that a throw further down runs the destructor, which cancels the pending file.
    std::unique_ptr<PhotoChange> change(new PhotoChange);
    Private &d = *change->d;
    d.photoPath = MemberPhotoPath(dataFolder, hykh);
    if (plan.source == PhotoPlan::Source::None) {
        // Without a folder there is no photo to delete.
        if (removeWhenNone && QFileInfo(MemberPhotoFolder(dataFolder)).isDir())
            d.action = Private::Action::Remove;
        return change;
    }

    const QString folder = MemberPhotoFolder(dataFolder);
    if (!QDir().mkpath(folder))
        throw UserError(QStringLiteral("无法创建照片文件夹“%1”！").arg(QDir::toNativeSeparators(folder)));

    QByteArray jpeg;
    switch (plan.source) {
    case PhotoPlan::Source::Jpeg:
        jpeg = plan.jpeg;
        break;
    case PhotoPlan::Source::BitmapFile:
        jpeg = EncodeJpeg(ReadPhotoFile(plan.bitmapPath).image);
        break;
    case PhotoPlan::Source::CameraFrame:
        // Only this case fills cameraFrame, so finish never deletes a bitmap the user chose.
        d.cameraFrame = CameraFramePath(dataFolder);
        jpeg = EncodeJpeg(ReadPhotoFile(d.cameraFrame).image);
        break;
    case PhotoPlan::Source::None:
        break;
    }
    // Reached with empty bytes when a Jpeg plan carries none; without this check finish would
    // replace a good photo with a file of zero length.
    if (jpeg.isEmpty())
        throw UserError(QStringLiteral("照片内容为空，无法保存！"));

    d.pending = std::make_unique<QSaveFile>(d.photoPath);
    const auto failed = [&] {
        return UserError(QStringLiteral("照片文件“%1”写入失败：%2")
                             .arg(QDir::toNativeSeparators(d.photoPath), d.pending->errorString()));
    };
    if (!d.pending->open(QIODevice::WriteOnly))
        throw failed();
    // A short write counts as a failure, and flush() pushes buffered bytes out now, so that an
    // error such as a full disk shows up before finish is called.
    if (d.pending->write(jpeg) != jpeg.size() || !d.pending->flush())
        throw failed();
    d.action = Private::Action::Write;
    return change;
}

QString PhotoChange::finish()
{
    QString problem;
    switch (d->action) {
    case Private::Action::Nothing:
        break;
    case Private::Action::Write:
        // The error text is taken before reset() destroys the file object that holds it. The
        // camera frame goes only after a successful commit, so a failed one leaves the source
        // picture available.
        if (!d->pending->commit())
            problem = QStringLiteral("照片文件“%1”写入失败：%2")
                          .arg(QDir::toNativeSeparators(d->photoPath), d->pending->errorString());
        d->pending.reset();
        if (problem.isEmpty() && !d->cameraFrame.isEmpty() && QFile::exists(d->cameraFrame) &&
            !QFile::remove(d->cameraFrame))
            // The photo is in place; a frame left behind is only clutter.
            qCWarning(lcMembers) << "camera frame not removed:" << d->cameraFrame;
        break;
    case Private::Action::Remove: {
        QFile photo(d->photoPath);
        // A photo that does not exist counts as deleted, so a member without one causes no
        // message.
        if (photo.exists() && !photo.remove())
            problem = QStringLiteral("照片文件“%1”删除失败：%2")
                          .arg(QDir::toNativeSeparators(d->photoPath), photo.errorString());
        break;
    }
    }
    // Set after a failure too: a second call does nothing and returns an empty text, so the caller
    // must keep the first result.
    d->action = Private::Action::Nothing;
    return problem;
}

} // namespace zv::members
