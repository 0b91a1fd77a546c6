/*
 * Drives the camera window and the enlarged photo window through their named child widgets, with
 * frames pushed into the preview widget standing in for a real camera. In the camera tests a frame
 * goes from the preview to the grabbed image on BitBtn2, and from there to savedPicture() and the
 * bitmap at CameraFramePath on BitBtn3. The module search folders are shared between windows, so
 * the test that redirects them also resets them before opening its last window.
 */
#include "core/members/memberphoto.h"
#include "gui/members/hygl_pz.h"
#include "gui/members/viewmemberphoto.h"

#include "core/util/loadablemodule.h"
#include "dbfixture.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "memberphototest.h"
#include "widgettest.h"

#include <QCameraDevice>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QTemporaryDir>
#include <QTest>
#include <QVideoWidget>

namespace hygl_pz_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;
using zv::test::click;

namespace
{

class CameraWindow : public zv::test::DbTest
{
};

TEST_F(CameraWindow, WithoutADeviceTheListIsEmptyAndNothingCanBeSaved)
{
    // The empty device list expected below holds only on a machine with no video input, so
    // elsewhere the test is skipped rather than failed.
    if (!QMediaDevices::videoInputs().isEmpty())
        GTEST_SKIP() << "this machine has a video device";
    Tfrmhygl_pz w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("摄像头拍照"));
    EXPECT_EQ(child<QComboBox>(w, "Edtspsb")->count(), 0);

    // Grabbing without a picture in the preview takes nothing.
    click(w, "BitBtn2");
    EXPECT_FALSE(child<MemberPhotoImage>(w, "Image")->hasPicture());
    // The recorder has to exist before the click for the message to be captured; the ASSERT on the
    // count guards the [0] accesses after it.
    Msg::Recorder rec;
    click(w, "BitBtn3");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("还没有采集照片！"));
    EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    // A refused save leaves the window open and writes neither the picture nor the file.
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.savedPicture().isNull());
    EXPECT_FALSE(QFileInfo::exists(CameraFramePath(folder())));
}

TEST_F(CameraWindow, GrabsTheFrameInThePreviewAndSavesItAsTheCameraBitmap)
{
    Tfrmhygl_pz w;
    w.show();
    auto *preview = child<QVideoWidget>(w, "VideoWindow");
    auto *image = child<MemberPhotoImage>(w, "Image");
    zv::test::pushFrame(preview, zv::test::stillImage(QColor(200, 40, 40), 64, 48));
    click(w, "BitBtn2");
    ASSERT_TRUE(image->hasPicture());
    EXPECT_EQ(image->picture().size(), QSize(64, 48));
    EXPECT_TRUE(zv::test::nearColor(image->picture().pixelColor(10, 10), QColor(200, 40, 40)));

    // A later frame replaces the grabbed one only when grabbed again.
    zv::test::pushFrame(preview, zv::test::stillImage(QColor(20, 20, 220), 64, 48));
    EXPECT_TRUE(zv::test::nearColor(image->picture().pixelColor(10, 10), QColor(200, 40, 40)));

    // BitBtn4 empties the grabbed image but not the preview, so the next BitBtn2 takes the blue
    // frame without another push.
    click(w, "BitBtn4");
    EXPECT_FALSE(image->hasPicture());
    click(w, "BitBtn2");
    ASSERT_TRUE(image->hasPicture());

    Msg::Recorder rec;
    click(w, "BitBtn3");
    EXPECT_TRUE(rec.shown().isEmpty()) << rec.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(zv::test::nearColor(w.savedPicture().pixelColor(5, 5), QColor(20, 20, 220)));
    // The folder is made when missing; the frame is a bitmap.
    const QImage stored(CameraFramePath(folder()), "BMP");
    ASSERT_FALSE(stored.isNull());
    EXPECT_EQ(stored.size(), QSize(64, 48));
    EXPECT_TRUE(zv::test::nearColor(stored.pixelColor(5, 5), QColor(20, 20, 220)));
}

