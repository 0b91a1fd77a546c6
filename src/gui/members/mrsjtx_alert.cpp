/*
 * The daily reminder dialog, with three tabs: today's due reminders, expired cards and cards whose
 * balance is below a threshold. FormShow reads the column labels and the settings, then fills all
 * three grids; editing the threshold reopens only the third. The export buttons work on the grid
 * of the tab in front. Every way of closing goes through done(), where FormClose saves the
 * settings and closes the grids. m_showing marks the time between the two and keeps the handlers
 * quiet outside it.
 */
#include "gui/members/mrsjtx_alert.h"

#include "core/members/dailyreminder.h"
#include "core/util/clock.h"
#include "core/util/fieldlabels.h"
#include "core/util/logging.h"
#include "core/util/texts.h"
#include "gui/members/mrsjtx_alert_exportmobile.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/busycursor.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridcolumns.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"

#include "ui_mrsjtx_alert.h"

namespace zv::members
{

namespace
{

QList<GridColumn> reminderColumns()
{
    return {
        col("hykh", "会员卡号", 80, ColumnKind::Text, FooterKind::Count),
        col("hyxm", "会员姓名", 70),
        col("txfsmc", "提醒方式", 70),
        col("txsjmc", "提醒时间", 90),
        col("txnr", "提醒内容", 200),
        col("phone", "联系电话", 90),
        col("mobile", "手机", 100),
    };
}

// The card columns of tabs 2 and 3, in the order of each tab.
QList<GridColumn> cardColumns(const QStringList &order, const QHash<QString, QString> &labels)
{
    // The footer of the first column holds the caption and the next column holds the count, so the
    // two read as one total line. This works because both orders start with hykh and hyxm.
    GridColumn card = col("hykh", "会员卡号", 80, ColumnKind::Text, FooterKind::Label);
    card.footerText = QStringLiteral("会员合计：");
    QList<GridColumn> all = {
        card,
        col("hyxm", "姓名", 70, ColumnKind::Text, FooterKind::Count),
        col("hyxb", "性别", 36),
        col("dqrq", "到期日期", 84, ColumnKind::Date),
        col("hyzt", "会员状态", 60),
        col("hyklx", "会员卡类型", 70),
        col("hyfz", "会员分组", 80),
        col("hykjb", "会员卡级别", 70),
        col("czjcyhms", "优惠模式", 90),
        col("hyjf", "会员积分", 70, ColumnKind::Points, FooterKind::Sum),
        col("ljxf", "累计消费", 90, ColumnKind::Money, FooterKind::Sum),
        col("xfcs", "消费次数", 60, ColumnKind::Integer, FooterKind::Sum),
        col("knye_cs", "卡内余额/次数", 90, ColumnKind::Points, FooterKind::Sum),
        col("ljczje", "累计充值金额", 90, ColumnKind::Money, FooterKind::Sum),
        col("czcs", "充值次数", 60, ColumnKind::Integer, FooterKind::Sum),
        col("bkrq", "办卡日期", 84, ColumnKind::Date),
        col("phone", "联系电话", 90),
        col("mobile", "手机", 100),
        col("hyzjmc", "会员证件名称", 80),
        col("zjhm", "证件号码", 120),
        col("birthday", "生日", 84),
        col("dwzy", "单位职业", 90),
        col("lxdz", "联系地址", 120),
        col("qtxx", "其它信息", 100),
        col("bz", "备注", 120),
    };
    for (int i = 1; i <= 6; ++i) {
        const QString field = QStringLiteral("zdy%1").arg(i);
        // A custom field without a label is headed by its field name, for example zdy3.
        all << GridColumn{field, labels.value(field, field), 80};
    }
    // The order decides both which columns appear and where. A name that matches no column is
    // dropped without notice, so a misspelt entry simply goes missing from the grid.
    QList<GridColumn> out;
    for (const QString &field : order)
        for (const GridColumn &c : all)
            if (c.field == field)
                out << c;
    return out;
}

// Both orders name the same 31 columns. What differs is which one is moved forward: dqrq stands
// fourth here, while in LowBalanceOrder it is sixteenth and knye_cs moves up from thirteenth to
// fifth.
const QStringList ExpiredOrder = {"hykh",     "hyxm",   "hyxb",   "dqrq", "hyzt",     "hyklx",  "hyfz", "hykjb",
                                  "czjcyhms", "hyjf",   "ljxf",   "xfcs", "knye_cs",  "ljczje", "czcs", "bkrq",
                                  "phone",    "mobile", "hyzjmc", "zjhm", "birthday", "dwzy",   "lxdz", "qtxx",
                                  "bz",       "zdy1",   "zdy2",   "zdy3", "zdy4",     "zdy5",   "zdy6"};
const QStringList LowBalanceOrder = {"hykh",     "hyxm",   "hyxb",   "hyzt", "knye_cs",  "hyklx", "hyfz", "hykjb",
                                     "czjcyhms", "hyjf",   "ljxf",   "xfcs", "ljczje",   "czcs",  "bkrq", "dqrq",
                                     "phone",    "mobile", "hyzjmc", "zjhm", "birthday", "dwzy",  "lxdz", "qtxx",
                                     "bz",       "zdy1",   "zdy2",   "zdy3", "zdy4",     "zdy5",  "zdy6"};

void openKeyed(DBGridEh *grid, const criteria::SqlText &s)
{
    grid->openKeyed(DM->ADOC1(), s.sql, QStringLiteral("id"), s.binds);
}

} // namespace

Tfrmmrsjtx_alert::Tfrmmrsjtx_alert(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmmrsjtx_alert>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmmrsjtx_alert"));
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    DBGridToExcel1 = new TDBGridToExcel(this);
    m_ui->DBGridEh1->setColumns(reminderColumns());
    // No labels are read yet, so the custom columns carry their field names until FormShow sets
    // the columns again.
    m_ui->DBGridEh2->setColumns(cardColumns(ExpiredOrder, {}));
    m_ui->DBGridEh3->setColumns(cardColumns(LowBalanceOrder, {}));

    // Digits only; a box left empty gets "0".
    AttachInput(m_ui->Edtknye_cs, BoxKind::Limit);
    connect(m_ui->Edtknye_cs, &QLineEdit::textChanged, this, &Tfrmmrsjtx_alert::EdtknyeCsChange);
    connect(m_ui->PageControl1, &QTabWidget::currentChanged, this, &Tfrmmrsjtx_alert::PageControl1Change);
    connect(m_ui->Btnexportexcel, &QPushButton::clicked, this, &Tfrmmrsjtx_alert::BtnexportexcelClick);
    connect(m_ui->Btnexportmobile, &QPushButton::clicked, this, &Tfrmmrsjtx_alert::BtnexportmobileClick);
    connect(m_ui->Btnexit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmmrsjtx_alert::~Tfrmmrsjtx_alert() = default;

DBGridEh *Tfrmmrsjtx_alert::tabGrid(int tab) const
{
    DBGridEh *const grids[] = {m_ui->DBGridEh1, m_ui->DBGridEh2, m_ui->DBGridEh3};
    // Gives null for an index outside the three tabs, including the -1 that a tab widget reports
    // when it has no current page.
    return tab >= 0 && tab < 3 ? grids[tab] : nullptr;
}

DBGridEh *Tfrmmrsjtx_alert::activeGrid() const
{
    return tabGrid(m_ui->PageControl1->currentIndex());
}

// Each part runs in its own shown() call, so an error reported for one list does not keep the
// others from being opened.
void Tfrmmrsjtx_alert::FormShow()
{
    m_showing = true;
    const BusyCursor busy;
    const QSqlDatabase db = DM->ADOC1();
    shown([&] {
        const QHash<QString, QString> labels = CustomFieldLabels(db);
        m_ui->DBGridEh2->setColumns(cardColumns(ExpiredOrder, labels));
        m_ui->DBGridEh3->setColumns(cardColumns(LowBalanceOrder, labels));
    });
    m_ui->PageControl1->setCurrentIndex(0);
    shown([&] {
        const DailyReminderSettings s = ReadDailyReminderSettings(db);
        m_ui->Chkmrtx_alert->setChecked(s.showAtStart);
        // Without the blocker, setting the text would run EdtknyeCsChange, since m_showing is
        // already true, and the third list would be queried here and again at the end.
        const QSignalBlocker block(m_ui->Edtknye_cs);
        m_ui->Edtknye_cs->setText(QString::number(s.threshold));
    });
    // Hidden explicitly, because currentChanged is not emitted when the first tab was already in
    // front and PageControl1Change then does not run.
    m_ui->Label1->hide();
    m_ui->Edtknye_cs->hide();
    // Read once, so that the reminders and the expired cards are judged by the same day even
    // around midnight.
    const QDate today = Clock::today();
    // A day's reminders come in steps, the first rows at once; the card lists
    // may hold most members and read their keys beside the window.
    shown([&] {
        const criteria::SqlText due = DailyDueReminders(today);
        m_ui->DBGridEh1->openInSteps(db, due.sql, due.binds);
    });
    shown([&] { openKeyed(m_ui->DBGridEh2, ExpiredCards(today)); });
    shown([&] { openLowBalance(); });
}

// Takes the threshold from the box, not from the settings, so the first load and later edits share
// one path.
void Tfrmmrsjtx_alert::openLowBalance()
{
    openKeyed(m_ui->DBGridEh3, LowBalanceCards(ThresholdFromText(m_ui->Edtknye_cs->text())));
}

void Tfrmmrsjtx_alert::PageControl1Change()
{
    // Only the third tab depends on the threshold, so its label and box appear only there.
    const bool third = m_ui->PageControl1->currentIndex() == 2;
    m_ui->Label1->setVisible(third);
    m_ui->Edtknye_cs->setVisible(third);
}

void Tfrmmrsjtx_alert::EdtknyeCsChange()
{
    // An empty box is a moment in the typing and leaves the list alone. Replacing 5 by 20 gives an
    // empty text, which is skipped, then 2 and 20, each of which reopens the list.
    if (!m_showing || m_ui->Edtknye_cs->text().trimmed().isEmpty())
        return;
    shown([this] { withBusyCursor([this] { openLowBalance(); }); });
}

void Tfrmmrsjtx_alert::BtnexportexcelClick()
{
    // One text per tab, in the same order as the grids in tabGrid; the two must be kept in step.
    static const QString nothing[] = {QStringLiteral("表格内没有要导出的每日事件提醒数据！"),
                                      QStringLiteral("表格内没有要导出的会员卡到期提醒数据！"),
                                      QStringLiteral("表格内没有要导出的会员卡余额(次数)不足提醒数据！")};
    DBGridEh *grid = activeGrid();
    if (!grid || !grid->isOpen() || grid->rowCount() == 0) {
        Msg::information(nothing[m_ui->PageControl1->currentIndex()]);
        return;
    }
    shown([&] { withBusyCursor([&] { DBGridToExcel1->ExportDBGridEh(grid); }); });
}

void Tfrmmrsjtx_alert::BtnexportmobileClick()
{
    DBGridEh *grid = activeGrid();
    if (!grid || !grid->isOpen() || grid->rowCount() == 0) {
        Msg::information(QStringLiteral("表格内没有要导出的数据！"), texts::CaptionRemind);
        return;
    }
    // The dialog works on the grid itself through a reference; it runs modally, so the grid
    // outlasts it.
    Tfrmmrsjtx_alert_exportmobile dialog(*grid, this);
    runModal(dialog);
}

void Tfrmmrsjtx_alert::FormClose()
{
    // A repeated call does nothing, so the settings are saved once per showing. The flag is
    // cleared before the saving starts.
    if (!m_showing)
        return;
    m_showing = false;
    // Written on every close, changed or not; an emptied threshold counts as 0.
    try {
        SaveDailyReminderSettings(DM->ADOC1(),
                                  {m_ui->Chkmrtx_alert->isChecked(), ThresholdFromText(m_ui->Edtknye_cs->text())});
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    for (DBGridEh *grid : {m_ui->DBGridEh1, m_ui->DBGridEh2, m_ui->DBGridEh3})
        grid->close();
}

// QDialog brings accept(), reject() and the window's close button together here, so this one
// override covers them all. FormClose runs first, while the dialog is still open.
void Tfrmmrsjtx_alert::done(int result)
{
    FormClose();
    TForm::done(result);
}

} // namespace zv::members
