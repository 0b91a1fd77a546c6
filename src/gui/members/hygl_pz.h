#pragma once
#include "util/form.h"

#include <QImage>
#include <memory>

class QCamera;
class QMediaCaptureSession;

namespace zv::members
{

namespace Ui
{
class Tfrmhygl_pz;
}

// "摄像头拍照": a live preview of a video device; "视频采集(&C)" keeps the
// frame shown at that moment, "保存图片(&S)" hands it to the member editor
// (and leaves it as the bitmap pic/pztemp.bmp under the data folder).
class Tfrmhygl_pz : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhygl_pz(QWidget *parent = nullptr);
    ~Tfrmhygl_pz() override;

    // The picture handed over by "保存图片(&S)"; empty until then.
    QImage savedPicture() const { return m_saved; }

    void EdtspsbChange();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click() { close(); }

    void done(int result) override;

private:
    void stopCamera();

    const std::unique_ptr<Ui::Tfrmhygl_pz> m_ui;
    const std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    QImage m_saved;
};

} // namespace zv::members
