#pragma once
#include "core/counter/memberreturn.h"
#include "gui/counter/billform.h"

#include <optional>

class QLineEdit;
class QRadioButton;

namespace zv::counter
{

// "会员退货": goods the member brings back. The lines wait in the scratch
// table under the return's pending key, priced as sale lines without the
// stock and minimum-price rules; F5 asks about the refund and books the
// return, paid in cash or onto the stored-value card. Closing clears this
// workstation's pending lines.
class Tfrmhyth : public BillForm
{
    Q_OBJECT
public:
    explicit Tfrmhyth(const SaleMember &member, QWidget *parent = nullptr);

    // The saved return, once the save has committed.
    const std::optional<ReturnBill> &saved() const { return m_saved; }

    void BtnsearchClick() override;
    void BtnSaveClick();

protected:
    AddLineResult addLineByCode(const QString &code) override;
    std::optional<Refusal<>> restandardLines() override;
    void editLine(const QSqlRecord &line) override;
    QWidget *pastTheCodes() const override;

private:
    std::optional<ReturnBill> m_saved;
    QLineEdit *Edtshitui = nullptr;
    QRadioButton *Rad_xianjin = nullptr;
    QRadioButton *Rad_czk = nullptr;
};

// Shows the return form for a member; the return saved, if any.
std::optional<ReturnBill> RunReturnForm(const SaleMember &member);

} // namespace zv::counter
