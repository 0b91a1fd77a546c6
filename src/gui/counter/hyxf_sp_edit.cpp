#include "gui/counter/hyxf_sp_edit.h"

#include "core/app/operators.h"
#include "core/points/standards.h"
#include "core/util/comport.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/counter/billprint.h"
#include "gui/counter/formkeys.h"
#include "gui/counter/listwidth.h"
#include "gui/points/standardbox.h"
#include "gui/util/busycursor.h"
#include "gui/util/datebox.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/receiptprint.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

namespace
{

QLabel *valueLabel(QWidget *parent, const char *name, const QString &text, bool red = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(red ? QStringLiteral("color: red; font-weight: bold") : QStringLiteral("color: blue"));
    l->setMinimumWidth(80);
    return l;
}

QLineEdit *readOnlyBox(QWidget *parent, const char *name, const QString &text)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    e->setMaximumWidth(120);
    return e;
}

} // namespace

Tfrmhyxf_sp_edit::Tfrmhyxf_sp_edit(const CurrentMember &panel, Currency levelDiscount, const SavedBill &bill,
                                   QWidget *parent)
    : TForm(parent), m_panel(panel), m_bill(bill)
{
    setObjectName(QStringLiteral("frmhyxf_sp_edit"));
    setWindowTitle(QStringLiteral("修改会员消费"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(880, 600);
    auto *layout = new QVBoxLayout(this);

    const bool storedValue = panel.hyklx == members::cardkind::StoredValue;
    auto *info = new QGroupBox(QStringLiteral("会员信息"), this);
    info->setObjectName(QStringLiteral("GroupBox1"));
    auto *ig = new QGridLayout(info);
    const auto pair = [&](int row, int col, const QString &caption, QLabel *value) {
        ig->addWidget(new QLabel(caption, info), row, col * 2, Qt::AlignRight);
        ig->addWidget(value, row, col * 2 + 1);
    };
    pair(0, 0, QStringLiteral("会员卡号："), valueLabel(info, "Lblhykh", panel.hykh, true));
    pair(0, 1, QStringLiteral("会员姓名："), valueLabel(info, "Lblhyname", panel.hyxm, true));
    pair(0, 2, QStringLiteral("卡的类型："), valueLabel(info, "Lblhyklx", panel.hyklx));
    pair(0, 3, QStringLiteral("卡的级别："), valueLabel(info, "Lblhykjb", panel.hykjb));
    auto *Lblzk_cz = new QLabel(storedValue ? QStringLiteral("卡内余额：") : QStringLiteral("会员积分："), info);
    Lblzk_cz->setObjectName(QStringLiteral("Lblzk_cz"));
    // The panel's balance, points and total as they stand there.
    Lblknye_jf = valueLabel(info, "Lblknye_jf", storedValue ? panel.balanceText() : panel.hyjf.toShortest());
    ig->addWidget(Lblzk_cz, 1, 0, Qt::AlignRight);
    ig->addWidget(Lblknye_jf, 1, 1);
    Lblhyzk = valueLabel(info, "Lblhyzk", levelDiscount.toShortest());
    pair(1, 1, QStringLiteral("会员折扣："), Lblhyzk);
    Lblljxf = valueLabel(info, "Lblljxf", panel.totalText());
    pair(1, 2, QStringLiteral("累计消费："), Lblljxf);
    Lblxfcs = valueLabel(info, "Lblxfcs", QString::number(panel.xfcs));
    pair(1, 3, QStringLiteral("消费次数："), Lblxfcs);
    layout->addWidget(info);

    auto *sale = new QGroupBox(QStringLiteral("消费及打折"), this);
    sale->setObjectName(QStringLiteral("GroupBox2"));
    auto *sg = new QGridLayout(sale);
    sg->addWidget(new QLabel(QStringLiteral("消费日期："), sale), 0, 0, Qt::AlignRight);
    DTxfrq = NewDatePicker(sale, QStringLiteral("DTxfrq"));
    DTxfrq->setDate(QDate::fromString(bill.xfrq.left(10), QStringLiteral("yyyy-MM-dd")));
    // Shows the bill's date; a bill is never moved to another day here.
    DTxfrq->setEnabled(false);
    sg->addWidget(DTxfrq, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("消费单号："), sale), 0, 2, Qt::AlignRight);
    sg->addWidget(valueLabel(sale, "Lblxfdh", bill.xfid, true), 0, 3, 1, 2);
    sg->addWidget(new QLabel(QStringLiteral("消    费："), sale), 1, 0, Qt::AlignRight);
    auto *standard = new QHBoxLayout;
    Edtxfjetojf = new QComboBox(sale);
    Edtxfjetojf->setObjectName(QStringLiteral("Edtxfjetojf"));
    Edtxfjetojf->setEditable(true);
    Edtxfjetojf->setMinimumWidth(110);
    standard->addWidget(Edtxfjetojf);
    standard->addWidget(new QLabel(QStringLiteral("元积1分"), sale));
    standard->addStretch(1);
    sg->addLayout(standard, 1, 1);
    sg->addWidget(new QLabel(QStringLiteral("收 银 员："), sale), 1, 2, Qt::AlignRight);
    Edtczy = new QComboBox(sale);
    Edtczy->setObjectName(QStringLiteral("Edtczy"));
    Edtczy->setEditable(true);
    Edtczy->setMinimumWidth(120);
    LimitToColumn(Edtczy->lineEdit(), QStringLiteral("czy"));
    sg->addWidget(Edtczy, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("备    注："), sale), 2, 0, Qt::AlignRight);
    Edtmemo = new QLineEdit(bill.bz, sale);
    Edtmemo->setObjectName(QStringLiteral("Edtmemo"));
    LimitToColumn(Edtmemo, QStringLiteral("bz"));
    sg->addWidget(Edtmemo, 2, 1, 1, 4);
    sg->addWidget(new QLabel(QStringLiteral("本次消费应收："), sale), 3, 0, Qt::AlignRight);
    auto *amounts = new QHBoxLayout;
    Edtyingshou = readOnlyBox(sale, "Edtyingshou", bill.ysje.toFixed2());
    amounts->addWidget(Edtyingshou);
    amounts->addWidget(new QLabel(QStringLiteral("元"), sale));
    amounts->addSpacing(20);
    amounts->addWidget(new QLabel(QStringLiteral("实收："), sale));
    Edtshishou = readOnlyBox(sale, "Edtshishou", bill.xfje.toFixed2());
    amounts->addWidget(Edtshishou);
    amounts->addWidget(new QLabel(QStringLiteral("元"), sale));
    amounts->addStretch(1);
    sg->addLayout(amounts, 3, 1, 1, 4);
    sg->setColumnStretch(4, 1);

    DBGridEh1 = new DBGridEh(sale);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("明细合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 190},
        {QStringLiteral("dj"), QStringLiteral("单价"), 80, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 60, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 80, ColumnKind::Money},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("sdjf"), QStringLiteral("所得积分"), 80, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("mxbz"), QStringLiteral("明细备注"), 130},
    });
    // The last column, the line memo, is not left behind the list's edge on a small screen.
    DBGridEh1->setMinimumWidth(WidthShowingEveryColumn(DBGridEh1));
    sg->addWidget(DBGridEh1, 4, 0, 1, 5);
    sg->setRowStretch(4, 1);
    layout->addWidget(sale, 1);

    auto *buttons = new QHBoxLayout;
    auto *BtnPrint = new QPushButton(QStringLiteral("打印(F6)"), this);
    BtnPrint->setObjectName(QStringLiteral("BtnPrint"));
    auto *BtnSave = new QPushButton(QStringLiteral("确定(F5)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    auto *Btnclose = new QPushButton(QStringLiteral("关闭(F4)"), this);
    Btnclose->setObjectName(QStringLiteral("Btnclose"));
    for (QPushButton *b : {BtnPrint, BtnSave, Btnclose})
        b->setAutoDefault(false);
    buttons->addWidget(BtnPrint);
    buttons->addStretch(1);
    buttons->addWidget(BtnSave);
    buttons->addWidget(Btnclose);
    layout->addLayout(buttons);

    connect(BtnSave, &QPushButton::clicked, this, &Tfrmhyxf_sp_edit::BtnSaveClick);
    connect(BtnPrint, &QPushButton::clicked, this, &Tfrmhyxf_sp_edit::BtnPrintClick);
    connect(Btnclose, &QPushButton::clicked, this, &QDialog::reject);
    InstallFormKeys(this, {{Qt::Key_F5, [this] { BtnSaveClick(); }}, {Qt::Key_F6, [this] { BtnPrintClick(); }}},
                    Qt::Key_F4);

    try {
        points::AttachPointsStandardBox(Edtxfjetojf, DM->ADOC1(), points::NoPointsWord, Edtmemo);
        // The bill's own standard, cashier and memo stand until changed.
        Edtxfjetojf->setCurrentText(bill.jf_bl);
        Edtczy->addItems(OperatorNames(DM->ADOC1()));
        Edtczy->setCurrentText(bill.czy);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    EnterToNextControl(this);
}

void Tfrmhyxf_sp_edit::FormShow()
{
    try {
        DBGridEh1->open(DM->ADOC1(), QStringLiteral("select * from xfsp where xfid=? order by id"), {m_bill.xfid});
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    Edtxfjetojf->setFocus();
}

void Tfrmhyxf_sp_edit::BtnSaveClick()
{
    BillRepoint edit;
    edit.xfid = m_bill.xfid;
    edit.standard = Edtxfjetojf->currentText().trimmed();
    edit.cashier = Edtczy->currentText().trimmed();
    edit.remark = Edtmemo->text().trimmed();
    if (const std::optional<Refusal<>> refused = CheckBillRepoint(edit)) {
        ShowRefusal(*refused);
        if (edit.cashier.isEmpty() && !edit.standard.isEmpty())
            Edtczy->setFocus();
        else
            Edtxfjetojf->setFocus();
        return;
    }
    try {
        const RepointResult result =
            withBusyCursor([&] { return RepointBill(DM->ADOC1(), edit, share::CurrentOperator); });
        m_saved = result;
    } catch (const std::exception &e) {
        // Nothing changed: the window stays open.
        Msg::showException(e);
        return;
    }
    Msg::information(RepointDone, texts::CaptionRemind);
    accept();
}

EditWindowPrint Tfrmhyxf_sp_edit::printFigures() const
{
    EditWindowPrint w;
    w.xfid = m_bill.xfid;
    w.hykh = m_panel.hykh;
    w.hyxm = m_panel.hyxm;
    w.hyklx = m_panel.hyklx;
    w.hykjb = m_panel.hykjb;
    w.discount = Lblhyzk->text();
    w.ljxf = Lblljxf->text();
    w.xfcs = Lblxfcs->text();
    w.balanceOrPoints = Lblknye_jf->text();
    w.memberPoints = m_panel.hyjf.toShortest();
    w.yingshou = Edtyingshou->text();
    w.shishou = Edtshishou->text();
    // As they stand in the window, saved or not.
    w.cashier = Edtczy->currentText();
    w.remark = Edtmemo->text();
    return w;
}

void Tfrmhyxf_sp_edit::BtnPrintClick()
{
    try {
        WindowPrintResult printed;
        withBusyCursor([&] { printed = PrintFromEditWindow(DM->ADOC1(), printFigures()); });
        if (printed.showPreview)
            SavedGoodsBillForm(EditWindowTemplateTexts(printFigures(), printed.stored, printed.settings.gs_name),
                               printed.lines)
                .preview(this, QStringLiteral("会员消费单"));
        if (printed.openDrawer)
            OpenCashDrawer();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxf_sp_edit::done(int result)
{
    com_rest();
    TForm::done(result);
}

} // namespace zv::counter
