#pragma once
#include "core/counter/billedit.h"
#include "core/counter/countermember.h"
#include "gui/util/form.h"

#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

// "修改会员消费": a saved sale or return of the counter's member, whose points
// standard, memo and cashier may be changed (F5) and whose receipt may be
// printed again (F6).
class Tfrmhyxf_sp_edit : public TForm
{
    Q_OBJECT
public:
    // panel: the member the counter shows; levelDiscount: its level's factor.
    Tfrmhyxf_sp_edit(const CurrentMember &panel, Currency levelDiscount, const SavedBill &bill,
                     QWidget *parent = nullptr);

    DBGridEh *grid() const { return DBGridEh1; }
    // The edit saved, once it has committed.
    const std::optional<RepointResult> &saved() const { return m_saved; }

    void BtnSaveClick();
    void BtnPrintClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    EditWindowPrint printFigures() const;

    CurrentMember m_panel;
    SavedBill m_bill;
    std::optional<RepointResult> m_saved;
    QLabel *Lblknye_jf = nullptr;
    QLabel *Lblhyzk = nullptr;
    QLabel *Lblljxf = nullptr;
    QLabel *Lblxfcs = nullptr;
    QDateEdit *DTxfrq = nullptr;
    QComboBox *Edtxfjetojf = nullptr;
    QLineEdit *Edtmemo = nullptr;
    QLineEdit *Edtyingshou = nullptr;
    QLineEdit *Edtshishou = nullptr;
    QComboBox *Edtczy = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
};

} // namespace zv::counter
