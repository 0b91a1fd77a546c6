#pragma once
#include "gui/util/form.h"

#include <QString>
#include <memory>

namespace zv::members
{

namespace Ui
{
class Tfrmhyedit_pass;
}

// "会员密码验证": the member's password (or, for the logged-in administrator,
// the administrator's own) opens the member editor on that member.
class Tfrmhyedit_pass : public TForm
{
    Q_OBJECT
public:
    Tfrmhyedit_pass(const QString &hykh, const QString &hyxm, QWidget *parent = nullptr);
    ~Tfrmhyedit_pass() override;

    // The card number of the member the editor saved; empty when it saved nothing.
    QString savedKey() const { return m_savedKey; }

    void BtnOkClick();

private:
    const std::unique_ptr<Ui::Tfrmhyedit_pass> m_ui;
    QString m_savedKey;
};

} // namespace zv::members
