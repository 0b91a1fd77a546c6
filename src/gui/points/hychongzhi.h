#pragma once
#include "core/points/recharge.h"
#include "gui/util/form.h"

#include <memory>
#include <optional>

class QLineEdit;

namespace zv
{
class ReportTemplate;
}

namespace zv::points
{

namespace Ui
{
class Tfrmhychongzhi;
}

// Whether the recharge works on a member list's current member (the member
// view or the member list window): the card box is then read-only and the
// picker closed; the list re-reads its row after a recharge.
enum class RechargeFromMemberList { No, Yes };

// "会员充值": finds the member, shows the credit the amount paid buys under
// the member's offer, and saves the recharge with its receipt.
class Tfrmhychongzhi : public TForm
{
    Q_OBJECT
public:
    // hykh: the member an opener hands over (the member list's current row,
    // the consumption or count-card form's member); empty: the cashier looks
    // the member up in the form.
    explicit Tfrmhychongzhi(RechargeFromMemberList origin = RechargeFromMemberList::No, const QString &hykh = QString(),
                            QWidget *parent = nullptr);
    ~Tfrmhychongzhi() override;

    RechargeFromMemberList origin() const { return m_origin; }
    // The card of the member shown; empty when none.
    QString shownCard() const;

    // Enter in the card box.
    void EdthykhEnter();
    void BtnsearchClick();
    void BtnclearhyxxClick();
    void BtnchongzhiinfoClick();
    void BtnSaveClick();
    // The credit box follows the amount and the member's offer.
    void EdtczjeChange();

Q_SIGNALS:
    // A recharge of this member was saved (the member lists re-read its row).
    void recharged(const QString &hykh);

protected:
    void FormShow() override;
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMember(const RechargeMember &member);
    // Shows the lookup's refusal and empties the member, or shows the member found.
    void applyLookup(const RechargeLookup &lookup);
    void focusField(RechargeField field);
    void printForm(const RechargeReceipt &receipt, const BaseSet &settings);

    const std::unique_ptr<Ui::Tfrmhychongzhi> m_ui;
    const RechargeFromMemberList m_origin;
    QString m_handedCard;
    std::optional<RechargeMember> m_member;
};

// The printed form "会员充值缴费单" filled for a receipt.
ReportTemplate RechargeReceiptForm(const RechargeReceipt &receipt, const QString &gs_name);

} // namespace zv::points
