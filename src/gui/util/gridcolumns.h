#pragma once
#include "gui/util/dbgrideh.h"

#include <QString>

namespace zv
{

// A grid column as the windows list theirs: the field in ASCII, the title as
// the source spells it.
inline GridColumn col(const char *field, const char *title, int width, ColumnKind kind = ColumnKind::Text,
                      FooterKind footer = FooterKind::None, const QString &footerText = QString())
{
    return {QString::fromLatin1(field), QString::fromUtf8(title), width, kind, footer, footerText};
}

} // namespace zv
