#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

namespace zv::xlsx
{

// How a column's values become cells.
enum class CellKind {
    Text,     // always a text cell, and the column is formatted as text: "0012" stays "0012"
    Number,   // plain numbers (quantities, counts)
    Money,    // stored INTEGER ten-thousandths (or a zv::Currency), shown "￥###0.00"
    Fixed,    // stored INTEGER ten-thousandths (points), shown as a plain number
    Date,     // "yyyy-MM-dd" text, QDate or QDateTime; a real date shown in its display format
    DateTime, // "yyyy-MM-dd HH:mm:ss" text or QDateTime; likewise
};

struct Column {
    QString caption;
    // Sheet column width in characters (the grid's pixel width divided by 7), at most 255.
    int width = 10;
    CellKind kind = CellKind::Text;
    // Qt date format of Date and DateTime columns; empty takes "yyyy-MM-dd" / "yyyy-MM-dd HH:mm:ss".
    QString displayFormat;
};

// The last sheet row a sheet may use: the header plus 65,535 data rows, then a new sheet.
inline constexpr int DefaultMaxSheetRow = 65536;
// Rows written between two progress reports.
inline constexpr int DefaultChunkRows = 1000;
// Header and data may use at most this many sheet columns.
inline constexpr int MaxColumns = 255;
// Refusal of a grid with more columns than a sheet takes.
inline const QString TooManyColumns = QStringLiteral("字段太多或者字段开始行太大");

struct Options {
    int maxSheetRow = DefaultMaxSheetRow; // 1-based sheet row limit, header included (at least 2)
    int chunkRows = DefaultChunkRows;     // rows between progress reports (at least 1)
    // Runs the closing of the workbook (every sheet packed into the file) where
    // the caller wants it, e.g. on a thread beside its window; empty: in place.
    std::function<void(const std::function<void()> &close)> runClose;
};

// Value of a data cell; a null or invalid QVariant gives an empty cell.
using CellSource = std::function<QVariant(qsizetype row, int column)>;
// Called after every chunk of rows and once at the end with the rows written so far.
using Progress = std::function<void(qsizetype rowsDone)>;

struct Result {
    qsizetype rows = 0;
    int sheets = 0;
};

// Writes rows 0..rowCount-1 under one bold header row per sheet into a new
// workbook at path (replaced when it exists). Throws UserError with the text
// to show when there are too many columns or the file cannot be written.
Result writeWorkbook(const QString &path, const QList<Column> &columns, qsizetype rowCount, const CellSource &cell,
                     const Progress &progress = {}, const Options &options = {});

// Data rows that fit on one sheet under its header.
inline constexpr int dataRowsPerSheet(int maxSheetRow)
{
    return maxSheetRow - 1;
}

// Excel number format of a Qt date format ("yyyy-MM-dd HH:mm:ss" -> "yyyy-mm-dd hh:mm:ss").
QString excelDateFormat(const QString &qtFormat);

} // namespace zv::xlsx
