#pragma once
#include "core/counter/countcarduse.h"
#include "core/members/memberrecord.h"
#include "gui/util/form.h"
#include "gui/util/report.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace zv::counter
{

// "计次卡消费": takes a number of uses from a count card, with points per use
// by the standard chosen (fixed without the right base_hyxfjf_edit), and
// prints its receipt when ticked (F1). F8 recharges the card.
class Tfrmhyxf_jck : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxf_jck(const members::MemberRecord &member, QWidget *parent = nullptr);

    QString number() const;
    // The use saved, once the save has committed.
    const std::optional<CountCardBill> &saved() const { return m_saved; }

    void BtnokClick();
    void BtnchongzhiClick();
    void CheckBox1Toggle();

private:
    members::MemberRecord m_member;
    std::optional<CountCardBill> m_saved;
    QLabel *Lblxfdh = nullptr;
    QLabel *Lblhykjb = nullptr;
    QLineEdit *Edtxfcs = nullptr;
    QComboBox *Edtjfcs = nullptr;
    QLineEdit *Edtmemo = nullptr;
    QCheckBox *CheckBox1 = nullptr;
};

// The printed form "计次卡会员消费单" of a saved use.
ReportTemplate CountCardReceiptForm(const CountCardReceipt &receipt, const QString &gs_name);

// Shows the count-card form for the member with this card; the use saved, if any.
std::optional<CountCardBill> RunCountCardForm(const QString &hykh);

} // namespace zv::counter
