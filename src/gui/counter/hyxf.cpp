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

QLabel *consumptionValueLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(QStringLiteral("color: blue; font-weight: bold"));
    l->setMinimumWidth(80);
    return l;
}

QPushButton *consumptionButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

bool SaleMember::storedValue() const
{
    return hyklx == members::cardkind::StoredValue;
}

SaleMember SaleMemberFromPanel(const CurrentMember &m, Currency zk)
{
    SaleMember s;
    s.hykh = m.hykh;
    s.hyxm = m.hyxm;
    s.hyklx = m.hyklx;
    s.hykjb = m.hykjb;
    s.hyzt = m.hyzt;
    s.xfcs = QString::number(m.xfcs);
    s.ljxf = m.ljxf.toFixed2();
    s.knye_jf = s.storedValue() ? m.knye_cs.toShortest() : m.hyjf.toShortest();
    s.zk = zk;
    return s;
}

SaleMember SaleMemberFromRow(const members::MemberRecord &m, Currency zk)
{
    SaleMember s;
    s.hykh = m.hykh;
    s.hyxm = m.hyxm;
    s.hyklx = m.hyklx;
    s.hykjb = m.hykjb;
    s.hyzt = m.hyzt;
    s.xfcs = QString::number(m.xfcs);
    s.ljxf = m.ljxf.toFixed2();
    s.knye_jf = s.storedValue() ? m.knye_cs.toFixed2() : m.hyjf.toShortest();
    s.zk = zk;
    return s;
}

namespace
{
const PendingLinesTexts ConsumptionLineTexts{QStringLiteral("表格内没有要删除的明细商品！"),
                                             QStringLiteral("确实要删除当前明细商品？"),
                                             QStringLiteral("确实要删除所有明细商品？")};
} // namespace

