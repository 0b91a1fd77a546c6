#pragma once
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Gifts loaded in bulk from a workbook into the catalogue. The first
// worksheet holds a row of column titles, found by their names in any order,
// and one gift per row below it. Every row is checked and written in one
// transaction: a single refused row, a missing title or an unreadable file
// adds nothing.
namespace zv::points
{

// The column titles the worksheet must have, in the template's order.
const QStringList &GiftImportTitles();

// What stopped an import: the workbook itself, its titles, or one of its rows.
enum class GiftImportProblem { None, Workbook, Titles, Row };
using GiftImportRefusal = Refusal<GiftImportProblem>;

struct GiftImportResult {
    std::optional<GiftImportRefusal> refusal;
    int imported = 0; // gifts added
    bool saved() const { return !refusal.has_value(); }
};

// Called after each gift written: rows done, rows of the worksheet below the titles.
using GiftImportProgress = std::function<void(int done, int total)>;

// Imports the gifts of the workbook at path (.xls or .xlsx). Rows are numbered
// as the worksheet numbers them. Refused, in this order for each row: an
// empty gift number, a number a gift already has (one imported from an
// earlier row included), an empty name, a stock and then points that are no
// whole number (an empty cell included). Texts are taken as written; the
// pinyin initials come from the name. Throws DbError (nothing is added then either).
GiftImportResult ImportGifts(const QSqlDatabase &db, const QString &path, const GiftImportProgress &progress = {});

inline const QString GiftImportDone = QStringLiteral("数据导入成功！");
inline const QString GiftImportNoFile = QStringLiteral("请选择要导入数据的外部EXCEL文件！");

} // namespace zv::points
