#pragma once
#include "core/util/criteria.h"
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The stock alert (goods whose stock has reached or passed one of its
// limits), the stock statistics of received goods with their cost, and the
// two changes made from them: the limits of one goods item and the cost
// correction. Every typed value is bound.
namespace zv::goods
{

// ---- Stock alert --------------------------------------------------------------

// What the alert's search dialog was filled with, as typed.
struct StockAlertSearch {
    bool fuzzy = true; // "模糊查询"; false: "精确查询"
    QString spid, spmc, pyjm, sptm, spgg, dw;
    QString category; // a category name; one that no category has restricts nothing
};

// The goods of a category whose stock kcsl is at or above the upper limit or
// at or below the lower limit (both ends included); goods without a category
// are not listed.
criteria::SqlText StockAlertStatement();
// The same narrowed by the search: one condition per input that holds more
// than blanks. Inputs that are all empty, or give no condition, list the
// unfiltered alert. Reads the category's number.
criteria::SqlText StockAlertStatement(const QSqlDatabase &db, const StockAlertSearch &search);

// Writes the two limits of the goods item and the log row "修改了商品库存警戒值",
// in one transaction. Refused when the goods item is gone (nothing is
// written); throws DbError when a statement fails.
std::optional<Refusal<>> ChangeStockLimits(const QSqlDatabase &db, const QString &bh, qint64 kcsx, qint64 kcxx,
                                           const QString &czy);

// ---- Stock statistics -------------------------------------------------------

struct StockFilter {
    QString spid, spmc, spgg;  // parts of the number, name, size
    QString category;          // a category name; one that no category has restricts nothing
    bool positiveOnly = false; // "显示库存大于0的"
};

// Every received goods item (its stock record joined to its goods record
// and category) with its stock rksl, its cost cbj and the stock's cost kccb =
// rksl × cbj.
criteria::SqlText StockStatisticsStatement();
// The same filtered: number, name and size always as patterns (an
// empty one matches every goods item whose column holds any text), the
// category and "stock above 0" when given.
criteria::SqlText StockStatisticsStatement(const QSqlDatabase &db, const StockFilter &filter);

struct CostChange {
    QString bh;
    Currency cost;    // not negative
    QString costText; // the new cost as typed, for the log row; empty: its shortest decimal text
};

// Sets the goods item's moving average cost and writes the log row naming
// the old cost (two decimals, as the dialog shows it) and the new one, in one
// transaction; nothing else changes. Refused for a negative cost or a goods
// item gone. Throws DbError.
std::optional<Refusal<>> CorrectCost(const QSqlDatabase &db, const CostChange &change, const QString &czy);

// The value lists of the dialogs, in table order.
QStringList UnitNameList(const QSqlDatabase &db);           // jldw.dwmc
QStringList SpecificationNameList(const QSqlDatabase &db);  // ggdw.ggmc
QStringList CategoryNamesBelowRoot(const QSqlDatabase &db); // every splb.lb_name but "所有类别"

namespace stocktexts
{
inline const QString LimitsChanged = QStringLiteral("修改了商品库存警戒值");
inline const QString GoodsGone = QStringLiteral("商品【%1】已经不存在！请刷新后再试。");
} // namespace stocktexts

} // namespace zv::goods
