#pragma once
#include "core/util/criteria.h"
#include "core/util/errors.h"
#include "core/util/refusal.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The statements of the goods catalogue: its list by category and the goods
// query, whose typed values are all bound.
namespace zv::goods
{

// The catalogue's list: every goods item, or those of one category only
// (not of its sub-categories); the key ID and the columns the list shows.
criteria::SqlText CatalogueStatement(std::optional<qint64> category = std::nullopt);

// What the goods query dialog holds.
struct GoodsQuery {
    QString bh;
    QString spmc;
    QString pyjm;
    QString sptm;
    QString spgg;
    QString lb; // category name
    QString dw;
    QDate from;         // last purchase from; invalid: the box is empty
    QDate to;           // last purchase to
    QString comparison; // "", "=", ">", "<", ">=", "<="
    QString stock;      // the stock box as shown, thousands separators and all
    bool fuzzy = true;  // "模糊查询"; false: "精确查询"
};

// The input a refused query sends the focus to.
enum class GoodsQueryField { FromDate, ToDate, Stock };

using GoodsQueryRefusal = Refusal<GoodsQueryField>;

// The list statement of a query: each filled box adds its condition (the
// category always exactly, number 0 when no category has the name; the last
// purchase only with both dates; the stock only with a comparison and a
// number), an empty box none. Refused for one date without the other or a
// stock text that is not a whole number. Throws DbError.
OrRefusal<criteria::SqlText, GoodsQueryField> GoodsQueryStatement(const QSqlDatabase &db, const GoodsQuery &query);

// The whole number of a box that shows thousands separators ("1,000",
// "-1,000", or "(1,000)" for a negative one); nothing for other text.
std::optional<qint64> ParseGroupedInteger(const QString &shown);

// The first category (by number), the root left out, whose initials or name
// contain the typed text; empty when none does.
QString ResolveCategoryName(const QSqlDatabase &db, const QString &typed);

} // namespace zv::goods
