#pragma once
#include "core/members/memberrecord.h"
#include "core/points/redemption.h"
#include "core/util/currency.h"
#include "gui/util/form.h"

#include <memory>
#include <optional>

class QMenu;

namespace zv
{
class DBGridEh;
class ReportTemplate;
} // namespace zv

namespace zv::points
{

namespace Ui
{
class Tfrmjf_to_lp;
}

// Whether the counter opened the window for the member of its panel: a saved
// redemption of that member then lowers the points the panel shows.
enum class RedemptionFromMainPanel { No, Yes };

// "会员积分兑换": finds a member, collects gift lines through the gift picker
// under the window's batch mark, prints the voucher and saves the redemption.
// Each showing, and each saved redemption, starts a new batch.
class Tfrmjf_to_lp : public TForm
{
    Q_OBJECT
public:
    // hykh: the member an opener hands over (the counter's panel, a member
    // list's current row), whose expiry and status the opener has checked;
    // empty: the cashier looks the member up in the window.
    explicit Tfrmjf_to_lp(RedemptionFromMainPanel origin = RedemptionFromMainPanel::No, const QString &hykh = QString(),
                          QWidget *parent = nullptr);
    ~Tfrmjf_to_lp() override;

    RedemptionFromMainPanel origin() const { return m_origin; }
    // The batch mark of the lines being collected (hidden label Lbllpdhid).
    QString batch() const { return m_batch; }
    // The member shown; nothing when none is.
    const std::optional<members::MemberRecord> &member() const { return m_member; }
    // Points saved for the card handed over by the counter while the window was open.
    Currency panelPointsSpent() const { return m_panelSpent; }
    DBGridEh *grid() const;

    // Enter in the card box.
    void EdthykhEnter();
    void BtnsearchClick();
    void BtnjifenhistoryClick();
    void BtnclearhyxxClick();
    void BtnAddSPClick();
    void BtnEdtSPClick();
    void BtnDeleteSPClick();
    void DeleteAllClick();
    void BtnPrintSPClick();
    void BtnSureClick();
    // The close decision: true when the window may close.
    bool FormCloseQuery();

    // Esc, the close box and 关闭 pass the close decision.
    void reject() override;

Q_SIGNALS:
    // A redemption was saved.
    void redeemed(const QString &hykh, Currency points);
    // Opened from the counter: the saved redemption was of the panel's member;
    // the panel lowers its points by this many.
    void panelPointsLowered(Currency points);

protected:
    void FormShow() override;

private:
    void showMember(const members::MemberRecord &m);
    void clearMember();
    void reloadLines(qint64 currentId = 0);
    void startBatch();
    Currency shownPoints() const;
    qint64 lineCount() const;
    // The member checks before the confirmation, in the order of the caller; false when refused.
    bool memberMayComplete(bool closing);
    // Asks, then saves; true once saved.
    bool confirmAndSave();

    const std::unique_ptr<Ui::Tfrmjf_to_lp> m_ui;
    const RedemptionFromMainPanel m_origin;
    const QString m_handedCard;
    QString m_batch;
    std::optional<members::MemberRecord> m_member;
    Currency m_panelSpent;
    QMenu *PopupMenu1 = nullptr;
};

// The printed voucher "会员积分兑换" filled for a batch.
ReportTemplate RedemptionVoucherForm(const RedemptionVoucher &voucher);

} // namespace zv::points
