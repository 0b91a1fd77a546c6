/*
 * Describes the gift search as data: each SearchBox ties a label and an edit name to a column and
 * a kind of criterion, and FixedFieldSearchDialog receives them all at construction. What remains
 * here is to restrict the keys of the two number boxes.
 */
#include "gui/points/lpset_search.h"

#include "gui/util/inputrules.h"

#include <QLineEdit>

namespace zv::points
{
namespace
{

SearchBox textBox(const QString &label, const char *edit, const char *column)
{
    SearchBox b;
    b.label = label;
    b.editName = QString::fromLatin1(edit);
    b.criterion.column = QString::fromLatin1(column);
    b.criterion.kind = criteria::Kind::Text;
    return b;
}

SearchBox numberBox(const QString &label, const char *edit, const char *column, const char *comparison)
{
    // Starts as a text box, so the kind has to be overwritten after this call.
    SearchBox b = textBox(label, edit, column);
    b.criterion.kind = criteria::Kind::Number;
    b.criterion.number = criteria::NumberKind::Integer;
    b.comparisonName = QString::fromLatin1(comparison);
    return b;
}

} // namespace

Tfrmlpset_search::Tfrmlpset_search(MaintenanceListForm &list, QWidget *parent)
    : FixedFieldSearchDialog(list,
                             {
                                 textBox(QStringLiteral("商品编号："), "Edtspid", "spid"),
                                 textBox(QStringLiteral("商品名称："), "Edtspmc", "spmc"),
                                 textBox(QStringLiteral("拼音简码："), "Edtpyjm", "pyjm"),
                                 textBox(QStringLiteral("条 形 码："), "Edtbarcode", "sptm"),
                                 numberBox(QStringLiteral("库存数量："), "Edtkcsl", "kcsl", "Cmbtiaojian1"),
                                 numberBox(QStringLiteral("兑换积分："), "Edtdhjf", "dhjf", "Cmbtiaojian2"),
                                 textBox(QStringLiteral("备    注："), "Edtbz", "bz"),
                             },
                             parent)
{
    setObjectName(QStringLiteral("frmlpset_search"));
    setWindowTitle(QStringLiteral("查询"));
    // The edits are found by object name, so these names must match the ones passed to numberBox
    // above. A name that is not found is skipped silently and its box stays without the key
    // filter.
    for (const char *name : {"Edtkcsl", "Edtdhjf"})
        if (auto *box = findChild<QLineEdit *>(QString::fromLatin1(name)))
            IntegerKeyFilter(box);
}

} // namespace zv::points
