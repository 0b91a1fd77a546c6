/*
 * A flag lets one show event through to FormShow until done() clears it.
 */
#include "gui/util/form.h"

#include "gui/util/msgbox.h"

#include <QShowEvent>

namespace zv
{

void TForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown || event->spontaneous())
        return;
    // Set before the call, so a FormShow that throws isn't retried at the next showing.
    m_shown = true;
    try {
        FormShow();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void TForm::done(int result)
{
    m_shown = false;
    QDialog::done(result);
}

} // namespace zv
