#pragma once
#include "core/util/criteria.h"

#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

// The read-only queries over the counter's bills and goods lines: bills with
// their lines, line details, and sums by goods and by category. Searches
// build one condition of one criterion, every value bound; a period is whole
// days from 00:00:00 of the first to 23:59:59 of the last.
//
// Lines and bills are listed with left joins to members and categories: a
// card changed since keeps its rows under the stored number with empty member
// columns, and a line of goods without a category shows an empty category, so
// every list and its footer agree with the stored amounts.
namespace zv::reports
{

// A criterion listed under a field of its list (empty field: listed first, in order).
struct FieldCriterion {
    QString field;
    criteria::Criterion criterion;
};

// Whether a "商品类别" criterion takes a category's own lines (its column is this).
inline const QString CategoryRuleColumn = QStringLiteral("xfsp.lbid");

// --- Bills ("会员消费汇总查询") ---------------------------------------------

// Every bill with its member's name, card kind and level, by number newest
// first; keyed by the bill's "id".
criteria::SqlText BillListStatement();
// The criteria of the bill search: the five whole-statement ones first, then by field.
const QList<FieldCriterion> &BillCriteria();
// The bill list narrowed by one criterion. Goods and member criteria under
// fuzzy matching with an empty value list every bill; goods criteria list a
// bill once however many of its lines match.
criteria::Search BillSearchStatement(const criteria::SearchInput &input);
// The lines of one bill, with their category names.
criteria::SqlText BillLinesStatement(const QString &xfid);

// A printed form filled by name: its text objects and the lines of its line table.
struct FilledForm {
    QMap<QString, QString> objects;
    QList<QMap<QString, QString>> lines;
};

// The reprint of a bill: the sale receipt ("会员消费单") with the bill's lines,
// or for a count card's bill the count-card receipt. Amounts and lines are
// those stored with the bill; balance or uses left, total, visit count and
// the level's discount are the member's now. Throws UserError when the bill is gone.
struct BillReprintForm {
    bool countCard = false;
    FilledForm form;
};
BillReprintForm BillReprint(const QSqlDatabase &db, const QString &xfid);

// --- Line details ("会员消费明细查询", "商品消费明细查询") ---------------------

enum class DetailList { Members, Goods };
// The lines, newest first, keyed by the line's "id"; a search adds its
// condition before the base condition.
criteria::ListStatement DetailListStatement(DetailList list);
const QList<FieldCriterion> &DetailCriteria(DetailList list);
// Throws DbError from the category look-up.
criteria::Search DetailSearchStatement(const QSqlDatabase &db, DetailList list, const criteria::SearchInput &input);

// --- Sums by goods and by category ("商品消费汇总查询", "商品类别消费汇总") -----

enum class SummaryList { Goods, Categories };
// Every stored line summed, read from the sums kept per goods and category.
criteria::ListStatement SummaryListStatement(SummaryList list);
// The same sums taken from the lines themselves; a search narrows these.
criteria::ListStatement SummaryLinesStatement(SummaryList list);
// The goods summary's criteria come after "统计日期" by field; the category
// summary's are all fixed.
const QList<FieldCriterion> &SummaryCriteria(SummaryList list);
criteria::Search SummarySearchStatement(const QSqlDatabase &db, SummaryList list, const criteria::SearchInput &input);

// The condition of the category rule: the named category's own lines, or
// every line (allLines) for the root category or a name no category has.
criteria::SqlText CategoryCondition(const QSqlDatabase &db, const QString &name, const QString &allLines);

} // namespace zv::reports
