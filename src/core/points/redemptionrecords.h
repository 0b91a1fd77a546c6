#pragma once
#include "core/util/criteria.h"

#include <QList>
#include <QString>

// The redemption records: redemption lines with the member's name, newest
// first, pending lines of an open batch included. Lines whose card number
// belongs to no member are not listed. The list may run to hundreds of
// thousands of lines, so it is read as keys first and rows a screenful at a time.
namespace zv::points
{

// The keys of the listed lines in their order, as the list statement a search adds its condition to.
criteria::ListStatement RedemptionRecordKeys();
// The same narrowed to one member's lines.
criteria::ListStatement RedemptionRecordKeysOfMember(const QString &hykh);
// The rows of given keys, key first: "... where jifen.ID in (%1)".
QString RedemptionRecordRowsByKey();

// The criteria of the search dialog, in the order it lists them.
const QList<criteria::Criterion> &RedemptionRecordCriteria();

} // namespace zv::points
