/*
 * Shows rankings of goods or members in a grid; five thin window classes differ only in the setup
 * they pass to one shared form. Opening, refreshing and the count box build a statement from the
 * ranking kind and a number of places, while the filter dialog builds one from a period and text
 * conditions. Both paths end in openStatement, which fills the grid and deals with errors. The
 * dialog holds a reference to its ranking window and calls applyFilter on it, so the window has to
 * outlive the dialog.
 */
#include "gui/reports/rankingform.h"
#include "gui/reports/reportcolumns.h"

#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/reports/besidegrid.h"
#include "gui/util/datebox.h"
#include "gui/util/gridreportlines.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

namespace zv::reports
{
namespace
{

// Footer label for the first column of each ranking, beside the sums of the later columns.
const QString Total = QStringLiteral("合计：");

// Puts the four columns the member rankings share in front of one ranking's own sums. For the
// recharge ranking the result is hykh, hyxm, hyklx, hykjb, czzje, yhzje, so the footer label
// stands under the card number and the totals under the last two.
QList<GridColumn> memberColumns(std::initializer_list<GridColumn> sums)
{
    QList<GridColumn> c = {col("hykh", "会员卡号", 100, ColumnKind::Text, FooterKind::Label, Total),
                           col("hyxm", "会员姓名", 100), col("hyklx", "会员卡类型", 90),
                           col("hykjb", "会员卡级别", 90)};
    c.append(QList<GridColumn>(sums));
    return c;
}

} // namespace

// Builds the toolbar and the columns but runs no statement; the first rows come with FormShow. The
// setup is kept as a copy in m_setup, because the derived constructors pass a temporary that is
// gone once construction ends.
RankingForm::RankingForm(const RankingSetup &setup, QWidget *parent) : GridListForm(parent), m_setup(setup)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.caption);
    resize(860, 520);
    setSizeGripEnabled(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    // The lambdas drop the checked flag that clicked carries. Refresh, export and print are
    // virtual, so a derived window that overrides them is reached by the same buttons.
    connect(addToolButton(QStringLiteral("TBtnSearch"), QStringLiteral("查找(&S)")), &QToolButton::clicked, this,
            [this] { TBtnSearchClick(); });
    connect(addToolButton(QStringLiteral("TBtnRefresh"), QStringLiteral("刷新(&R)")), &QToolButton::clicked, this,
            [this] { TBtnRefreshClick(); });
    connect(addToolButton(QStringLiteral("TBtnExport"), QStringLiteral("导出(&E)")), &QToolButton::clicked, this,
            [this] { TBtnExportClick(); });
    connect(addToolButton(QStringLiteral("TBtnPrint"), QStringLiteral("打印(&P)")), &QToolButton::clicked, this,
            [this] { TBtnPrintClick(); });
    connect(addToolButton(QStringLiteral("TBtnClose"), QStringLiteral("关闭(&X)")), &QToolButton::clicked, this,
            [this] { close(); });

    // The rank count, on a panel at the toolbar's right.
    auto *spacer = new QWidget(ToolBar1);
    // A QToolBar has no stretch item, so an empty expanding widget takes the free width and pushes
    // the count panel to the right edge.
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    ToolBar1->addWidget(spacer);
    auto *panel = new QWidget(ToolBar1);
    panel->setObjectName(QStringLiteral("Panel1"));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(6, 0, 6, 0);
    Label1 = new QLabel(setup.label, panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    EdtIndex = new QLineEdit(panel);
    EdtIndex->setObjectName(QStringLiteral("EdtIndex"));
    EdtIndex->setFixedWidth(60);
    Label2 = new QLabel(QStringLiteral("名"), panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    BtnSearch = new QPushButton(panel);
    BtnSearch->setObjectName(QStringLiteral("BtnSearch"));
    BtnSearch->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    BtnSearch->setToolTip(setup.hint);
    // Push buttons in a dialog are auto-default, and Enter in the count box could then press this
    // one as well as run EdtIndexEnter.
    BtnSearch->setAutoDefault(false);
    BtnSearch->setFixedSize(28, 24);
    row->addWidget(Label1);
    row->addWidget(EdtIndex);
    row->addWidget(Label2);
    row->addWidget(BtnSearch);
    ToolBar1->addWidget(panel);

    AttachInput(EdtIndex, BoxKind::RankingCount);
    EnterRunsCommand(EdtIndex, [this] { EdtIndexEnter(); });
    connect(BtnSearch, &QPushButton::clicked, this, [this] { BtnSearchClick(); });

    setColumns(setup.columns);
    connect(DBGridEh1, &DBGridEh::titleBtnClick, this,
            [this](int column) { withBusyCursor([&] { DBGridEh1->titleClick(column); }); });
}

RankingForm::~RankingForm() = default;

// Each list of this window is opened here, so failures are handled in one place. An exception
// closes the grid, which keeps rows of an earlier statement from standing beside a new count or
// filter, and then shows the message. It is not passed on, so callers go on as if the list had
// opened.
void RankingForm::openStatement(const criteria::SqlText &statement)
{
    try {
        // A ranking sums every stored row: it is computed beside the window.
        withBusyCursor([&] { OpenGridBeside(*DBGridEh1, this, statement); });
    } catch (const std::exception &e) {
        DBGridEh1->close();
        Msg::showException(e);
    }
}

// Serves the opening and, through TBtnRefreshClick, the refresh button: a typed count or a filter
// is dropped and the first 10 come back. The text in the box and the number given to the statement
// are separate values and have to be changed together.
void RankingForm::FormShow()
{
    EdtIndex->setText(QStringLiteral("10"));
    openStatement(RankingStatement(m_setup.kind, 10));
}

// When the check fails no statement is run, so the list keeps its rows.
void RankingForm::BtnSearchClick()
{
    // A click leaves the count box: its exit rule runs first.
    if (!CheckInput(EdtIndex))
        return;
    rankTop();
}

// Needs no CheckInput: rankTop judges the text itself and has a message for an empty, a zero and
// an invalid count.
void RankingForm::EdtIndexEnter()
{
    rankTop();
}

// Turns the count text into a statement or a message. The three refusals return before
// openStatement, so the list stays and the focus goes back to the box. Only Ok leaves the switch;
// with places at 5, the statement asks for the first 5 of this ranking kind.
void RankingForm::rankTop()
{
    const RankCount n = ParseRankCount(EdtIndex->text());
    switch (n.check) {
    case RankCountCheck::Empty:
        Msg::information(RankCountEmpty);
        EdtIndex->setFocus();
        return;
    case RankCountCheck::Zero:
        Msg::information(RankCountZero);
        EdtIndex->setFocus();
        return;
    case RankCountCheck::Invalid:
        // Only pasted text gets here; the list stays as it was.
        Msg::error(texts::NotValid);
        EdtIndex->setFocus();
        return;
    case RankCountCheck::Ok:
        break;
    }
    openStatement(RankingStatement(m_setup.kind, n.places));
}

// The count box takes no part in a filtered list: its number is not handed to the filter
// statement, and its text stays as it was.
void RankingForm::applyFilter(const RankingFilter &filter)
{
    openStatement(RankingFilterStatement(m_setup.kind, filter));
}

void RankingForm::TBtnExportClick()
{
    exportGrid(QStringLiteral("表格内没有要导出的数据！"), QString());
}

// Stops with a message when the grid shows no rows. The title comes from the setup alone, so a
// filtered list is printed under the same header as the plain ranking.
void RankingForm::TBtnPrintClick()
{
    if (!GridShowsRows(*DBGridEh1)) {
        Msg::information(QStringLiteral("没有要打印的数据！"));
        return;
    }
    GridPrintOptions options;
    options.title = m_setup.printed;
    options.titleFont = QStringLiteral("宋体");
    options.bodyFont = QStringLiteral("宋体");
    options.titleRule = true;
    PrintPreviewGrid(*DBGridEh1, options, this);
}

// The caller owns the dialog through the pointer, although this window is also its Qt parent. It
// must therefore be destroyed before the window, or both would delete it.
std::unique_ptr<QDialog> RankingForm::createSearchDialog()
{
    return std::make_unique<RankingSearchDialog>(*this, m_setup.dialogName);
}

// --- The filter dialog ---

RankingSearchDialog::RankingSearchDialog(RankingForm &owner, const QString &objectName, QWidget *parent)
    : TForm(parent ? parent : &owner), m_owner(owner), m_goods(isGoodsRanking(owner.kind()))
{
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("查询"));
    // Replaces the whole set of flags instead of adding to it, so the title bar gets just the
    // listed parts: system menu and close button, but no maximise or help button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QGridLayout(this);
    // Next free grid row, advanced as lines are added. Captions take column 0 and boxes span
    // columns 1 to 3. Goods fill rows 0 and 1 and the note row 2, which puts the dates in row 3
    // and the buttons in row 4; members fill rows 0 to 3, with dates in 4 and buttons in 5.
    int row = 0;
    auto line = [&](const QString &caption, QWidget *w) {
        layout->addWidget(new QLabel(caption, this), row, 0);
        layout->addWidget(w, row, 1, 1, 3);
        ++row;
    };
    auto edit = [&](const char *name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    // Just one of the two sets of boxes is made and the pointers of the other stay null, so
    // FormShow and BtnSaveClick have to test m_goods before touching them.
    if (m_goods) {
        Edtspid = edit("Edtspid");
        Edtspmc = edit("Edtspmc");
        line(QStringLiteral("商品编号："), Edtspid);
        line(QStringLiteral("商品名称："), Edtspmc);
        auto *note = new QLabel(QStringLiteral("↑“商品名称”支持模糊查找"), this);
        note->setObjectName(QStringLiteral("Label5"));
        note->setStyleSheet(QStringLiteral("color: navy"));
        layout->addWidget(note, row++, 1, 1, 3);
    } else {
        Edthykh = edit("Edthykh");
        Edthyxm = edit("Edthyxm");
        Edthyklx = new QComboBox(this);
        Edthyklx->setObjectName(QStringLiteral("Edthyklx"));
        // The chosen text goes into the filter as it stands, so these items are values to search
        // for as well as captions.
        Edthyklx->addItems({members::cardkind::Discount, members::cardkind::StoredValue, members::cardkind::Count});
        Edthykjb = new QComboBox(this);
        Edthykjb->setObjectName(QStringLiteral("Edthykjb"));
        // Unlike the card type, a level can be typed and also emptied again.
        Edthykjb->setEditable(true);
        line(QStringLiteral("会员卡号："), Edthykh);
        line(QStringLiteral("会员姓名："), Edthyxm);
        line(QStringLiteral("会员卡类型："), Edthyklx);
        line(QStringLiteral("会员卡级别："), Edthykjb);
    }
    DTP1 = NewDatePicker(this, QStringLiteral("DTP1"));
    DTP2 = NewDatePicker(this, QStringLiteral("DTP2"));
    layout->addWidget(new QLabel(QStringLiteral("日    期："), this), row, 0);
    layout->addWidget(DTP1, row, 1);
    layout->addWidget(new QLabel(QStringLiteral("至"), this), row, 2);
    layout->addWidget(DTP2, row, 3);
    ++row;

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnSave = new QPushButton(QStringLiteral("查询(&S)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    // Enter in the dialog runs the search. With auto-default off, the exit button does not take
    // over that role when it gets the focus.
    BtnSave->setDefault(true);
    BtnExit = new QPushButton(QStringLiteral("退出(&X)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAutoDefault(false);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons, row, 0, 1, 4);

    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// The period starts seven days back: shown on the 15th, it runs from the 8th to the 15th, eight
// days with both ends counted. A goods ranking has to stop after the dates, since its card type
// and level boxes do not exist.
void RankingSearchDialog::FormShow()
{
    const QDate today = Clock::today();
    DTP1->setDate(today.addDays(-7));
    DTP2->setDate(today);
    if (m_goods)
        return;
    // Once chosen, a card kind cannot be emptied again in the same dialog.
    Edthyklx->setCurrentIndex(-1);
    Edthykjb->clear();
    // A failed read costs only the suggestions; after the message a level can still be typed.
    try {
        QSqlQuery q = runQuery(DM->ADOC1(), QStringLiteral("select hyjb from hyjb order by rowid"));
        while (q.next())
            Edthykjb->addItem(q.value(0).toString());
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    // Adding the first item to an empty combo box selects it. Without this reset the first level
    // would go into the filter although nobody chose it.
    Edthykjb->setCurrentIndex(-1);
    Edthykjb->setEditText(QString());
}

// Passes the boxes on without checking or trimming them. Both dates are set each time, so this
// filter carries a period even when the other boxes are empty; the fields of the other group keep
// their defaults.
void RankingSearchDialog::BtnSaveClick()
{
    RankingFilter f;
    f.from = DTP1->date();
    f.to = DTP2->date();
    if (m_goods) {
        f.spid = Edtspid->text();
        f.spmc = Edtspmc->text();
    } else {
        f.hykh = Edthykh->text();
        f.hyxm = Edthyxm->text();
        f.hyklx = Edthyklx->currentText();
        f.hykjb = Edthykjb->currentText();
    }
    m_owner.applyFilter(f);
    // The dialog closes whatever the statement did; a failure was shown.
    accept();
}

// --- The five windows ---

Tfrmspxfsl_index::Tfrmspxfsl_index(QWidget *parent)
    : RankingForm(
          {RankingKind::GoodsSold,
           QStringLiteral("frmspxfsl_index"),
           QStringLiteral("商品消费数量排行榜"),
           QStringLiteral("消费数量排行前"),
           QStringLiteral("点击查询消费数量前X名的商品"),
           QStringLiteral("商品消费数量排行"),
           QStringLiteral("frmspxfsl_index_search"),
           {col("spid", "商品编号", 100, ColumnKind::Text, FooterKind::Label, Total), col("spmc", "商品名称", 180),
            col("lb_name", "商品类别", 120), col("sl", "消费数量", 90, ColumnKind::Integer, FooterKind::Sum),
            col("zje", "消费总金额", 110, ColumnKind::Money, FooterKind::Sum)}},
          parent)
{
}

// The braces fill RankingSetup by position. Six of its fields in a row are strings, so two swapped
// texts would still compile and just show up in the wrong place. The first sum column is headed as
// amount or number of times and has the kind Points, while the two payment columns are Money.
Tfrmhyxfje_index::Tfrmhyxfje_index(QWidget *parent)
    : RankingForm({RankingKind::MemberSpending, QStringLiteral("frmhyxfje_index"),
                   QStringLiteral("会员消费金额(次数)排行榜"), QStringLiteral("消费金额排行前"),
                   QStringLiteral("点击查询消费金额(次数)前X名的会员"), QStringLiteral("会员消费金额(次数)排行"),
                   QStringLiteral("frmhyxfje_index_search"),
                   memberColumns({col("xfzje", "消费金额/次数", 110, ColumnKind::Points, FooterKind::Sum),
                                  col("xjzje", "现金支付", 100, ColumnKind::Money, FooterKind::Sum),
                                  col("czkzje", "充值卡支付", 100, ColumnKind::Money, FooterKind::Sum)})},
                  parent)
{
}

Tfrmspdhsl_index::Tfrmspdhsl_index(QWidget *parent)
    : RankingForm({RankingKind::GoodsRedeemed,
                   QStringLiteral("frmspdhsl_index"),
                   QStringLiteral("商品兑换数量排行榜"),
                   QStringLiteral("兑换数量排行前"),
                   QStringLiteral("点击查询兑换数量前X名的商品"),
                   QStringLiteral("商品兑换数量排行"),
                   QStringLiteral("frmspdhsl_index_search"),
                   {col("spid", "商品编号", 100, ColumnKind::Text, FooterKind::Label, Total),
                    col("spmc", "商品名称", 200), col("sl", "兑换数量", 100, ColumnKind::Integer, FooterKind::Sum),
                    col("dhzjf", "兑换总积分", 110, ColumnKind::Points, FooterKind::Sum)}},
                  parent)
{
}

Tfrmhyjfdh_index::Tfrmhyjfdh_index(QWidget *parent)
    : RankingForm({RankingKind::MemberRedemption, QStringLiteral("frmhyjfdh_index"),
                   QStringLiteral("会员积分兑换排行榜"), QStringLiteral("积分兑换排行前"),
                   QStringLiteral("点击查询积分兑换前X名的会员"), QStringLiteral("会员积分兑换排行"),
                   QStringLiteral("frmhyjfdh_index_search"),
                   memberColumns({col("sl", "兑换数量", 90, ColumnKind::Integer, FooterKind::Sum),
                                  col("dhzjf", "兑换总积分", 110, ColumnKind::Points, FooterKind::Sum)})},
                  parent)
{
}

// The two sums stay apart: the footer totals the recharged amount and the discount amount, with no
// column that adds them up.
Tfrmhyljcz_index::Tfrmhyljcz_index(QWidget *parent)
    : RankingForm({RankingKind::MemberRecharge, QStringLiteral("frmhyljcz_index"),
                   QStringLiteral("会员累计充值金额排行榜"), QStringLiteral("累计充值排行前"),
                   QStringLiteral("点击查询累计充值金额前X名的会员"), QStringLiteral("会员累计充值金额排行"),
                   QStringLiteral("frmhyljcz_index_search"),
                   memberColumns({col("czzje", "充值金额", 110, ColumnKind::Money, FooterKind::Sum),
                                  col("yhzje", "优惠金额", 110, ColumnKind::Money, FooterKind::Sum)})},
                  parent)
{
}

} // namespace zv::reports
