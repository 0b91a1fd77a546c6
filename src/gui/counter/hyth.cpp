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

QLabel *valueLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    l->setMinimumWidth(80);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

namespace
{
const PendingLinesTexts LineTexts{QStringLiteral("表格内没有要删除的退货商品信息！"),
                                  QStringLiteral("确实要删除当前选择的退货商品？"),
                                  QStringLiteral("确实要删除表格内所有退货商品？")};
} // namespace

Tfrmhyth::Tfrmhyth(const SaleMember &member, QWidget *parent) : TForm(parent), m_member(member)
{
    setObjectName(QStringLiteral("frmhyth"));
    setWindowTitle(QStringLiteral("会员退货"));
    resize(900, 640);
    auto *layout = new QVBoxLayout(this);

    auto *info = new QGroupBox(QStringLiteral("会员信息"), this);
    info->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1 = info;
    auto *ig = new QGridLayout(info);
    const auto pair = [&](int row, int col, const QString &caption, QLabel *value) {
        ig->addWidget(new QLabel(caption, info), row, col * 2, Qt::AlignRight);
        ig->addWidget(value, row, col * 2 + 1);
    };
    auto *Lblhyname = valueLabel(info, "Lblhyname", member.hyxm);
    Lblhyname->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    pair(0, 0, QStringLiteral("会员卡号："), valueLabel(info, "Lblhykh", member.hykh));
    pair(0, 1, QStringLiteral("会员姓名："), Lblhyname);
    pair(0, 2, QStringLiteral("卡的类型："), valueLabel(info, "Lblhyklx", member.hyklx));
    pair(0, 3, QStringLiteral("卡的级别："), valueLabel(info, "Lblhykjb", member.hykjb));
    pair(1, 0, QStringLiteral("消费次数："), valueLabel(info, "Lblxfcs", member.xfcs));
    pair(1, 1, QStringLiteral("累计消费："), valueLabel(info, "Lblljxf", member.ljxf));
    auto *Lblzk_cz =
        new QLabel(member.storedValue() ? QStringLiteral("卡内余额：") : QStringLiteral("会员积分："), info);
    Lblzk_cz->setObjectName(QStringLiteral("Lblzk_cz"));
    ig->addWidget(Lblzk_cz, 1, 4, Qt::AlignRight);
    ig->addWidget(valueLabel(info, "Lblknye_jf", member.knye_jf), 1, 5);
    pair(1, 3, QStringLiteral("会员折扣："), valueLabel(info, "Lblhyzk", member.zk.toShortest()));
    layout->addWidget(info);

    auto *goods = new QGroupBox(QStringLiteral("退货商品信息"), this);
    goods->setObjectName(QStringLiteral("GroupBox2"));
    auto *gl = new QVBoxLayout(goods);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("退货日期："), goods));
    DTxfrq = NewDatePicker(goods, QStringLiteral("DTxfrq"));
    top->addWidget(DTxfrq);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("消费单号："), goods));
    Lblxfdh = valueLabel(goods, "Lblxfdh", QString());
    Lblxfdh->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    Lblxfdh->setMinimumWidth(140);
    top->addWidget(Lblxfdh);
    top->addStretch(1);
    gl->addLayout(top);

    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("请输入商品编号/条形码："), goods));
    Edtspid = new QLineEdit(goods);
    Edtspid->setObjectName(QStringLiteral("Edtspid"));
    Edtspid->setMinimumWidth(180);
    LimitToColumn(Edtspid, QStringLiteral("bh"));
    entry->addWidget(Edtspid);
    Btnsearch = button(goods, "Btnsearch", QStringLiteral("添加退货商品(&F)"));
    QPushButton *Btnedit = button(goods, "Btnedit", QStringLiteral("修改明细(&E)"));
    QPushButton *Btndelete = button(goods, "Btndelete", QStringLiteral("删除明细(&D)"));
    entry->addWidget(Btnsearch);
    entry->addWidget(Btnedit);
    entry->addWidget(Btndelete);
    entry->addStretch(1);
    gl->addLayout(entry);

    DBGridEh1 = new DBGridEh(goods);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击修改退货商品，右键弹出高级菜单！"));
    DBGridEh1->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("明细合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 200},
        {QStringLiteral("dj"), QStringLiteral("单价"), 80, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 60, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 80, ColumnKind::Money},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("sdjf"), QStringLiteral("扣除积分"), 80, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("mxbz"), QStringLiteral("明细备注"), 140},
    });
    // The last column, the line memo, is not left behind the list's edge on a small screen.
    DBGridEh1->setMinimumWidth(WidthShowingEveryColumn(DBGridEh1));
    gl->addWidget(DBGridEh1, 1);

    auto *bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("退货"), goods), 0, 0, Qt::AlignRight);
    Edtxfjetojf = new QComboBox(goods);
    Edtxfjetojf->setObjectName(QStringLiteral("Edtxfjetojf"));
    Edtxfjetojf->setEditable(true);
    Edtxfjetojf->setMinimumWidth(110);
    bottom->addWidget(Edtxfjetojf, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("元减1分"), goods), 0, 2);
    bottom->addWidget(new QLabel(QStringLiteral("本次退货实退："), goods), 0, 3, Qt::AlignRight);
    Edtshitui = new QLineEdit(goods);
    Edtshitui->setObjectName(QStringLiteral("Edtshitui"));
    Edtshitui->setAlignment(Qt::AlignRight);
    Edtshitui->setMinimumWidth(120);
    Edtshitui->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: red"));
    bottom->addWidget(Edtshitui, 0, 4);
    bottom->addWidget(new QLabel(QStringLiteral("元"), goods), 0, 5);
    bottom->addWidget(new QLabel(QStringLiteral("退款方式："), goods), 0, 6, Qt::AlignRight);
    auto *way = new QHBoxLayout;
    Rad_xianjin = new QRadioButton(QStringLiteral("现金"), goods);
    Rad_xianjin->setObjectName(QStringLiteral("Rad_xianjin"));
    Rad_czk = new QRadioButton(QStringLiteral("储值卡"), goods);
    Rad_czk->setObjectName(QStringLiteral("Rad_czk"));
    auto *ways = new QButtonGroup(this);
    ways->addButton(Rad_xianjin);
    ways->addButton(Rad_czk);
    way->addWidget(Rad_xianjin);
    way->addWidget(Rad_czk);
    bottom->addLayout(way, 0, 7);
    bottom->addWidget(new QLabel(QStringLiteral("备    注："), goods), 1, 0, Qt::AlignRight);
    Edtmemo = new QLineEdit(goods);
    Edtmemo->setObjectName(QStringLiteral("Edtmemo"));
    LimitToColumn(Edtmemo, QStringLiteral("bz"));
    bottom->addWidget(Edtmemo, 1, 1, 1, 8);
    bottom->setColumnStretch(8, 1);
    gl->addLayout(bottom);
    layout->addWidget(goods, 1);

    auto *buttons = new QHBoxLayout;
    QPushButton *BtnSave = button(this, "BtnSave", QStringLiteral("确定(F5)"));
    QPushButton *Btnclose = button(this, "Btnclose", QStringLiteral("返回(F4)"));
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(Btnclose);
    layout->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const QString &caption, void (Tfrmhyth::*handler)()) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    item("pop_edit", QStringLiteral("修改退货商品"), &Tfrmhyth::BtneditClick);
    item("pop_delete", QStringLiteral("删除单个商品"), &Tfrmhyth::BtndeleteClick);
    item("pop_deleteall", QStringLiteral("删除所有商品"), &Tfrmhyth::DeleteAllClick);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtneditClick();
    });

    AttachInput(Edtshitui, BoxKind::Payment);
    EnterMovesFocus(DTxfrq, Edtspid);
    EnterRunsCommand(Edtspid, [this] { EdtspidEnter(); });
    EnterMovesFocus(Edtshitui, Edtxfjetojf);
    EnterMovesFocus(Edtmemo, BtnSave);
    connect(Btnsearch, &QPushButton::clicked, this, &Tfrmhyth::BtnsearchClick);
    connect(Btnedit, &QPushButton::clicked, this, &Tfrmhyth::BtneditClick);
    connect(Btndelete, &QPushButton::clicked, this, &Tfrmhyth::BtndeleteClick);
    connect(BtnSave, &QPushButton::clicked, this, &Tfrmhyth::BtnSaveClick);
    connect(Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    InstallFormKeys(this, {{Qt::Key_F5, [this] { BtnSaveClick(); }}}, Qt::Key_F4);

    DTxfrq->setDate(Clock::today());
    Edtshitui->setText(QStringLiteral("0"));
    Rad_xianjin->setChecked(true);
    // A discount card has no balance to refund onto.
    Rad_czk->setEnabled(m_member.hyklx != members::cardkind::Discount);
    try {
        Lblxfdh->setText(NextDocumentNumber(DM->ADOC1(), series::Bill, DTxfrq->date()));
        m_key = PendingKey(number(), LoadComputerName());
        // Any standard may be chosen for a return: the box is not guarded by a right.
        points::AttachPointsStandardBox(Edtxfjetojf, DM->ADOC1(), NoPointsDeductedWord, Edtmemo);
        reloadLines();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    connect(DTxfrq, &QDateEdit::dateChanged, this, &Tfrmhyth::DTxfrqChange);
    connect(Edtxfjetojf, &QComboBox::currentTextChanged, this, &Tfrmhyth::EdtxfjetojfChange);
    Edtspid->setFocus();
}

QString Tfrmhyth::number() const
{
    return Lblxfdh->text();
}

QString Tfrmhyth::standardText() const
{
    return Edtxfjetojf->currentText().trimmed();
}

void Tfrmhyth::FormShow()
{
    Edtspid->setFocus();
}

void Tfrmhyth::reloadLines(qint64 currentId)
{
    ShowPendingLines(DBGridEh1, m_key, currentId);
}

void Tfrmhyth::linesChanged(qint64 currentId)
{
    try {
        Edtshitui->setText(PendingTotal(DM->ADOC1(), m_key).toFixed2());
        reloadLines(currentId);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyth::EdtspidEnter()
{
    const QString code = Edtspid->text().trimmed();
    if (code.isEmpty()) {
        Edtshitui->setFocus();
        return;
    }
    try {
        const AddLineResult added = AddReturnLineByCode(DM->ADOC1(), m_key, code, m_member.zk, standardText());
        if (added.refusal) {
            ShowRefusal(*added.refusal);
            Edtspid->clear();
            Edtspid->setFocus();
            return;
        }
        Edtshitui->setText(added.billTotal.toFixed2());
        reloadLines(added.id);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Edtspid->clear();
    Edtspid->setFocus();
}

void Tfrmhyth::BtnsearchClick()
{
    Tfrmhyth_spinfo lookup(*this);
    // Under the code box, a little to its left.
    const QPoint box = Edtspid->mapTo(this, QPoint(0, 0));
    lookup.move(mapToGlobal(QPoint(qMax(0, box.x() - 40), box.y() + Edtspid->height() + 8)));
    runModal(lookup);
}

void Tfrmhyth::BtneditClick()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0 || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("没有要修改的退货商品信息！"));
        return;
    }
    try {
        Tfrmhyth_edit editor(*this, DBGridEh1->currentRecord());
        runModal(editor);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyth::BtndeleteClick()
{
    DeleteCurrentPendingLine(lineBoxes(), m_key, LineTexts);
}

void Tfrmhyth::DeleteAllClick()
{
    DeleteAllPendingLines(lineBoxes(), m_key, LineTexts);
}

void Tfrmhyth::DTxfrqChange()
{
    m_key = RenumberPendingLines(lineBoxes(), m_key, DTxfrq->date());
}

void Tfrmhyth::EdtxfjetojfChange()
{
    RestandardShownLines(lineBoxes(), m_key, Edtxfjetojf,
                         [this] { return RestandardReturnLines(DM->ADOC1(), m_key, standardText()); });
}

PendingLinesBoxes Tfrmhyth::lineBoxes() const
{
    return {DBGridEh1, Edtspid, Edtshitui, Lblxfdh};
}

void Tfrmhyth::BtnSaveClick()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0) {
        Msg::information(QStringLiteral("还没有选择退货商品！"));
        Btnsearch->setFocus();
        return;
    }
    // A save started while a box still holds a refused text goes no further.
    if (!points::CheckPointsStandardBox(Edtxfjetojf) || !CheckInput(Edtshitui))
        return;
    try {
        const QString computer = LoadComputerName();
        m_key = PendingKey(number(), computer);
        MemberReturn r;
        r.xfid = number();
        r.hykh = m_member.hykh;
        r.hyxm = m_member.hyxm;
        r.way = Rad_czk->isChecked() ? RefundWay::Card : RefundWay::Cash;
        r.refund = Edtshitui->text().trimmed();
        r.standard = standardText();
        r.remark = Edtmemo->text().trimmed();
        const ReturnCheck check = CheckReturnSave(DM->ADOC1(), r, computer);
        if (check.refusal) {
            ShowRefusal(*check.refusal);
            Edtshitui->setFocus();
            return;
        }
        for (const SaleQuestion &q : check.questions) {
            if (Msg::question(q.text, q.caption) != Msg::Button::Yes) {
                // A No to a refund that differs from the lines' total goes back to the refund.
                if (q.caption == texts::CaptionRemind)
                    Edtshitui->setFocus();
                return;
            }
        }
        const ReturnBill bill = withBusyCursor(
            [&] { return SaveMemberReturn(DM->ADOC1(), r, share::CurrentOperator, computer, Clock::now()); });
        Lblxfdh->setText(bill.xfid);
        m_saved = bill;
        accept();
    } catch (const std::exception &e) {
        // Nothing was booked: the form stays open with its lines.
        Msg::showException(e);
    }
}

void Tfrmhyth::done(int result)
{
    try {
        // Only this workstation's pending lines; other workstations' bills stay.
        ClearWorkstationLines(DM->ADOC1(), LoadComputerName());
    } catch (const std::exception &e) {
        qCWarning(lcCounter) << "pending lines not cleared:" << e.what();
    }
    TForm::done(result);
}

std::optional<ReturnBill> RunReturnForm(const SaleMember &member)
{
    Tfrmhyth form(member);
    runModal(form);
    return form.saved();
}

} // namespace zv::counter
