/*
 * Replaces the current operator while the program runs. Showing the dialog remembers who was
 * logged in; a right password then sets the picked name, closes the dialog, announces the change
 * and logs it with both names.
 */
#include "gui/app/relogin.h"

#include "core/app/operators.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QShowEvent>

namespace zv
{

Tfrmrelogin::Tfrmrelogin(QWidget *parent)
    : OperatorPasswordDialog(QStringLiteral("frmrelogin"), QStringLiteral("更换操作员重新登陆"), parent)
{
}

void Tfrmrelogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window, and
    // must not reset the count.
    if (!event->spontaneous())
        FormShow();
}

void Tfrmrelogin::FormShow()
{
    // Each opening starts a fresh count of wrong passwords.
    m_previousOperator = share::CurrentOperator;
    resetWrongPasswords();
    fillOperatorList();
}

void Tfrmrelogin::SureBtnClick()
{
    if (!checkPickedPassword())
        return;
    share::CurrentOperator = pickedName();
    accept();
    Q_EMIT operatorChanged();
    // The change already stands here, so a failed log write is shown but undoes nothing.
    try {
        LogOperatorChange(DM->ADOC1(), m_previousOperator, share::CurrentOperator);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv
