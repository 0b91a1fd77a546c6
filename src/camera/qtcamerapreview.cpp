// The camera module: the live preview of the camera window through
// QtMultimedia. It is loaded by the program the first time that window opens,
// so that the program itself starts without the media libraries.
#include "gui/members/camerapreview.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace
{

// Joins one camera at a time to a video widget through a capture session. The parent widget may
// delete the view first, hence the QPointer.
class QtCameraPreview final : public zv::members::CameraPreview
{
public:
    explicit QtCameraPreview(QWidget *parent) : m_view(new QVideoWidget(parent))
    {
        // Tests and the window find the preview by this name.
        m_view->setObjectName(QStringLiteral("VideoWindow"));
        m_view->setMinimumSize(320, 240);
        m_session.setVideoOutput(m_view.data());
        // Listed once, so an index into devices() means the same camera in start().
        m_devices = QMediaDevices::videoInputs();
    }

    ~QtCameraPreview() override
    {
        // The camera and the view are detached from the session before they go; if the parent has
        // already deleted the view, the delete acts on null.
        stop();
        m_session.setVideoOutput(nullptr);
        delete m_view.data();
    }

    QWidget *widget() override { return m_view.data(); }

    QStringList devices() const override
    {
        QStringList names;
        for (const QCameraDevice &device : m_devices)
            names << device.description();
        return names;
    }

    // The running camera stops first, so an index out of range leaves the preview stopped: with
    // two devices, 0 and 1 start one, -1 and 2 do not.
    void start(int index) override
    {
        stop();
        if (index < 0 || index >= m_devices.size())
            return;
        m_camera = std::make_unique<QCamera>(m_devices.at(index));
        // The camera is also the connection's context, so the handler goes with it.
        QObject::connect(m_camera.get(), &QCamera::errorOccurred, m_camera.get(),
                         [this](QCamera::Error, const QString &text) {
                             if (m_onError)
                                 m_onError(text);
                         });
        m_session.setCamera(m_camera.get());
        m_camera->start();
    }

    void stop() override
    {
        if (!m_camera)
            return;
        m_camera->stop();
        // The session lets go of the camera before it is destroyed.
        m_session.setCamera(nullptr);
        m_camera.reset();
    }

    // Gives a null image when the view is gone or no valid frame has arrived.
    QImage currentFrame() const override
    {
        const QVideoSink *sink = m_view ? m_view->videoSink() : nullptr;
        if (!sink)
            return {};
        const QVideoFrame frame = sink->videoFrame();
        return frame.isValid() ? frame.toImage() : QImage();
    }

    void setErrorHandler(std::function<void(const QString &)> handler) override { m_onError = std::move(handler); }

private:
    QPointer<QVideoWidget> m_view;
    QMediaCaptureSession m_session;
    std::unique_ptr<QCamera> m_camera;
    QList<QCameraDevice> m_devices;
    std::function<void(const QString &)> m_onError;
};

} // namespace

// C linkage keeps the name unmangled, so it can be looked up in the loaded module. Nothing here
// keeps the new object; deleting it falls to the caller.
extern "C" Q_DECL_EXPORT zv::members::CameraPreview *zvMakeCameraPreview(QWidget *parent)
{
    return new QtCameraPreview(parent);
}
