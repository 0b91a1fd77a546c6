/*
 * Looks up one permission of the logged-in operator through the shared data module, either letting
 * errors through or turning them into messages.
 */
#include "gui/util/rights.h"

#include "core/util/oplog.h"
#include "core/util/texts.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

namespace zv
{

bool OperatorRightSilent(const QString &column)
{
    return ReadOperatorRight(DM->ADOC1(), share::CurrentOperator, column);
}

bool OperatorHasRight(const QString &column)
{
    bool granted = false;
    // A failed read counts as not granted, and only the error is shown.
    try {
        granted = OperatorRightSilent(column);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return false;
    }
    if (!granted)
        Msg::information(texts::NoRight, texts::CaptionHint);
    return granted;
}

} // namespace zv
