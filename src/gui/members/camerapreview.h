#pragma once
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace zv::members
{

// The live picture of a video device shown in the camera window. It is made
// by the camera module (the media libraries live there only), loaded when
// the window first opens.
class CameraPreview
{
public:
    virtual ~CameraPreview() = default;

    // The preview on screen, a child of the parent given when it was made.
    virtual QWidget *widget() = 0;
    // The video devices, by their descriptions.
    virtual QStringList devices() const = 0;
    // Shows the device at index in the preview; any device shown before stops.
    virtual void start(int index) = 0;
    virtual void stop() = 0;
    // The frame the preview shows now; null when there is none.
    virtual QImage currentFrame() const = 0;
    // A device's own error texts, for the log.
    virtual void setErrorHandler(std::function<void(const QString &)> handler) = 0;
};

// The entry point the camera module exports.
using MakeCameraPreviewFn = CameraPreview *(*)(QWidget *parent);
inline constexpr char CameraModuleFile[] = "zv_camera.so";
inline constexpr char CameraModuleEntry[] = "zvMakeCameraPreview";

// The preview from the camera module; null, with the reason in Chinese in
// *problem, when the module cannot be loaded.
std::unique_ptr<CameraPreview> MakeCameraPreview(QWidget *parent, QString *problem);

} // namespace zv::members
