#pragma once
#include "core/members/cardstatus.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::members
{

namespace Ui
{
class Tfrmguashi_pass;
}

// "会员挂失" / "取消挂失": the member password that reports a card lost or
// cancels the loss, for cards that hold value.
class Tfrmguashi_pass : public TForm
{
    Q_OBJECT
public:
    Tfrmguashi_pass(ReportLossMode mode, const QString &hykh, const QString &hyxm, QWidget *parent = nullptr);
    ~Tfrmguashi_pass() override;

    ReportLossMode mode() const { return m_mode; }
    // Whether the change was saved (the window then closed).
    bool saved() const { return m_saved; }

    void BtnokClick();

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmguashi_pass> m_ui;
    const ReportLossMode m_mode;
    bool m_saved = false;
};

} // namespace zv::members
