/*
 * Runs a member's sale from the first goods code to the booked bill. Lines are added, edited and
 * deleted as pending rows under m_key, and the form reads them back to show the list. The save
 * either hands over to the checkout dialog, which reports back through checkedOut(), or checks and
 * books the sale here. Both ways leave the bill in m_saved, which RunSaleForm returns once the
 * dialog has closed. Accepting and rejecting both end in done(), which drops this workstation's
 * pending lines.
 */
#include "gui/counter/hyxf.h"

#include "core/points/standards.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/logging.h"
#include "core/util/numbers.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/counter/billprint.h"
#include "gui/counter/formkeys.h"
#include "gui/counter/hyxf_edit.h"
#include "gui/counter/hyxf_money_select.h"
#include "gui/counter/hyxf_sp_select.h"
#include "gui/counter/hyxf_spinfo.h"
#include "gui/counter/listwidth.h"
#include "gui/counter/rechargeopener.h"
#include "gui/points/standardbox.h"
#include "gui/util/busycursor.h"
#include "gui/util/commandregistry.h"
#include "gui/util/datebox.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/receiptprint.h"
#include "gui/util/refusalbox.h"
#include "gui/util/report.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

namespace
{
const BillForm::Texts SaleTexts{{QStringLiteral("表格内没有要删除的明细商品！"),
                                 QStringLiteral("确实要删除当前明细商品？"),
                                 QStringLiteral("确实要删除所有明细商品？")},
                                QStringLiteral("没有要修改的消费商品明细信息！"),
                                QStringLiteral("还没有选择销售明细商品！")};
} // namespace

