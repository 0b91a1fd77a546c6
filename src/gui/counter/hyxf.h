#pragma once
#include "core/counter/consumption.h"
#include "core/counter/countermember.h"
#include "gui/counter/pendinglinesform.h"
#include "gui/util/form.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

// The member a sale is for, as the opener hands it over: from the counter's
// panel, or read from the member row by a password dialog.
struct SaleMember {
    QString hykh;
    QString hyxm;
    QString hyklx;
    QString hykjb;
    QString hyzt;
    QString xfcs;    // visit count as shown
    QString ljxf;    // total consumption as shown
    QString knye_jf; // balance (stored-value card) or points (discount card) as shown
    Currency zk;     // the level's discount factor
    bool storedValue() const;
};
SaleMember SaleMemberFromPanel(const CurrentMember &m, Currency zk);
SaleMember SaleMemberFromRow(const members::MemberRecord &m, Currency zk);

// "新增会员消费": rings up goods for a stored-value or discount card member.
// The lines wait in the scratch table under the bill's pending key; the save
// (F5) writes the bill, directly or through the checkout dialog, and closes
// the form. Closing clears this workstation's pending lines.
class Tfrmhyxf : public TForm, public PendingLinesForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxf(const SaleMember &member, QWidget *parent = nullptr);
    ~Tfrmhyxf() override;

    const SaleMember &member() const { return m_member; }
    QString number() const;
    QString key() const override { return m_key; }
    QString standardText() const override;
    Currency lineDiscount() const override { return m_member.zk; }
    bool printReceipt() const;
    QString remark() const;
    DBGridEh *grid() const { return DBGridEh1; }
    // The saved sale, once the save has committed.
    const std::optional<ConsumptionBill> &saved() const { return m_saved; }

    // After a dialog changed the lines: the list shows them and the amount received is their total.
    void linesChanged(qint64 currentId = 0) override;
    // The sale as the form holds it now, for the save.
    ConsumptionSale sale(Payment payment, const QString &paid, Currency balanceShown) const;
    void reloadLines(qint64 currentId = 0);
    PendingLinesBoxes lineBoxes() const;

    void EdtspidEnter();
    void BtnsearchClick();
    void BtnviewinfoClick();
    void BtneditClick();
    void BtndeleteClick();
    void DeleteAllClick();
    void BtnchongzhiClick();
    void BtnSaveClick();
    void DTxfrqChange();
    void EdtxfjetojfChange();

    // The checkout dialog's save succeeded.
    void checkedOut(const ConsumptionBill &bill);

protected:
    void FormShow() override;
    void done(int result) override;

private:
    SaleMember m_member;
    QString m_key;
    std::optional<ConsumptionBill> m_saved;
    QLabel *Lblxfdh = nullptr;
    QLabel *Lblknye_jf = nullptr;
    QLabel *Lblhykjb = nullptr;
    QDateEdit *DTxfrq = nullptr;
    QLineEdit *Edtspid = nullptr;
    QLineEdit *Edtmemo = nullptr;
    QComboBox *Edtxfjetojf = nullptr;
    QLineEdit *Edtshishou = nullptr;
    QCheckBox *CheckBox1 = nullptr;
    QPushButton *Btnsearch = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};

// Shows the consumption form for a member; the sale saved, if any.
std::optional<ConsumptionBill> RunSaleForm(const SaleMember &member);

// After a committed sale: the preview of its printed form, or the drawer
// after its text receipt.
void AfterSaleCommit(const ConsumptionBill &bill, QWidget *parent);
} // namespace zv::counter
