/*
 * Corrects the points standard, cashier and memo of a saved bill, and prints the bill from the
 * same window. The constructor shows the member's and the bill's figures and puts the bill's own
 * values in the editable boxes; FormShow loads the goods lines. BtnSaveClick checks the three
 * values, stores them through RepointBill and closes on success. BtnPrintClick works independently
 * of saving: printFigures collects what the window shows at that moment, and the print result
 * decides about preview and cash drawer.
 */
#include "gui/counter/hyxf_sp_edit.h"

#include "core/app/operators.h"
#include "core/points/standards.h"
#include "core/util/comport.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/counter/billform.h"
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

// Builds a right-aligned box that the user can select and copy from but not type into. The name is
// converted as Latin-1, so it must stay within that character set.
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
    // CustomizeWindowHint drops the default decorations, so what remains is the title bar with its
    // close button. The flags are set while the window is still hidden, because changing them on a
    // visible window hides it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(880, 600);
    auto *layout = new QVBoxLayout(this);

    // Decides one cell of the panel: a stored-value card shows its balance there, other kinds show
    // their points, and the caption changes with it.
    const bool storedValue = panel.hyklx == members::cardkind::StoredValue;
    using namespace figurestyle;
    // The panel's balance, points and total as they stand there.
    QGroupBox *info =
        NewMemberPanel(this, QStringLiteral("会员信息"),
                       {
                           {0, 0, QStringLiteral("会员卡号："), "Lblhykh", panel.hykh, Red},
                           {0, 1, QStringLiteral("会员姓名："), "Lblhyname", panel.hyxm, Red},
                           {0, 2, QStringLiteral("卡的类型："), "Lblhyklx", panel.hyklx, Plain},
                           {0, 3, QStringLiteral("卡的级别："), "Lblhykjb", panel.hykjb, Plain},
                           {1, 0, BalanceOrPointsCaption(storedValue), "Lblknye_jf",
                            storedValue ? panel.balanceText() : panel.hyjf.toShortest(), Plain, "Lblzk_cz"},
                           {1, 1, QStringLiteral("会员折扣："), "Lblhyzk", levelDiscount.toShortest(), Plain},
                           {1, 2, QStringLiteral("累计消费："), "Lblljxf", panel.totalText(), Plain},
                           {1, 3, QStringLiteral("消费次数："), "Lblxfcs", QString::number(panel.xfcs), Plain},
                       });
    // Found by object name, so these strings must match the row table above. printFigures reads
    // the texts back from these four labels.
    Lblknye_jf = info->findChild<QLabel *>(QStringLiteral("Lblknye_jf"));
    Lblhyzk = info->findChild<QLabel *>(QStringLiteral("Lblhyzk"));
    Lblljxf = info->findChild<QLabel *>(QStringLiteral("Lblljxf"));
    Lblxfcs = info->findChild<QLabel *>(QStringLiteral("Lblxfcs"));
    layout->addWidget(info);

    auto *sale = new QGroupBox(QStringLiteral("消费及打折"), this);
    sale->setObjectName(QStringLiteral("GroupBox2"));
    auto *sg = new QGridLayout(sale);
    sg->addWidget(new QLabel(QStringLiteral("消费日期："), sale), 0, 0, Qt::AlignRight);
    DTxfrq = NewDatePicker(sale, QStringLiteral("DTxfrq"));
    // Takes the first ten characters, because the format covers a date alone: "2024-03-05
    // 14:20:00" is cut to "2024-03-05", while the full text would not parse and would give an
    // invalid date.
    DTxfrq->setDate(QDate::fromString(bill.xfrq.left(10), QStringLiteral("yyyy-MM-dd")));
    // Shows the bill's date; a bill is never moved to another day here.
    DTxfrq->setEnabled(false);
    sg->addWidget(DTxfrq, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("消费单号："), sale), 0, 2, Qt::AlignRight);
    sg->addWidget(NewFigureLabel(sale, "Lblxfdh", bill.xfid, figurestyle::Red), 0, 3, 1, 2);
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
    // lineEdit() is null unless the combo box is editable, so this has to follow setEditable.
    LimitToColumn(Edtczy->lineEdit(), QStringLiteral("czy"));
    sg->addWidget(Edtczy, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("备    注："), sale), 2, 0, Qt::AlignRight);
    Edtmemo = new QLineEdit(bill.bz, sale);
    Edtmemo->setObjectName(QStringLiteral("Edtmemo"));
    LimitToColumn(Edtmemo, QStringLiteral("bz"));
    sg->addWidget(Edtmemo, 2, 1, 1, 4);
    sg->addWidget(new QLabel(QStringLiteral("本次消费应收："), sale), 3, 0, Qt::AlignRight);
    auto *amounts = new QHBoxLayout;
    // The amounts due and paid are for display: BtnSaveClick does not put them into the edit,
    // though printFigures reads them for the printout.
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

    // Only the columns are set up here; the grid stays without rows until FormShow runs its query.
    DBGridEh1 = NewBillLinesGrid(sale, BillLineColumns(190, QStringLiteral("所得积分"), 130));
    sg->addWidget(DBGridEh1, 4, 0, 1, 5);
    // The grid row takes the spare height, so enlarging the window shows more goods lines.
    sg->setRowStretch(4, 1);
    layout->addWidget(sale, 1);

    auto *buttons = new QHBoxLayout;
    QPushButton *BtnPrint = NewFormButton(this, "BtnPrint", QStringLiteral("打印(F6)"));
    QPushButton *BtnSave = NewFormButton(this, "BtnSave", QStringLiteral("确定(F5)"));
    QPushButton *Btnclose = NewFormButton(this, "Btnclose", QStringLiteral("关闭(F4)"));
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

    // An error while filling the boxes is shown and the window still opens; values set before it
    // remain.
    try {
        points::AttachPointsStandardBox(Edtxfjetojf, DM->ADOC1(), points::NoPointsWord, Edtmemo);
        // The bill's own standard, cashier and memo stand until changed.
        Edtxfjetojf->setCurrentText(bill.jf_bl);
        Edtczy->addItems(OperatorNames(DM->ADOC1()));
        // Set after addItems, which would otherwise make the first operator current in the empty
        // box. As the box is editable, a cashier who is not in the list is still shown.
        Edtczy->setCurrentText(bill.czy);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    EnterToNextControl(this);
}

