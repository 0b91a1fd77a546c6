#pragma once
#include "util/form.h"

class QLineEdit;

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

class Tfrmhyxf;

// The goods lookup under the consumption form's goods box: a frameless list
// narrowed as the cashier types; the goods chosen is added as one unit
// (stock rule, level discount, minimum-price rule) and the lookup closes.
class Tfrmhyxf_spinfo : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxf_spinfo(Tfrmhyxf &host, QWidget *parent = nullptr);

    DBGridEh *grid() const { return DBGridEh1; }
    void EdtsearchChange();
    void BtnOkClick();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Tfrmhyxf &m_host;
    QLineEdit *Edtsearch = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
};

// The goods list of the lookup and the browser; text empty: every goods item received.
void OpenSaleGoodsList(DBGridEh *grid, const QString &text, bool inStockOnly = false);

} // namespace zv::counter
