#pragma once
#include "core/util/currency.h"
#include "gui/util/form.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace zv::counter
{

class Tfrmhyxf;

// "会员结帐": takes the amount tendered, shows the change, pays the due in
// cash or from the stored-value card and saves the sale of the consumption
// form; a saved sale closes both.
class Tfrmhyxf_money_select : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxf_money_select(Tfrmhyxf &host, QWidget *parent = nullptr);

    Currency due() const { return m_due; }
    void EdtshishouChange();
    void Button1Click();

protected:
    void done(int result) override;

private:
    Tfrmhyxf &m_host;
    Currency m_due;
    QLabel *Lblyingshou = nullptr;
    QLabel *Lblzhaoling = nullptr;
    QLineEdit *Edtshishou = nullptr;
    QRadioButton *Rad1 = nullptr;
    QRadioButton *Rad2 = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};

} // namespace zv::counter
