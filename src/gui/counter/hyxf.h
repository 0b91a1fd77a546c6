#pragma once
#include "core/counter/consumption.h"
#include "core/counter/countermember.h"
#include "gui/counter/billform.h"

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zv::counter
{

// "新增会员消费": rings up goods for a stored-value or discount card member.
// The lines wait in the scratch table under the bill's pending key; the save
// (F5) writes the bill, directly or through the checkout dialog, and closes
// the form. Closing clears this workstation's pending lines.
class Tfrmhyxf : public BillForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxf(const SaleMember &member, QWidget *parent = nullptr);
    ~Tfrmhyxf() override;

    bool printReceipt() const;
    QString remark() const;
    // The saved sale, once the save has committed.
    const std::optional<ConsumptionBill> &saved() const { return m_saved; }

    // The sale as the form holds it now, for the save.
    ConsumptionSale sale(Payment payment, const QString &paid, Currency balanceShown) const;

    void BtnsearchClick() override;
    void BtnviewinfoClick();
    void BtnchongzhiClick();
    void BtnSaveClick();

    // The checkout dialog's save succeeded.
    void checkedOut(const ConsumptionBill &bill);

protected:
    void done(int result) override;
    AddLineResult addLineByCode(const QString &code) override;
    std::optional<Refusal<>> restandardLines() override;
    void editLine(const QSqlRecord &line) override;
    QWidget *pastTheCodes() const override;

private:
    std::optional<ConsumptionBill> m_saved;
    QLabel *Lblknye_jf = nullptr;
    QLabel *Lblhykjb = nullptr;
    QLineEdit *Edtshishou = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};

// Shows the consumption form for a member; the sale saved, if any.
std::optional<ConsumptionBill> RunSaleForm(const SaleMember &member);

// After a committed sale: the preview of its printed form, or the drawer
// after its text receipt.
void AfterSaleCommit(const ConsumptionBill &bill, QWidget *parent);
} // namespace zv::counter