Tfrmhyxf::Tfrmhyxf(const SaleMember &member, QWidget *parent) : BillForm(member, SaleTexts, parent)
{
    setObjectName(QStringLiteral("frmhyxf"));
    setWindowTitle(QStringLiteral("新增会员消费"));
    resize(940, 640);
    auto *layout = new QVBoxLayout(this);

    // The panel builds its own labels, so the two that change later are found by object name. A
    // save dereferences both without a null test, so the panel must go on using these names.
    QGroupBox *info = NewMemberPanel(this, QStringLiteral("会员信息"), SaleMemberFields(member, figurestyle::Bold));
    Lblhykjb = info->findChild<QLabel *>(QStringLiteral("Lblhykjb"));
    Lblknye_jf = info->findChild<QLabel *>(QStringLiteral("Lblknye_jf"));
    layout->addWidget(info);

    QVBoxLayout *sl = addBillGroup(layout, QStringLiteral("消费及打折"), QStringLiteral("消费日期："));
    // The group box that sl lays out; it becomes the parent of the controls placed in it below.
    QWidget *sale = sl->parentWidget();
    QHBoxLayout *entry = addCodeEntry(sl, QStringLiteral("查找商品(&F)"));
    QPushButton *Btnviewinfo = NewFormButton(sale, "Btnviewinfo", QStringLiteral("浏览商品(&L)"));
    entry->addWidget(Btnviewinfo);
    addLineButtons(entry);
    addLinesGrid(sl, QStringLiteral("双击修改明细，右键弹出高级菜单！"),
                 BillLineColumns(180, QStringLiteral("所得积分"), 120));

    auto *bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("备    注："), sale), 0, 0, Qt::AlignRight);
    bottom->addWidget(newMemoBox(sale), 0, 1, 1, 5);
    bottom->addWidget(new QLabel(QStringLiteral("消    费："), sale), 1, 0, Qt::AlignRight);
    bottom->addWidget(newStandardBox(sale), 1, 1);
    bottom->addWidget(new QLabel(QStringLiteral("元积1分"), sale), 1, 2);
    bottom->addWidget(new QLabel(QStringLiteral("本次消费实收："), sale), 1, 3, Qt::AlignRight);
    Edtshishou = newAmountBox(sale, "Edtshishou");
    bottom->addWidget(Edtshishou, 1, 4);
    bottom->addWidget(new QLabel(QStringLiteral("元"), sale), 1, 5);
    CheckBox1 = new QCheckBox(QStringLiteral("打印消费小票"), sale);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    bottom->addWidget(CheckBox1, 2, 1, 1, 2);
    // Columns 0 to 5 hold the controls. The empty column 6 takes the spare width, so the boxes
    // stay together at the left when the form is widened.
    bottom->setColumnStretch(6, 1);
    sl->addLayout(bottom);

    auto *buttons = new QHBoxLayout;
    QPushButton *Btnchongzhi = NewFormButton(this, "Btnchongzhi", QStringLiteral("会员充值(F9)"));
    QPushButton *BtnSave = NewFormButton(this, "BtnSave", QStringLiteral("确认收费(F5)"));
    QPushButton *Btnclose = NewFormButton(this, "Btnclose", QStringLiteral("关闭返回(F4)"));
    buttons->addWidget(Btnchongzhi);
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(Btnclose);
    layout->addLayout(buttons);

    addLinesMenu({{"pop_add", QStringLiteral("增加消费明细"), [this] { BtnviewinfoClick(); }},
                  {"pop_edit", QStringLiteral("修改消费明细"), [this] { BtneditClick(); }},
                  {"pop_delete", QStringLiteral("删除单个明细"), [this] { BtndeleteClick(); }},
                  {"pop_deleteall", QStringLiteral("删除所有明细"), [this] { DeleteAllClick(); }}});

    AttachInput(Edtshishou, BoxKind::Payment);
    // Enter carries the operator from the date to the goods code, where it runs the entry instead
    // of moving on, and from the amount received to the save button.
    EnterMovesFocus(DTxfrq, Edtspid);
    EnterRunsCommand(Edtspid, [this] { EdtspidEnter(); });
    EnterMovesFocus(Edtmemo, Edtxfjetojf);
    EnterMovesFocus(Edtshishou, BtnSave);
    connect(Btnviewinfo, &QPushButton::clicked, this, &Tfrmhyxf::BtnviewinfoClick);
    connect(Btnchongzhi, &QPushButton::clicked, this, &Tfrmhyxf::BtnchongzhiClick);
    connect(BtnSave, &QPushButton::clicked, this, &Tfrmhyxf::BtnSaveClick);
    connect(Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    // Keys the form sees before its controls: F4 closes, F5 saves, F9 recharges.
    InstallFormKeys(this, {{Qt::Key_F5, [this] { BtnSaveClick(); }}, {Qt::Key_F9, [this] { BtnchongzhiClick(); }}},
                    Qt::Key_F4);

    // Set up at construction, so that the opener's first look finds the bill.
    DTxfrq->setDate(Clock::today());
    // The box starts with a number, before its total is worked out from lines.
    Edtshishou->setText(QStringLiteral("0"));
    // A failure in here is shown and the form still opens, but the steps after the one that threw
    // are skipped. If reading the settings fails, for instance, the old lines are not cleared and
    // the list is not loaded.
    try {
        drawNumber();
        CheckBox1->setChecked(ReadBaseSet(DM->ADOC1()).isprintxiaopiao);
        points::AttachPointsStandardBox(Edtxfjetojf, DM->ADOC1(), points::NoPointsWord, Edtshishou);
        // Lines this workstation left behind (a run that never closed) are not part of this bill.
        ClearWorkstationLines(DM->ADOC1(), LoadComputerName());
        // Loaded after the clearing, so that the list does not show the rows just removed.
        reloadLines();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    // Without the right the standard cannot be typed over, yet standardText() still goes into new
    // lines and into the sale.
    Edtxfjetojf->setEnabled(OperatorRightSilent(QStringLiteral("base_hyxfjf_edit")));
    // Comes after the date and the standard have been filled in, so the watching begins with the
    // form already set up.
    watchDateAndStandard();
    Edtspid->setFocus();
}

Tfrmhyxf::~Tfrmhyxf() = default;

bool Tfrmhyxf::printReceipt() const
{
    return CheckBox1->isChecked();
}

QString Tfrmhyxf::remark() const
{
    return Edtmemo->text().trimmed();
}

AddLineResult Tfrmhyxf::addLineByCode(const QString &code)
{
    // Entry by number always gives the level's discount.
    return AddLineByCode(DM->ADOC1(), m_key, code, m_member.zk, standardText());
}

QWidget *Tfrmhyxf::pastTheCodes() const
{
    return Edtmemo;
}

void Tfrmhyxf::BtnsearchClick()
{
    Tfrmhyxf_spinfo lookup(*this);
    // Places the lookup 4 pixels under the code box, starting 50 pixels to its left but not beyond
    // the form's left edge. With the box at x 30, y 100 and 24 high, the point is (0, 128) in the
    // form, which mapToGlobal turns into screen coordinates.
    lookup.move(mapToGlobal(
        QPoint(qMax(0, Edtspid->x() - 50), Edtspid->mapTo(this, QPoint(0, 0)).y() + Edtspid->height() + 4)));
    runModal(lookup);
}

void Tfrmhyxf::BtnviewinfoClick()
{
    Tfrmhyxf_sp_select browser(*this);
    runModal(browser);
    // The list shows whatever the browser left, and the amount received its total.
    linesChanged();
}

void Tfrmhyxf::editLine(const QSqlRecord &line)
{
    // The editor calls linesChanged() itself after a successful save, so nothing is refreshed here
    // and a cancelled edit leaves the list alone.
    Tfrmhyxf_edit editor(*this, line);
    runModal(editor);
}

std::optional<Refusal<>> Tfrmhyxf::restandardLines()
{
    return RestandardPendingLines(DM->ADOC1(), m_key, standardText());
}

// Passes on just the four member fields set here; the rest of the record keeps its defaults. The
// balance label is not touched, since the direct save reads the balance again.
void Tfrmhyxf::BtnchongzhiClick()
{
    members::MemberRecord m;
    m.hykh = m_member.hykh;
    m.hyxm = m_member.hyxm;
    m.hyklx = m_member.hyklx;
    m.hyzt = m_member.hyzt;
    OpenRechargeFromCounterForm(m);
}

// Gathers the sale without checking it. The payment, the amount paid and the balance come from the
// caller, while balanceText is copied from the label, so the label must be up to date before this
// is called.
ConsumptionSale Tfrmhyxf::sale(Payment payment, const QString &paid, Currency balanceShown) const
{
    ConsumptionSale s;
    s.xfid = number();
    s.hykh = m_member.hykh;
    s.payment = payment;
    s.paid = paid;
    s.standard = standardText();
    s.remark = remark();
    s.printReceipt = printReceipt();
    s.balanceShown = balanceShown;
    s.balanceText = Lblknye_jf->text();
    s.discount = m_member.zk;
    return s;
}

void Tfrmhyxf::BtnSaveClick()
{
    if (!readyToSave())
        return;
    try {
        const QString computer = LoadComputerName();
        // Rebuilt from the number the form holds now, so the figures and the checkout look under
        // the key that belongs to this bill.
        m_key = PendingKey(number(), computer);
        // The setting is read at each save, so a change applies without reopening the form. If the
        // checkout is cancelled, checkedOut() is not called and this form stays open with its
        // lines.
        if (ReadBaseSet(DM->ADOC1()).hyxf_money_select) {
            Tfrmhyxf_money_select checkout(*this);
            runModal(checkout);
            return;
        }
        // The balance now, not the one the form opened with: a recharge meanwhile counts.
        const SaleFigures figures = ReadSaleFigures(DM->ADOC1(), m_key, m_member.hykh);
        // The label keeps its form while it holds that balance.
        if (m_member.storedValue() && Currency::parse(Lblknye_jf->text()) != figures.balance)
            Lblknye_jf->setText(figures.balance.toFixed2());
        // Built after the label is refreshed, so the balance as text and the balance as a number
        // agree. A label reading 50 with a balance of 50.00 compares equal as currency and keeps
        // its text.
        const ConsumptionSale s = sale(Payment::Direct, Edtshishou->text(), figures.balance);
        const SaleCheck check = CheckDirectSave(s, m_member.hyxm, m_member.hyklx, figures);
        if (check.refusal) {
            ShowRefusal(*check.refusal);
            Edtshishou->setFocus();
            return;
        }
        // Every question must be answered Yes; Enter answers Yes, so a sale runs from the keyboard alone.
        for (const SaleQuestion &q : check.questions) {
            if (Msg::question(q.text, q.caption, Msg::Button::Yes) != Msg::Button::Yes) {
                // A No to the amount questions goes back to the amount received.
                if (q.defaultYes)
                    Edtshishou->setFocus();
                // Nothing has been booked yet, so a No leaves the bill open for changes.
                return;
            }
        }
        // If the booking throws, m_saved stays empty and the form stays open behind the message.
        const ConsumptionBill bill =
            withBusyCursor([&] { return SaveConsumption(DM->ADOC1(), s, share::CurrentOperator, computer); });
        Lblxfdh->setText(bill.xfid);
        if (bill.member.levelChanged)
            Lblhykjb->setText(bill.member.hykjb);
        // Set before the receipt and the drawer, so that saved() reports the committed bill even
        // if one of those steps throws.
        m_saved = bill;
        AfterSaleCommit(bill, this);
        accept();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// A failed preview is caught and shown here rather than passed on. The sale is already committed,
// so the drawer step must still run and the caller must still reach accept().
void AfterSaleCommit(const ConsumptionBill &bill, QWidget *parent)
{
    if (bill.showPreview) {
        try {
            SaleReceiptForm(bill.receipt, ReadBaseSet(DM->ADOC1()).gs_name)
                .preview(parent, QStringLiteral("会员消费单"));
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
    // The drawer opens for a sale that is booked, after its receipt.
    if (bill.openDrawer)
        OpenCashDrawer();
}

// Records the bill before accept() closes the form, so the caller finds it in saved(). The receipt
// and the drawer are not handled here.
void Tfrmhyxf::checkedOut(const ConsumptionBill &bill)
{
    m_saved = bill;
    Lblxfdh->setText(bill.xfid);
    accept();
}

// QDialog sends both accept() and reject() through done(), so the cleanup runs after a save as
// well as after closing without one. It comes before the base call, which ends the dialog.
void Tfrmhyxf::done(int result)
{
    dropWorkstationLines();
    com_rest();
    TForm::done(result);
}

// The bill is returned as a copy because the form is destroyed on return. The result is empty when
// the form was closed without a save.
std::optional<ConsumptionBill> RunSaleForm(const SaleMember &member)
{
    Tfrmhyxf form(member);
    runModal(form);
    return form.saved();
}

} // namespace zv::counter
