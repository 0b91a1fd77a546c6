/*
 * Holds the work on pending lines that several forms share, as free functions given the form's
 * boxes, key and texts. The lines live in tempxfsp under the key, and the grid is a view of them:
 * an operation changes the table first and then reads the list again through ShowPendingLines.
 * Exceptions in the changing functions end in a message, so the calling form goes on running.
 */
#include "gui/counter/pendinglinesform.h"

#include "core/counter/saleline.h"
#include "core/util/numbers.h"
#include "core/util/zvdata.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <exception>

namespace zv::counter
{

// The default currentId of 0 matches no search and leaves the current row as opening the grid set
// it; an id that is not found does the same.
void ShowPendingLines(DBGridEh *grid, const QString &key, qint64 currentId)
{
    grid->open(DM->ADOC1(), QStringLiteral("select * from tempxfsp where xfid_bak=? order by id"), {key});
    if (currentId > 0)
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, QStringLiteral("id")).toLongLong() == currentId)
                grid->setCurrentRow(r);
}

void DeleteCurrentPendingLine(const PendingLinesBoxes &boxes, const QString &key, const PendingLinesTexts &texts)
{
    DBGridEh *grid = boxes.grid;
    if (!grid->isOpen() || grid->rowCount() == 0 || grid->currentRow() < 0) {
        Msg::information(texts.nothingToDelete);
        return;
    }
    if (Msg::question(texts.deleteOneQuestion) != Msg::Button::Yes)
        return;
    try {
        // The id and total are read before the deletion and the reload, after which the current
        // row is another line or none.
        const qint64 id = grid->currentValue(QStringLiteral("id")).toLongLong();
        const Currency line = Currency::fromDb(grid->currentValue(QStringLiteral("hjje")));
        const Currency shown = Currency::parse(boxes.amount->text()).value_or(Currency());
        DeletePendingLine(DM->ADOC1(), key, id);
        boxes.amount->setText((shown - line).toFixed2());
        ShowPendingLines(grid, key);
        // With the last line gone the subtraction may leave a remainder: 55.00 shown less a line
        // of 58.00 gives -3.00, which this replaces by 0.00.
        if (grid->rowCount() == 0) {
            boxes.amount->setText(QStringLiteral("0.00"));
            boxes.code->setFocus();
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Needs no current row, unlike the deletion of one line. The boxes are reset once the reload has
// shown the list to be empty.
void DeleteAllPendingLines(const PendingLinesBoxes &boxes, const QString &key, const PendingLinesTexts &texts)
{
    DBGridEh *grid = boxes.grid;
    if (!grid->isOpen() || grid->rowCount() == 0) {
        Msg::information(texts.nothingToDelete);
        return;
    }
    if (Msg::question(texts.deleteAllQuestion) != Msg::Button::Yes)
        return;
    try {
        DeletePendingLines(DM->ADOC1(), key);
        ShowPendingLines(grid, key);
        if (grid->rowCount() == 0) {
            boxes.amount->setText(QStringLiteral("0.00"));
            boxes.code->clear();
            boxes.code->setFocus();
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// The lines are moved before the number label changes, so a failure in drawing the number or in
// moving them leaves the old number on show beside the old key returned.
QString RenumberPendingLines(const PendingLinesBoxes &boxes, const QString &key, const QDate &date)
{
    try {
        const QString fresh = NextDocumentNumber(DM->ADOC1(), series::Bill, date);
        const QString newKey = PendingKey(fresh, LoadComputerName());
        // The lines entered so far belong to the bill under its new number.
        RekeyPendingLines(DM->ADOC1(), key, newKey);
        boxes.number->setText(fresh);
        ShowPendingLines(boxes.grid, newKey);
        return newKey;
    } catch (const std::exception &e) {
        Msg::showException(e);
        return key;
    }
}

void RestandardShownLines(const PendingLinesBoxes &boxes, const QString &key, QWidget *standardBox,
                          const std::function<std::optional<Refusal<>>()> &restandard)
{
    DBGridEh *grid = boxes.grid;
    if (!grid->isOpen() || grid->rowCount() == 0)
        return;
    try {
        // Remembered because the reload replaces the rows; the id finds the same line again
        // afterwards. A refusal returns before the reload and leaves the list as it was.
        const qint64 current = grid->currentValue(QStringLiteral("id")).toLongLong();
        if (const std::optional<Refusal<>> refused = restandard()) {
            ShowRefusal(*refused);
            standardBox->setFocus();
            return;
        }
        ShowPendingLines(grid, key, current);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::counter
