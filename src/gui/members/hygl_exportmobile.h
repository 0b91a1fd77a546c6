#pragma once
#include "gui/util/form.h"

#include <memory>

namespace zv::members
{

namespace Ui
{
class Tfrmhygl_exportmobile;
}

// "导出会员手机号码到文本(TXT)文件": the mobile numbers of every member, of
// today's birthdays, of members without points or of a points condition.
class Tfrmhygl_exportmobile : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhygl_exportmobile(QWidget *parent = nullptr);
    ~Tfrmhygl_exportmobile() override;

    void BtnExportClick();

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmhygl_exportmobile> m_ui;
};

} // namespace zv::members