Tfrmhyxf::Tfrmhyxf(const SaleMember &member, QWidget *parent) : TForm(parent), m_member(member)
{
    setObjectName(QStringLiteral("frmhyxf"));
    setWindowTitle(QStringLiteral("新增会员消费"));
    resize(940, 640);
    auto *layout = new QVBoxLayout(this);

    auto *info = new QGroupBox(QStringLiteral("会员信息"), this);
    info->setObjectName(QStringLiteral("GroupBox1"));
    auto *ig = new QGridLayout(info);
    const auto pair = [&](int row, int col, const QString &caption, QLabel *value) {
        ig->addWidget(new QLabel(caption, info), row, col * 2, Qt::AlignRight);
        ig->addWidget(value, row, col * 2 + 1);
    };
    pair(0, 0, QStringLiteral("会员卡号："), consumptionValueLabel(info, "Lblhykh", member.hykh));
    pair(0, 1, QStringLiteral("会员姓名："), consumptionValueLabel(info, "Lblhyname", member.hyxm));
    pair(0, 2, QStringLiteral("卡的类型："), consumptionValueLabel(info, "Lblhyklx", member.hyklx));
    Lblhykjb = consumptionValueLabel(info, "Lblhykjb", member.hykjb);
    pair(0, 3, QStringLiteral("卡的级别："), Lblhykjb);
    pair(1, 0, QStringLiteral("消费次数："), consumptionValueLabel(info, "Lblxfcs", member.xfcs));
    pair(1, 1, QStringLiteral("累计消费："), consumptionValueLabel(info, "Lblljxf", member.ljxf));
    auto *Lblzk_cz =
        new QLabel(member.storedValue() ? QStringLiteral("卡内余额：") : QStringLiteral("会员积分："), info);
    Lblzk_cz->setObjectName(QStringLiteral("Lblzk_cz"));
    Lblknye_jf = consumptionValueLabel(info, "Lblknye_jf", member.knye_jf);
    ig->addWidget(Lblzk_cz, 1, 4, Qt::AlignRight);
    ig->addWidget(Lblknye_jf, 1, 5);
    pair(1, 3, QStringLiteral("会员折扣："), consumptionValueLabel(info, "Lblhyzk", member.zk.toShortest()));
    layout->addWidget(info);

    auto *sale = new QGroupBox(QStringLiteral("消费及打折"), this);
    sale->setObjectName(QStringLiteral("GroupBox2"));
    auto *sl = new QVBoxLayout(sale);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("消费日期："), sale));
    DTxfrq = NewDatePicker(sale, QStringLiteral("DTxfrq"));
    top->addWidget(DTxfrq);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("消费单号："), sale));
    Lblxfdh = consumptionValueLabel(sale, "Lblxfdh", QString());
    Lblxfdh->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    top->addWidget(Lblxfdh);
    top->addStretch(1);
    sl->addLayout(top);
    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("请输入商品编号/条形码："), sale));
    Edtspid = new QLineEdit(sale);
    Edtspid->setObjectName(QStringLiteral("Edtspid"));
    Edtspid->setMinimumWidth(180);
    LimitToColumn(Edtspid, QStringLiteral("bh"));
    entry->addWidget(Edtspid);
    Btnsearch = consumptionButton(sale, "Btnsearch", QStringLiteral("查找商品(&F)"));
    QPushButton *Btnviewinfo = consumptionButton(sale, "Btnviewinfo", QStringLiteral("浏览商品(&L)"));
    QPushButton *Btnedit = consumptionButton(sale, "Btnedit", QStringLiteral("修改明细(&E)"));
    QPushButton *Btndelete = consumptionButton(sale, "Btndelete", QStringLiteral("删除明细(&D)"));
    entry->addWidget(Btnsearch);
    entry->addWidget(Btnviewinfo);
    entry->addWidget(Btnedit);
    entry->addWidget(Btndelete);
    entry->addStretch(1);
    sl->addLayout(entry);
    DBGridEh1 = new DBGridEh(sale);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击修改明细，右键弹出高级菜单！"));
    DBGridEh1->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("明细合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 180},
        {QStringLiteral("dj"), QStringLiteral("单价"), 80, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 60, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 80, ColumnKind::Money},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("sdjf"), QStringLiteral("所得积分"), 80, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("mxbz"), QStringLiteral("明细备注"), 120},
    });
    // The last column, the line memo, is not left behind the list's edge on a small screen.
    DBGridEh1->setMinimumWidth(WidthShowingEveryColumn(DBGridEh1));
    sl->addWidget(DBGridEh1, 1);

    auto *bottom = new QGridLayout;
    bottom->addWidget(new QLabel(QStringLiteral("备    注："), sale), 0, 0, Qt::AlignRight);
    Edtmemo = new QLineEdit(sale);
    Edtmemo->setObjectName(QStringLiteral("Edtmemo"));
    LimitToColumn(Edtmemo, QStringLiteral("bz"));
    bottom->addWidget(Edtmemo, 0, 1, 1, 5);
    bottom->addWidget(new QLabel(QStringLiteral("消    费："), sale), 1, 0, Qt::AlignRight);
    Edtxfjetojf = new QComboBox(sale);
    Edtxfjetojf->setObjectName(QStringLiteral("Edtxfjetojf"));
    Edtxfjetojf->setEditable(true);
    Edtxfjetojf->setMinimumWidth(110);
    bottom->addWidget(Edtxfjetojf, 1, 1);
    bottom->addWidget(new QLabel(QStringLiteral("元积1分"), sale), 1, 2);
    bottom->addWidget(new QLabel(QStringLiteral("本次消费实收："), sale), 1, 3, Qt::AlignRight);
    Edtshishou = new QLineEdit(sale);
    Edtshishou->setObjectName(QStringLiteral("Edtshishou"));
    Edtshishou->setAlignment(Qt::AlignRight);
    Edtshishou->setMinimumWidth(120);
    Edtshishou->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: red"));
    bottom->addWidget(Edtshishou, 1, 4);
    bottom->addWidget(new QLabel(QStringLiteral("元"), sale), 1, 5);
    CheckBox1 = new QCheckBox(QStringLiteral("打印消费小票"), sale);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    bottom->addWidget(CheckBox1, 2, 1, 1, 2);
    bottom->setColumnStretch(6, 1);
    sl->addLayout(bottom);
    layout->addWidget(sale, 1);

    auto *buttons = new QHBoxLayout;
    QPushButton *Btnchongzhi = consumptionButton(this, "Btnchongzhi", QStringLiteral("会员充值(F9)"));
    QPushButton *BtnSave = consumptionButton(this, "BtnSave", QStringLiteral("确认收费(F5)"));
    QPushButton *Btnclose = consumptionButton(this, "Btnclose", QStringLiteral("关闭返回(F4)"));
    buttons->addWidget(Btnchongzhi);
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(Btnclose);
    layout->addLayout(buttons);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const QString &caption, void (Tfrmhyxf::*handler)()) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    item("pop_add", QStringLiteral("增加消费明细"), &Tfrmhyxf::BtnviewinfoClick);
    item("pop_edit", QStringLiteral("修改消费明细"), &Tfrmhyxf::BtneditClick);
    item("pop_delete", QStringLiteral("删除单个明细"), &Tfrmhyxf::BtndeleteClick);
    item("pop_deleteall", QStringLiteral("删除所有明细"), &Tfrmhyxf::DeleteAllClick);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtneditClick();
    });

    AttachInput(Edtshishou, BoxKind::Payment);
    EnterMovesFocus(DTxfrq, Edtspid);
    EnterRunsCommand(Edtspid, [this] { EdtspidEnter(); });
    EnterMovesFocus(Edtmemo, Edtxfjetojf);
    EnterMovesFocus(Edtshishou, BtnSave);
    connect(Btnsearch, &QPushButton::clicked, this, &Tfrmhyxf::BtnsearchClick);
    connect(Btnviewinfo, &QPushButton::clicked, this, &Tfrmhyxf::BtnviewinfoClick);
    connect(Btnedit, &QPushButton::clicked, this, &Tfrmhyxf::BtneditClick);
    connect(Btndelete, &QPushButton::clicked, this, &Tfrmhyxf::BtndeleteClick);
    connect(Btnchongzhi, &QPushButton::clicked, this, &Tfrmhyxf::BtnchongzhiClick);
    connect(BtnSave, &QPushButton::clicked, this, &Tfrmhyxf::BtnSaveClick);
    connect(Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    // Keys the form sees before its controls: F4 closes, F5 saves, F9 recharges.
    InstallFormKeys(this, {{Qt::Key_F5, [this] { BtnSaveClick(); }}, {Qt::Key_F9, [this] { BtnchongzhiClick(); }}},
                    Qt::Key_F4);

    // Set up at construction, so that the opener's first look finds the bill.
    DTxfrq->setDate(Clock::today());
    Edtshishou->setText(QStringLiteral("0"));
    try {
        Lblxfdh->setText(NextDocumentNumber(DM->ADOC1(), series::Bill, DTxfrq->date()));
        m_key = PendingKey(number(), LoadComputerName());
        CheckBox1->setChecked(ReadBaseSet(DM->ADOC1()).isprintxiaopiao);
        points::AttachPointsStandardBox(Edtxfjetojf, DM->ADOC1(), points::NoPointsWord, Edtshishou);
        // Lines this workstation left behind (a run that never closed) are not part of this bill.
        ClearWorkstationLines(DM->ADOC1(), LoadComputerName());
        reloadLines();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    Edtxfjetojf->setEnabled(OperatorRightSilent(QStringLiteral("base_hyxfjf_edit")));
    connect(DTxfrq, &QDateEdit::dateChanged, this, &Tfrmhyxf::DTxfrqChange);
    connect(Edtxfjetojf, &QComboBox::currentTextChanged, this, &Tfrmhyxf::EdtxfjetojfChange);
    Edtspid->setFocus();
}

Tfrmhyxf::~Tfrmhyxf() = default;

QString Tfrmhyxf::number() const
{
    return Lblxfdh->text();
}

QString Tfrmhyxf::standardText() const
{
    return Edtxfjetojf->currentText().trimmed();
}

bool Tfrmhyxf::printReceipt() const
{
    return CheckBox1->isChecked();
}

QString Tfrmhyxf::remark() const
{
    return Edtmemo->text().trimmed();
}

void Tfrmhyxf::FormShow()
{
    Edtspid->setFocus();
}

void Tfrmhyxf::reloadLines(qint64 currentId)
{
    ShowPendingLines(DBGridEh1, m_key, currentId);
}

void Tfrmhyxf::linesChanged(qint64 currentId)
{
    try {
        Edtshishou->setText(PendingTotal(DM->ADOC1(), m_key).toFixed2());
        reloadLines(currentId);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxf::EdtspidEnter()
{
    const QString code = Edtspid->text().trimmed();
    if (code.isEmpty()) {
        Edtmemo->setFocus();
        return;
    }
    try {
        // Entry by number always gives the level's discount.
        const AddLineResult added = AddLineByCode(DM->ADOC1(), m_key, code, m_member.zk, standardText());
        if (added.refusal) {
            ShowRefusal(*added.refusal);
            // Too many for the stock: the code stays for a look; otherwise it goes.
            if (added.refusal->icon != RefusalIcon::Warning)
                Edtspid->clear();
            Edtspid->setFocus();
            return;
        }
        Edtshishou->setText(added.billTotal.toFixed2());
        reloadLines(added.id);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Edtspid->clear();
    Edtspid->setFocus();
}

void Tfrmhyxf::BtnsearchClick()
{
    Tfrmhyxf_spinfo lookup(*this);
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

void Tfrmhyxf::BtneditClick()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0 || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("没有要修改的消费商品明细信息！"));
        return;
    }
    try {
        Tfrmhyxf_edit editor(*this, DBGridEh1->currentRecord());
        runModal(editor);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxf::BtndeleteClick()
{
    DeleteCurrentPendingLine(lineBoxes(), m_key, ConsumptionLineTexts);
}

void Tfrmhyxf::DeleteAllClick()
{
    DeleteAllPendingLines(lineBoxes(), m_key, ConsumptionLineTexts);
}

void Tfrmhyxf::DTxfrqChange()
{
    m_key = RenumberPendingLines(lineBoxes(), m_key, DTxfrq->date());
}

void Tfrmhyxf::EdtxfjetojfChange()
{
    RestandardShownLines(lineBoxes(), m_key, Edtxfjetojf,
                         [this] { return RestandardPendingLines(DM->ADOC1(), m_key, standardText()); });
}

PendingLinesBoxes Tfrmhyxf::lineBoxes() const
{
    return {DBGridEh1, Edtspid, Edtshishou, Lblxfdh};
}

void Tfrmhyxf::BtnchongzhiClick()
{
    members::MemberRecord m;
    m.hykh = m_member.hykh;
    m.hyxm = m_member.hyxm;
    m.hyklx = m_member.hyklx;
    m.hyzt = m_member.hyzt;
    OpenRechargeFromCounterForm(m);
}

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
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0) {
        Msg::information(QStringLiteral("还没有选择销售明细商品！"));
        Btnsearch->setFocus();
        return;
    }
    // A save started while a box still holds a refused text goes no further.
    if (!points::CheckPointsStandardBox(Edtxfjetojf) || !CheckInput(Edtshishou))
        return;
    try {
        const QString computer = LoadComputerName();
        m_key = PendingKey(number(), computer);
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
                return;
            }
        }
        const ConsumptionBill bill =
            withBusyCursor([&] { return SaveConsumption(DM->ADOC1(), s, share::CurrentOperator, computer); });
        Lblxfdh->setText(bill.xfid);
        if (bill.member.levelChanged)
            Lblhykjb->setText(bill.member.hykjb);
        m_saved = bill;
        AfterSaleCommit(bill, this);
        accept();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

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

void Tfrmhyxf::checkedOut(const ConsumptionBill &bill)
{
    m_saved = bill;
    Lblxfdh->setText(bill.xfid);
    accept();
}

void Tfrmhyxf::done(int result)
{
    try {
        // Only this workstation's pending lines; other workstations' bills stay.
        ClearWorkstationLines(DM->ADOC1(), LoadComputerName());
    } catch (const std::exception &e) {
        qCWarning(lcCounter) << "pending lines not cleared:" << e.what();
    }
    com_rest();
    TForm::done(result);
}

std::optional<ConsumptionBill> RunSaleForm(const SaleMember &member)
{
    Tfrmhyxf form(member);
    runModal(form);
    return form.saved();
}

} // namespace zv::counter
