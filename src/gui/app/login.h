#pragma once
#include <QDialog>
#include <memory>

class QKeyEvent;
class QLineEdit;

namespace zv
{

namespace Ui
{
class OperatorPasswordDialog;
}

// A password box that hides what is typed behind "*", whatever the style's own mask.
void MaskWithAsterisks(QLineEdit *box);

// The shape shared by the login and the change-of-operator dialogs: a list of
// operators to pick from, a password box, a hint naming the administrator's
// initial password, OK and Cancel. Wrong passwords are counted over one
// opening, whichever operator was picked; the fourth in a row ends the program.
class OperatorPasswordDialog : public QDialog
{
    Q_OBJECT
public:
    // Wrong passwords typed since the dialog was last shown.
    int wrongPasswords() const { return m_wrongPasswords; }
    // Whether this dialog has ended the program.
    bool endedProgram() const { return m_endedProgram; }

protected:
    OperatorPasswordDialog(const QString &objectName, const QString &caption, QWidget *parent);
    ~OperatorPasswordDialog() override;

    // Fills the operator list in table order and selects the first name;
    // a database error is shown and leaves the list as far as it got.
    void fillOperatorList();
    // The trimmed name picked in the list.
    QString pickedName() const;
    // Checks the typed password of the picked operator. On a wrong one it
    // warns (or, at the fourth in a row, says so and ends the program) and
    // returns false. A database error is shown and also returns false.
    bool checkPickedPassword();
    void resetWrongPasswords() { m_wrongPasswords = 0; }
    // Each dialog's own check of the limit (CheckLoginFailures, CheckReloginFailures).
    virtual void checkFailureLimit() = 0;
    // Ends the program, after saying why, once three wrong passwords have been counted.
    void endWhenLimitReached();
    // Ends the program: no exit question, no exit row.
    void endProgram();

    virtual void SureBtnClick() = 0;
    void BitBtn1Click() { reject(); }
    bool UserCmbKeyPress(QKeyEvent *event);
    bool PasswordEdtKeyPress(QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const std::unique_ptr<Ui::OperatorPasswordDialog> m_ui;
    int m_wrongPasswords = 0;
    bool m_endedProgram = false;
};

// The login dialog "操作员登陆": Accepted once an operator has logged in;
// Rejected when the program is to end (cancel, close box, too many wrong
// passwords), in which case it has called TerminateApplication().
class Tfrmlogin : public OperatorPasswordDialog
{
    Q_OBJECT
public:
    explicit Tfrmlogin(QWidget *parent = nullptr);

    int LoginFailures() const { return wrongPasswords(); }
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void SureBtnClick() override;
    void checkFailureLimit() override { CheckLoginFailures(); }

private:
    void FormShow();
    void CheckLoginFailures() { endWhenLimitReached(); }
};

} // namespace zv
