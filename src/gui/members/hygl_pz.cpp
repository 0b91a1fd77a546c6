/*
 * Shows live video from a chosen device, keeps one frame as a still picture and hands it over as
 * an image and a bitmap file. The preview object comes from a module loaded at run time, so the
 * handlers test for it and the window also works without one. A frame goes from the preview to the
 * picture box and from there, on saving, to the file and then to the result the caller reads. The
 * camera is stopped whenever the window ends.
 */
#include "gui/members/hygl_pz.h"

#include "core/members/memberphoto.h"
#include "core/util/loadablemodule.h"
#include "core/util/logging.h"
#include "core/util/texts.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_hygl_pz.h"

#include <QDir>
#include <QVBoxLayout>

namespace zv::members
{

std::unique_ptr<CameraPreview> MakeCameraPreview(QWidget *parent, QString *problem)
{
    // The entry is found by name and cast without a type check, so the module's function must have
    // exactly the signature of MakeCameraPreviewFn. A null result means no preview, and callers
    // have to test for it.
    const auto make = reinterpret_cast<MakeCameraPreviewFn>(
        LoadableModule::resolve(QString::fromLatin1(CameraModuleFile), CameraModuleEntry, problem));
    if (!make)
        return nullptr;
    return std::unique_ptr<CameraPreview>(make(parent));
}

Tfrmhygl_pz::Tfrmhygl_pz(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhygl_pz>())
{
    m_ui->setupUi(this);
    m_preview = MakeCameraPreview(m_ui->VideoHolder, &m_previewProblem);
    if (m_preview) {
        m_ui->VideoHolder->layout()->addWidget(m_preview->widget());
        m_preview->setErrorHandler([](const QString &text) {
            // The preview simply stays dark; the device's own text goes to the log.
            qCWarning(lcMembers) << "camera:" << text;
        });
        m_ui->Edtspsb->addItems(m_preview->devices());
    } else {
        qCWarning(lcMembers) << "no camera preview:" << m_previewProblem;
    }
    connect(m_ui->Edtspsb, &QComboBox::currentIndexChanged, this, &Tfrmhygl_pz::EdtspsbChange);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tfrmhygl_pz::BitBtn2Click);
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &Tfrmhygl_pz::BitBtn3Click);
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, &Tfrmhygl_pz::BitBtn4Click);
    connect(m_ui->BitBtn5, &QPushButton::clicked, this, &Tfrmhygl_pz::BitBtn5Click);
    if (m_ui->Edtspsb->count() > 0)
        m_ui->Edtspsb->setCurrentIndex(0);
    // Called directly because the combo box signals only a change of index: the devices were added
    // before the connection was made, so index 0 may already be current and the camera would not
    // start.
    EdtspsbChange();
}

Tfrmhygl_pz::~Tfrmhygl_pz()
{
    stopCamera();
}

void Tfrmhygl_pz::stopCamera()
{
    if (m_preview)
        m_preview->stop();
}

void Tfrmhygl_pz::EdtspsbChange()
{
    if (m_preview)
        m_preview->start(m_ui->Edtspsb->currentIndex());
}

void Tfrmhygl_pz::BitBtn2Click()
{
    if (!m_preview)
        return;
    // A null frame leaves an earlier captured picture in place.
    const QImage image = m_preview->currentFrame();
    if (!image.isNull())
        m_ui->Image->setPicture(image);
}

void Tfrmhygl_pz::BitBtn3Click()
{
    if (!m_ui->Image->hasPicture()) {
        Msg::information(QStringLiteral("还没有采集照片！"), texts::CaptionRemind);
        return;
    }
    const QString folder = MemberPhotoFolder(DM->folder());
    const QString frameFile = CameraFramePath(DM->folder());
    const QImage picture = m_ui->Image->picture().convertToFormat(QImage::Format_RGB888);
    // The folder is created first, and a failure there skips the save. Either failure keeps the
    // window open with the picture still in its box, and m_saved is set only once the bitmap is on
    // disk.
    if (!QDir().mkpath(folder) || !picture.save(frameFile, "BMP")) {
        Msg::error(QStringLiteral("照片无法保存到“%1”！").arg(QDir::toNativeSeparators(frameFile)));
        return;
    }
    m_saved = picture;
    accept();
}

void Tfrmhygl_pz::BitBtn4Click()
{
    m_ui->Image->clear();
}

// Accepting, rejecting and closing the visible window all end here, so the device is released
// before the caller goes on. The destructor repeats the stop for a window that was never shown.
void Tfrmhygl_pz::done(int result)
{
    stopCamera();
    TForm::done(result);
}

} // namespace zv::members
