/*
 * Defines the six search boxes of the supplier list and leaves the searching to
 * FixedFieldSearchDialog.
 */
#include "gui/goods/ghsxx_search.h"

#include "gui/util/textlimit.h"

#include <QLineEdit>

namespace zv::goods
{
namespace
{

QList<SearchBox> supplierBoxes()
{
    // The label is used twice, for the box and for its criterion, so the two cannot differ.
    auto box = [](const QString &label, const QString &edit, const QString &column) {
        return SearchBox{label, edit, criteria::Criterion{label, column}, QString()};
    };
    return {
        box(QStringLiteral("供货商名称："), QStringLiteral("Edtkhmc"), QStringLiteral("ghsmc")),
        box(QStringLiteral("拼音简码："), QStringLiteral("Edtpyjm"), QStringLiteral("pyjm")),
        box(QStringLiteral("联 系 人："), QStringLiteral("Edtlxr"), QStringLiteral("lxr")),
        box(QStringLiteral("电　　话："), QStringLiteral("Edtphone"), QStringLiteral("dh")),
        box(QStringLiteral("银行帐号："), QStringLiteral("Edtbankid"), QStringLiteral("yhzh")),
        box(QStringLiteral("联系地址："), QStringLiteral("Edtaddress"), QStringLiteral("lxdz")),
    };
}

} // namespace

Tfrmghsxx_search::Tfrmghsxx_search(MaintenanceListForm &list, QWidget *parent)
    : FixedFieldSearchDialog(list, supplierBoxes(), parent)
{
    setObjectName(QStringLiteral("frmghsxx_search"));
    // Relies on m_edits and m_boxes running in parallel: the edit at index 0 belongs to the ghsmc
    // box and gets that column's limit.
    for (int i = 0; i < m_boxes.size(); ++i)
        LimitToColumn(m_edits[i], m_boxes[i].criterion.column);
}

} // namespace zv::goods