TEST_F(CameraWindow, ExitClosesWithoutAPicture)
{
    Tfrmhygl_pz w;
    w.show();
    // A picture is grabbed first, so the checks show that BitBtn5 drops a held picture instead of
    // saving it.
    zv::test::pushFrame(child<QVideoWidget>(w, "VideoWindow"), zv::test::stillImage(Qt::green, 16, 16));
    click(w, "BitBtn2");
    click(w, "BitBtn5");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
    EXPECT_TRUE(w.savedPicture().isNull());
    EXPECT_FALSE(QFileInfo::exists(CameraFramePath(folder())));
}

// The preview is the camera module's: the program loads it when the window
// opens. Without it the window has no preview and says why.
TEST_F(CameraWindow, WithoutTheCameraModuleThereIsNoPreviewAndTheReasonIsGiven)
{
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    // Must come before the window is built; the fresh temporary folder holds no module, which
    // gives the "not found" message.
    LoadableModule::setSearchFolders({nowhere.path()});
    {
        Tfrmhygl_pz w;
        w.show();
        EXPECT_EQ(w.previewProblem(), QStringLiteral("找不到程序组件“zv_camera.so”，请确认它与程序放在同一文件夹中！"));
        EXPECT_EQ(w.findChild<QVideoWidget *>(), nullptr);
        EXPECT_EQ(child<QComboBox>(w, "Edtspsb")->count(), 0);
        click(w, "BitBtn2");
        EXPECT_FALSE(child<MemberPhotoImage>(w, "Image")->hasPicture());
    }
    // A file of that name that is no module of this program.
    QFile junk(QDir(nowhere.path()).filePath(QStringLiteral("zv_camera.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    // Closing flushes the buffered bytes, so the window built next meets the complete junk file.
    junk.close();
    {
        Tfrmhygl_pz w;
        // Only the fixed parts of the message are compared, leaving the reason after the colon
        // open. The window is never shown here: the problem is already known after construction.
        EXPECT_TRUE(w.previewProblem().startsWith(QStringLiteral("程序组件“"))) << w.previewProblem().toStdString();
        EXPECT_TRUE(w.previewProblem().contains(QStringLiteral("”无法载入："))) << w.previewProblem().toStdString();
        EXPECT_EQ(w.findChild<QVideoWidget *>(), nullptr);
    }
    // The folders are set through a static call and outlive the windows above; left in place, they
    // would also affect later tests.
    LoadableModule::resetSearchFolders();

    // Found again, the preview is there; the window itself needs nothing else.
    Tfrmhygl_pz w;
    EXPECT_TRUE(w.previewProblem().isEmpty()) << w.previewProblem().toStdString();
    EXPECT_NE(child<QVideoWidget>(w, "VideoWindow"), nullptr);
}

TEST(EnlargedPhoto, KeepsProportionsAndClosesOnClickOrEsc)
{
    // The picture is twice as wide as high, so in a square area the width is the limit. For an
    // image widget of 400 by 400 it would be drawn 400 by 200 from y = 100, and both centres fall
    // on y = 199. The checks use the widget's own width, so they don't depend on it filling the
    // window.
    const QImage picture = zv::test::stillImage(Qt::darkCyan, 200, 100);
    {
        Tfrmviewmemberphoto w(picture);
        w.resize(400, 400);
        w.show();
        EXPECT_EQ(w.windowTitle(), QStringLiteral("会员照片大图"));
        auto *image = child<MemberPhotoImage>(w, "Image1");
        const QRect r = image->pictureRect();
        EXPECT_EQ(r.width(), image->width());
        EXPECT_EQ(r.height(), image->width() / 2);
        EXPECT_EQ(r.center().y(), image->rect().center().y());
        QTest::mouseClick(image, Qt::LeftButton, {}, image->rect().center());
        EXPECT_FALSE(w.isVisible());
    }
    {
        // The click has already closed the first window, so Esc needs a new one; the key goes to
        // the window itself, not to the image.
        Tfrmviewmemberphoto w(picture);
        w.show();
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    }
}

} // namespace

} // namespace hygl_pz_test
