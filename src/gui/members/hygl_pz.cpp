#include "members/hygl_pz.h"

#include "members/memberphoto.h"
#include "util/logging.h"
#include "util/msgbox.h"
#include "util/share.h"

#include "ui_hygl_pz.h"

#include <QCamera>
#include <QCameraDevice>
#include <QDir>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

namespace zv::members
{

Tfrmhygl_pz::Tfrmhygl_pz(QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhygl_pz>()), m_session(std::make_unique<QMediaCaptureSession>())
{
    m_ui->setupUi(this);
    m_session->setVideoOutput(m_ui->VideoWindow);

    for (const QCameraDevice &device : QMediaDevices::videoInputs())
        m_ui->Edtspsb->addItem(device.description(), QVariant::fromValue(device));
    connect(m_ui->Edtspsb, &QComboBox::currentIndexChanged, this, &Tfrmhygl_pz::EdtspsbChange);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tfrmhygl_pz::BitBtn2Click);
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &Tfrmhygl_pz::BitBtn3Click);
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, &Tfrmhygl_pz::BitBtn4Click);
    connect(m_ui->BitBtn5, &QPushButton::clicked, this, &Tfrmhygl_pz::BitBtn5Click);
    if (m_ui->Edtspsb->count() > 0)
        m_ui->Edtspsb->setCurrentIndex(0);
    EdtspsbChange();
}

Tfrmhygl_pz::~Tfrmhygl_pz()
{
    stopCamera();
}

void Tfrmhygl_pz::stopCamera()
{
    if (!m_camera)
        return;
    m_camera->stop();
    m_session->setCamera(nullptr);
    m_camera.reset();
}

void Tfrmhygl_pz::EdtspsbChange()
{
    stopCamera();
    const int index = m_ui->Edtspsb->currentIndex();
    if (index < 0)
        return;
    m_camera = std::make_unique<QCamera>(m_ui->Edtspsb->itemData(index).value<QCameraDevice>());
    connect(m_camera.get(), &QCamera::errorOccurred, this, [](QCamera::Error, const QString &text) {
        // The preview simply stays dark; the device's own text goes to the log.
        qCWarning(lcMembers) << "camera:" << text;
    });
    m_session->setCamera(m_camera.get());
    m_camera->start();
}

void Tfrmhygl_pz::BitBtn2Click()
{
    const QVideoSink *sink = m_ui->VideoWindow->videoSink();
    if (!sink)
        return;
    const QVideoFrame frame = sink->videoFrame();
    if (!frame.isValid())
        return;
    const QImage image = frame.toImage();
    if (!image.isNull())
        m_ui->Image->setPicture(image);
}

void Tfrmhygl_pz::BitBtn3Click()
{
    if (!m_ui->Image->hasPicture()) {
        Msg::information(QStringLiteral("还没有采集照片！"), QStringLiteral("提醒"));
        return;
    }
    const QString folder = MemberPhotoFolder(DM->folder());
    const QString frameFile = CameraFramePath(DM->folder());
    const QImage picture = m_ui->Image->picture().convertToFormat(QImage::Format_RGB888);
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

void Tfrmhygl_pz::done(int result)
{
    stopCamera();
    TForm::done(result);
}

} // namespace zv::members
