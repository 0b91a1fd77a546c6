#pragma once
#include "core/counter/countermember.h"
#include "core/util/currency.h"

#include <QString>
#include <functional>
#include <optional>

class QDate;
class QLabel;
class QLineEdit;
class QWidget;

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

// A form whose goods lines wait in the scratch table under its pending key:
// the consumption form and the return form. The goods lookup and the line
// editor work on either through this.
class PendingLinesForm
{
public:
    virtual QString key() const = 0;
    // The points standard box as typed.
    virtual QString standardText() const = 0;
    // The member's level discount, given to a line added.
    virtual Currency lineDiscount() const = 0;
    // After a dialog changed the lines: the list shows them and the amount box their total.
    virtual void linesChanged(qint64 currentId = 0) = 0;

protected:
    ~PendingLinesForm() = default;
};

// The boxes both forms keep their lines with.
struct PendingLinesBoxes {
    DBGridEh *grid = nullptr;    // the lines
    QLineEdit *code = nullptr;   // goods number or barcode
    QLineEdit *amount = nullptr; // the amount paid or refunded, following the lines' total
    QLabel *number = nullptr;    // the bill's number
};

// The list's texts, which differ between a sale and a return.
struct PendingLinesTexts {
    QString nothingToDelete;
    QString deleteOneQuestion;
    QString deleteAllQuestion;
};

// Shows the lines under key in their order, line currentId current.
void ShowPendingLines(DBGridEh *grid, const QString &key, qint64 currentId = 0);

// 删除明细: after the question, the current line goes and the amount box
// loses its total; with no line left the box reads 0.00.
void DeleteCurrentPendingLine(const PendingLinesBoxes &boxes, const QString &key, const PendingLinesTexts &texts);
// 删除所有商品: after the question, every line under key goes.
void DeleteAllPendingLines(const PendingLinesBoxes &boxes, const QString &key, const PendingLinesTexts &texts);

// The bill's date changed: a number is drawn for it and the lines entered so
// far move under the new key, which is returned (key itself when that failed).
QString RenumberPendingLines(const PendingLinesBoxes &boxes, const QString &key, const QDate &date);

// The standard box changed: restandard gives every line its points (or
// refuses the text), and the list shows them again.
void RestandardShownLines(const PendingLinesBoxes &boxes, const QString &key, QWidget *standardBox,
                          const std::function<std::optional<Refusal<>>()> &restandard);

} // namespace zv::counter
