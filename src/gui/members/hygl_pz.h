#pragma once
#include "gui/members/camerapreview.h"
#include "gui/util/form.h"

#include <QImage>
#include <memory>

namespace zv::members
{

namespace Ui
{
class Tfrmhygl_pz;
}

// "摄像头拍照": a live preview of a video device; "视频采集(&C)" keeps the
// frame shown at that moment, "保存图片(&S)" hands it to the member editor
// (and leaves it as the bitmap pic/pztemp.bmp under the data folder).
// The preview comes from the camera module; without it the window shows no
// preview and previewProblem() tells why.
class Tfrmhygl_pz : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhygl_pz(QWidget *parent = nullptr);
    ~Tfrmhygl_pz() override;

    // The picture handed over by "保存图片(&S)"; empty until then.
    QImage savedPicture() const { return m_saved; }
    // Why there is no preview (the camera module could not be loaded); empty when there is one.
    QString previewProblem() const { return m_previewProblem; }

    void EdtspsbChange();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click() { close(); }

    void done(int result) override;

private:
    void stopCamera();

    const std::unique_ptr<Ui::Tfrmhygl_pz> m_ui;
    QString m_previewProblem;
    std::unique_ptr<CameraPreview> m_preview;
    QImage m_saved;
};

} // namespace zv::members
