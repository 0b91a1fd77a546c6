/*
 * Lets the cashier put together a return of goods for one member and books it. BillForm supplies
 * the shared bill parts, and the overrides here provide what is special to a return: adding a line
 * by code, the goods lookup, the line editor and a changed points standard. The entered lines are
 * addressed by m_key until the save. Saving goes through a check, then its questions, then the
 * write; the booked bill stays in m_saved, from which RunReturnForm hands it to its caller.
 */
#include "gui/counter/hyth.h"

#include "core/points/standards.h"
#include "core/util/clock.h"
#include "core/util/logging.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/counter/formkeys.h"
#include "gui/counter/hyth_spinfo.h"
#include "gui/counter/listwidth.h"
#include "gui/points/standardbox.h"
#include "gui/util/busycursor.h"
#include "gui/util/datebox.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zv::counter
{

namespace
{
// The inner braces hold the three delete messages: nothing to delete, delete one line, delete all
// lines. After them come the texts for nothing to edit and no goods chosen yet.
const BillForm::Texts ReturnTexts{{QStringLiteral("表格内没有要删除的退货商品信息！"),
                                   QStringLiteral("确实要删除当前选择的退货商品？"),
                                   QStringLiteral("确实要删除表格内所有退货商品？")},
                                  QStringLiteral("没有要修改的退货商品信息！"),
                                  QStringLiteral("还没有选择退货商品！")};
} // namespace

Tfrmhyth::Tfrmhyth(const SaleMember &member, QWidget *parent) : BillForm(member, ReturnTexts, parent)
{
    setObjectName(QStringLiteral("frmhyth"));
    setWindowTitle(QStringLiteral("会员退货"));
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewMemberPanel(this, QStringLiteral("会员信息"), SaleMemberFields(member, figurestyle::Red)));

    QVBoxLayout *gl = addBillGroup(layout, QStringLiteral("退货商品信息"), QStringLiteral("退货日期："));
    // The widget that carries the group's layout; the boxes added below get it as their parent.
    QWidget *goods = gl->parentWidget();
    Lblxfdh->setMinimumWidth(140);
    addLineButtons(addCodeEntry(gl, QStringLiteral("添加退货商品(&F)")));
    addLinesGrid(gl, QStringLiteral("双击修改退货商品，右键弹出高级菜单！"),
                 BillLineColumns(200, QStringLiteral("扣除积分"), 140));

    auto *bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("退货"), goods), 0, 0, Qt::AlignRight);
    bottom->addWidget(newStandardBox(goods), 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("元减1分"), goods), 0, 2);
    bottom->addWidget(new QLabel(QStringLiteral("本次退货实退："), goods), 0, 3, Qt::AlignRight);
    Edtshitui = newAmountBox(goods, "Edtshitui");
    bottom->addWidget(Edtshitui, 0, 4);
    bottom->addWidget(new QLabel(QStringLiteral("元"), goods), 0, 5);
    bottom->addWidget(new QLabel(QStringLiteral("退款方式："), goods), 0, 6, Qt::AlignRight);
    auto *way = new QHBoxLayout;
    Rad_xianjin = new QRadioButton(QStringLiteral("现金"), goods);
    Rad_xianjin->setObjectName(QStringLiteral("Rad_xianjin"));
    Rad_czk = new QRadioButton(QStringLiteral("储值卡"), goods);
    Rad_czk->setObjectName(QStringLiteral("Rad_czk"));
    // Keeps the two ways exclusive, so BtnSaveClick needs to ask Rad_czk alone: not the card means
    // cash.
    auto *ways = new QButtonGroup(this);
    ways->addButton(Rad_xianjin);
    ways->addButton(Rad_czk);
    way->addWidget(Rad_xianjin);
    way->addWidget(Rad_czk);
    bottom->addLayout(way, 0, 7);
    bottom->addWidget(new QLabel(QStringLiteral("备    注："), goods), 1, 0, Qt::AlignRight);
    bottom->addWidget(newMemoBox(goods), 1, 1, 1, 8);
    // Column 8 is empty in the first row and takes the spare width, so the boxes there stay
    // together while the remark, spanning columns 1 to 8, grows.
    bottom->setColumnStretch(8, 1);
    gl->addLayout(bottom);

    auto *buttons = new QHBoxLayout;
    QPushButton *BtnSave = NewFormButton(this, "BtnSave", QStringLiteral("确定(F5)"));
    QPushButton *Btnclose = NewFormButton(this, "Btnclose", QStringLiteral("返回(F4)"));
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(Btnclose);
    layout->addLayout(buttons);

    addLinesMenu({{"pop_edit", QStringLiteral("修改退货商品"), [this] { BtneditClick(); }},
                  {"pop_delete", QStringLiteral("删除单个商品"), [this] { BtndeleteClick(); }},
                  {"pop_deleteall", QStringLiteral("删除所有商品"), [this] { DeleteAllClick(); }}});

    AttachInput(Edtshitui, BoxKind::Payment);
    // Enter leads from the date to the code, from the refund to the points standard and from the
    // remark to the save button; in the code box it runs the entry instead.
    EnterMovesFocus(DTxfrq, Edtspid);
    EnterRunsCommand(Edtspid, [this] { EdtspidEnter(); });
    EnterMovesFocus(Edtshitui, Edtxfjetojf);
    EnterMovesFocus(Edtmemo, BtnSave);
    connect(BtnSave, &QPushButton::clicked, this, &Tfrmhyth::BtnSaveClick);
    connect(Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    InstallFormKeys(this, {{Qt::Key_F5, [this] { BtnSaveClick(); }}}, Qt::Key_F4);

    DTxfrq->setDate(Clock::today());
    Edtshitui->setText(QStringLiteral("0"));
    Rad_xianjin->setChecked(true);
    // A discount card has no balance to refund onto.
    Rad_czk->setEnabled(m_member.hyklx != members::cardkind::Discount);
    // A database failure here is reported and the form still opens. The number is drawn before the
    // lines are loaded, because the key of pending lines is made from it.
    try {
        drawNumber();
        // Any standard may be chosen for a return: the box is not guarded by a right.
        points::AttachPointsStandardBox(Edtxfjetojf, DM->ADOC1(), NoPointsDeductedWord, Edtmemo);
        reloadLines();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    // Comes after the date and the standard have their first values, so that filling them in is
    // not taken for a change by the cashier.
    watchDateAndStandard();
    Edtspid->setFocus();
}

AddLineResult Tfrmhyth::addLineByCode(const QString &code)
{
    // The line is added with the member's zk and the standard chosen at this moment;
    // restandardLines serves lines that are already there when the standard changes.
    return AddReturnLineByCode(DM->ADOC1(), m_key, code, m_member.zk, standardText());
}

QWidget *Tfrmhyth::pastTheCodes() const
{
    // The box that follows code entry in this form; Enter then goes on to the standard.
    return Edtshitui;
}

void Tfrmhyth::BtnsearchClick()
{
    Tfrmhyth_spinfo lookup(*this);
    // Under the code box, a little to its left.
    const QPoint box = Edtspid->mapTo(this, QPoint(0, 0));
    // Converts from form to screen coordinates, with the left edge held inside the form. A code
    // box at x 100, y 120 and 24 high puts the lookup at 60, 152 within the form; one at x 30
    // gives 0 instead of -10.
    lookup.move(mapToGlobal(QPoint(qMax(0, box.x() - 40), box.y() + Edtspid->height() + 8)));
    runModal(lookup);
}

void Tfrmhyth::editLine(const QSqlRecord &line)
{
    Tfrmhyth_edit editor(*this, line);
    runModal(editor);
}

std::optional<Refusal<>> Tfrmhyth::restandardLines()
{
    // Works on the lines stored under m_key and returns a refusal to the caller instead of showing
    // it here.
    return RestandardReturnLines(DM->ADOC1(), m_key, standardText());
}

void Tfrmhyth::BtnSaveClick()
{
    if (!readyToSave())
        return;
    try {
        const QString computer = LoadComputerName();
        // Made again from the present number and this computer's name, the same values the check
        // and the save receive.
        m_key = PendingKey(number(), computer);
        MemberReturn r;
        r.xfid = number();
        r.hykh = m_member.hykh;
        r.hyxm = m_member.hyxm;
        r.way = Rad_czk->isChecked() ? RefundWay::Card : RefundWay::Cash;
        // The refund travels as text: " 12.50 " becomes "12.50", and nothing here turns it into a
        // number.
        r.refund = Edtshitui->text().trimmed();
        r.standard = standardText();
        r.remark = Edtmemo->text().trimmed();
        const ReturnCheck check = CheckReturnSave(DM->ADOC1(), r, computer);
        // A refusal ends the attempt, whereas the questions below can be answered with Yes.
        if (check.refusal) {
            ShowRefusal(*check.refusal);
            Edtshitui->setFocus();
            return;
        }
        // Every question needs its own Yes, in order. With two of them, a Yes followed by a No
        // still saves nothing.
        for (const SaleQuestion &q : check.questions) {
            if (Msg::question(q.text, q.caption) != Msg::Button::Yes) {
                // A No to a refund that differs from the lines' total goes back to the refund.
                if (q.caption == texts::CaptionRemind)
                    Edtshitui->setFocus();
                return;
            }
        }
        // Runs only after the check and all confirmations. m_saved is set once this returns, so an
        // exception leaves it as it was and the form is not accepted.
        const ReturnBill bill = withBusyCursor(
            [&] { return SaveMemberReturn(DM->ADOC1(), r, share::CurrentOperator, computer, Clock::now()); });
        // Shows the number the bill was saved under, taken from the result and not from the number
        // drawn earlier.
        Lblxfdh->setText(bill.xfid);
        m_saved = bill;
        accept();
    } catch (const std::exception &e) {
        // Nothing was booked: the form stays open with its lines.
        Msg::showException(e);
    }
}

std::optional<ReturnBill> RunReturnForm(const SaleMember &member)
{
    Tfrmhyth form(member);
    runModal(form);
    // Empty when the cashier left without saving. The result is returned by value, since the form
    // ends with this function.
    return form.saved();
}

} // namespace zv::counter
