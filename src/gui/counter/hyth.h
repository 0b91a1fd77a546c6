#pragma once
#include "core/counter/memberreturn.h"
#include "gui/counter/hyxf.h"
#include "gui/counter/pendinglinesform.h"
#include "gui/util/form.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

// "会员退货": goods the member brings back. The lines wait in the scratch
// table under the return's pending key, priced as sale lines without the
// stock and minimum-price rules; F5 asks about the refund and books the
// return, paid in cash or onto the stored-value card. Closing clears this
// workstation's pending lines.
class Tfrmhyth : public TForm, public PendingLinesForm
{
    Q_OBJECT
public:
    explicit Tfrmhyth(const SaleMember &member, QWidget *parent = nullptr);

    const SaleMember &member() const { return m_member; }
    QString number() const;
    QString key() const override { return m_key; }
    QString standardText() const override;
    Currency lineDiscount() const override { return m_member.zk; }
    void linesChanged(qint64 currentId = 0) override;
    DBGridEh *grid() const { return DBGridEh1; }
    // The saved return, once the save has committed.
    const std::optional<ReturnBill> &saved() const { return m_saved; }

    void EdtspidEnter();
    void BtnsearchClick();
    void BtneditClick();
    void BtndeleteClick();
    void DeleteAllClick();
    void BtnSaveClick();
    void DTxfrqChange();
    void EdtxfjetojfChange();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void reloadLines(qint64 currentId = 0);
    PendingLinesBoxes lineBoxes() const;

    SaleMember m_member;
    QString m_key;
    std::optional<ReturnBill> m_saved;
    QWidget *GroupBox1 = nullptr;
    QLabel *Lblxfdh = nullptr;
    QDateEdit *DTxfrq = nullptr;
    QLineEdit *Edtspid = nullptr;
    QLineEdit *Edtmemo = nullptr;
    QComboBox *Edtxfjetojf = nullptr;
    QLineEdit *Edtshitui = nullptr;
    QRadioButton *Rad_xianjin = nullptr;
    QRadioButton *Rad_czk = nullptr;
    QPushButton *Btnsearch = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
};

// Shows the return form for a member; the return saved, if any.
std::optional<ReturnBill> RunReturnForm(const SaleMember &member);

} // namespace zv::counter
