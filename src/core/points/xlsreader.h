#pragma once
#include <QList>
#include <QString>
#include <optional>

// Reads the cells of a workbook a user brings in: an Excel 97-2003 workbook
// (.xls) or an Office Open XML workbook (.xlsx), told apart by their first
// bytes rather than by the file's name. Only the first worksheet, by its
// position in the workbook, is read, and every cell comes as text.
namespace zv::points
{

// A cell as text: numbers in their shortest decimal form ("10", "12.5"),
// dates as "yyyy-MM-dd", texts as written; nothing for an empty cell.
using SheetCell = std::optional<QString>;

struct SheetRow {
    int number = 0;         // as the worksheet numbers it: the first row is 1
    QList<SheetCell> cells; // by column, the first column at 0; missing trailing cells are empty
    SheetCell cell(int column) const { return column >= 0 && column < cells.size() ? cells[column] : SheetCell(); }
    bool isBlank() const;
};

struct Worksheet {
    QString name;
    QList<SheetRow> rows; // rows holding at least one cell, in worksheet order
};

// The first worksheet of the workbook at path. Throws UserError with the text
// to show when the file is missing, is no workbook of either kind, or cannot
// be read.
Worksheet ReadFirstWorksheet(const QString &path);

// The text of a number cell: whole numbers without decimals, others in their
// shortest form with up to 15 significant digits.
QString NumberCellText(double value);

} // namespace zv::points
