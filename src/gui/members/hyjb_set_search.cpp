/*
 * Sets up a one-box search over the level list: the shared fixed-field dialog gets a single field
 * description, and the box it creates is then limited to what the hyjb column takes.
 */
#include "gui/members/hyjb_set_search.h"

#include "gui/members/hyjb_set.h"
#include "gui/util/textlimit.h"

#include <QLineEdit>

namespace zv::members
{

Tfrmhyjb_set_search::Tfrmhyjb_set_search(Tfrmhyjb_set &list, QWidget *parent)
    : FixedFieldSearchDialog(list,
                             {{QStringLiteral("会员级别："),
                               QStringLiteral("Edthyjb"),
                               {QStringLiteral("会员级别"), QStringLiteral("hyjb")}}},
                             parent)
{
    setObjectName(QStringLiteral("frmhyjb_set_search"));
    LimitToColumn(m_edits.first(), QStringLiteral("hyjb"));
}

} // namespace zv::members
