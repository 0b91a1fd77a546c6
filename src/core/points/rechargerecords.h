#pragma once
#include "core/util/criteria.h"

#include <QList>
#include <QString>

// The recharge records: recharge and transfer rows with the member's name,
// card kind and level, newest first. Rows whose card number belongs to no
// member are not listed. The list may run to hundreds of thousands of rows,
// so it is read as keys first and rows a screenful at a time.
namespace zv::points
{

// The keys of the listed rows in their order ("select chongzhi.ID ... order by chongzhi.ID desc"),
// as the list statement a search adds its condition to.
criteria::ListStatement RechargeRecordKeys();
// The same narrowed to one member's rows.
criteria::ListStatement RechargeRecordKeysOfMember(const QString &hykh);
// The rows of given keys, key first: "... where chongzhi.ID in (%1)".
QString RechargeRecordRowsByKey();

// The search criteria by field of the listed rows.
struct RecordCriterion {
    QString field;
    criteria::Criterion criterion;
};
const QList<RecordCriterion> &RechargeRecordCriteria();

} // namespace zv::points
