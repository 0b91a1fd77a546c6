#pragma once
#include "gui/app/login.h"

namespace zv
{

// The change of operator "更换操作员重新登陆" at shift handover: on the right
// password the picked operator becomes the current one, the main window's
// status bar shows it and the change is logged. Cancel changes nothing; the
// fourth wrong password in a row ends the program.
class Tfrmrelogin : public OperatorPasswordDialog
{
    Q_OBJECT
public:
    explicit Tfrmrelogin(QWidget *parent = nullptr);

    int ReloginFailures() const { return wrongPasswords(); }
    // The operator who was logged in when the dialog was shown.
    QString PreviousOperator() const { return m_previousOperator; }

Q_SIGNALS:
    // The picked operator is now the current one: the status bar shows it.
    void operatorChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void SureBtnClick() override;
    void checkFailureLimit() override { CheckReloginFailures(); }

private:
    void FormShow();
    void CheckReloginFailures() { endWhenLimitReached(); }
    QString m_previousOperator;
};

} // namespace zv
