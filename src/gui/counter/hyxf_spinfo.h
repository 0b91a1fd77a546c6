#pragma once
#include "gui/util/form.h"

class QLineEdit;

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

class PendingLinesForm;
struct AddLineResult;

// The goods lookup under the consumption form's goods box: a frameless list
// narrowed as the cashier types; the goods chosen is added as one unit
// (stock rule, level discount, minimum-price rule) and the lookup closes.
// The return form's lookup is this one with its own list and addition.
class Tfrmhyxf_spinfo : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxf_spinfo(PendingLinesForm &host, QWidget *parent = nullptr);

    DBGridEh *grid() const { return DBGridEh1; }
    void EdtsearchChange();
    void BtnOkClick();

protected:
    void FormShow() override;
    // The list for the text typed, and the addition of the goods chosen.
    virtual void openList(const QString &text);
    virtual AddLineResult addChosen(const QString &spid);
    PendingLinesForm &host() const { return m_host; }

private:
    PendingLinesForm &m_host;
    QLineEdit *Edtsearch = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
};

// The goods list of the lookup and the browser; text empty: every goods item received.
void OpenSaleGoodsList(DBGridEh *grid, const QString &text, bool inStockOnly = false);

} // namespace zv::counter