// Loads the goods lines of this bill, with the bill number bound as a parameter, in the order of
// their id. A failed query is shown and the focus still goes to the points standard.
void Tfrmhyxf_sp_edit::FormShow()
{
    try {
        DBGridEh1->open(DM->ADOC1(), QStringLiteral("select * from xfsp where xfid=? order by id"), {m_bill.xfid});
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    Edtxfjetojf->setFocus();
}

// Sends the three editable values, trimmed, together with the bill number, which the window offers
// no way to change. There is no question beforehand; the user gets a message once the change is
// stored.
void Tfrmhyxf_sp_edit::BtnSaveClick()
{
    BillRepoint edit;
    edit.xfid = m_bill.xfid;
    edit.standard = Edtxfjetojf->currentText().trimmed();
    edit.cashier = Edtczy->currentText().trimmed();
    edit.remark = Edtmemo->text().trimmed();
    if (const std::optional<Refusal<>> refused = CheckBillRepoint(edit)) {
        ShowRefusal(*refused);
        // The cashier box gets the focus only when it alone is empty. With standard "10" and no
        // cashier it is Edtczy; with both empty, or a refusal for another reason, it is the
        // standard box.
        if (edit.cashier.isEmpty() && !edit.standard.isEmpty())
            Edtczy->setFocus();
        else
            Edtxfjetojf->setFocus();
        return;
    }
    try {
        const RepointResult result =
            withBusyCursor([&] { return RepointBill(DM->ADOC1(), edit, share::CurrentOperator); });
        // Set after RepointBill has returned, so a failed attempt leaves no result behind.
        m_saved = result;
    } catch (const std::exception &e) {
        // Nothing changed: the window stays open.
        Msg::showException(e);
        return;
    }
    Msg::information(RepointDone, texts::CaptionRemind);
    accept();
}

// Takes a snapshot for printing, part from the member panel's data and part from the widgets.
// Texts read from the widgets print exactly as they appear on screen.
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
    // Holds the balance for a stored-value card and the points for other kinds, just as the panel
    // shows it. The points are therefore also passed on their own in the next field.
    w.balanceOrPoints = Lblknye_jf->text();
    w.memberPoints = m_panel.hyjf.toShortest();
    w.yingshou = Edtyingshou->text();
    w.shishou = Edtshishou->text();
    // As they stand in the window, saved or not.
    w.cashier = Edtczy->currentText();
    w.remark = Edtmemo->text();
    return w;
}

// Prints without saving or closing, so edits that have not been stored appear on paper while the
// bill keeps its old values.
void Tfrmhyxf_sp_edit::BtnPrintClick()
{
    try {
        // Declared outside the lambda because the steps below need it after the busy cursor has
        // gone; the preview thus opens under the normal cursor.
        WindowPrintResult printed;
        withBusyCursor([&] { printed = PrintFromEditWindow(DM->ADOC1(), printFigures()); });
        if (printed.showPreview)
            SavedGoodsBillForm(EditWindowTemplateTexts(printFigures(), printed.stored, printed.settings.gs_name),
                               printed.lines)
                .preview(this, QStringLiteral("会员消费单"));
        // Tested apart from the preview, as the two flags are independent of each other here.
        if (printed.openDrawer)
            OpenCashDrawer();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// accept and reject both arrive here, so com_rest runs whether the window closes after a save or
// is left by the close button.
void Tfrmhyxf_sp_edit::done(int result)
{
    com_rest();
    TForm::done(result);
}

} // namespace zv::counter
