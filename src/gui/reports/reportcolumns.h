#pragma once
// How the report windows describe their grids' columns and printed lists.
#include "gui/util/gridcolumns.h"
#include "gui/util/gridprint.h"

#include <QString>

namespace zv::reports
{

// A printed list under its title, in the report forms' font.
inline GridPrintOptions printed(const QString &title)
{
    GridPrintOptions p;
    p.title = title;
    p.titleFont = QStringLiteral("宋体");
    p.bodyFont = QStringLiteral("宋体");
    p.titleRule = true;
    return p;
}

} // namespace zv::reports
