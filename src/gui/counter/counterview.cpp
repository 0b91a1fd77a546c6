/*
 * Builds the main window's counter view: a lookup box, one member's figures and photo, that
 * member's bills, and the lines of the selected bill. The lookup, the browser and the walk-in
 * command all end in showMember, and for an accepted member openBills lists the bills, whose
 * current row decides the lines shown below. The commands on a sale, return, edit or deletion run
 * a check first and then a window or question. What was saved comes back through applySale or
 * applyMemberFigures, which change m_member and the labels together before the bills are read
 * again.
 */
#include "gui/counter/counterview.h"

#include "core/counter/billedit.h"
#include "core/members/memberphoto.h"
#include "core/util/clock.h"
#include "core/util/logging.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/counter/billprint.h"
#include "gui/counter/hyselect.h"
#include "gui/counter/hyxf.h"
#include "gui/counter/hyxf_pass.h"
#include "gui/counter/hyxf_sp_edit.h"
#include "gui/members/viewmemberphoto.h"
#include "gui/points/jf_to_lp.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/progressrun.h"
#include "gui/util/refusalbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zv::counter
{

namespace
{

// Bills with a negative amount (returns) are drawn red.
class BillRowDelegate : public QStyledItemDelegate
{
public:
    explicit BillRowDelegate(DBGridEh *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model first; the colours set below would be
        // overwritten if it ran after them.
        QStyledItemDelegate::initStyleOption(option, index);
        if (!m_grid->isOpen())
            return;
        // The amount is looked up by row, whatever column is being painted, so the whole row turns
        // red. An amount of -50 is red, 0 keeps the normal colour.
        if (Currency::fromDb(m_grid->value(m_grid->listRow(index), QStringLiteral("xfje"))) < Currency()) {
            option->palette.setColor(QPalette::Text, Qt::red);
            // A selected row is drawn on the highlight colour, so it gets a paler red than the
            // others.
            option->palette.setColor(QPalette::HighlightedText, QColor(Qt::red).lighter(170));
        }
    }

private:
    DBGridEh *m_grid;
};

// Runs f and turns an exception into a message box. The caller carries on after it, and what f did
// before the throw stays done: a member whose bills cannot be read remains on the panel.
template <typename F> void shownErrors(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

QFrame *panelFrame(QWidget *parent, const char *name)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// Widgets are created in the order Tab visits them. The signals are connected at the end, so that
// setting the columns does not run DataSource1DataChange while the view is half built.
CounterView::CounterView(MainWindowApi &main, QWidget *parent) : MainViewContent(main, parent)
{
    setObjectName(QStringLiteral("CounterView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Lookup row.
    QFrame *Panel3 = panelFrame(this, "Panel3");
    auto *lookup = new QHBoxLayout(Panel3);
    lookup->setContentsMargins(6, 4, 6, 4);
    auto *Label1 = new QLabel(QStringLiteral("会员卡号/姓名/拼音简码"), Panel3);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edthykh = new QLineEdit(Panel3);
    Edthykh->setObjectName(QStringLiteral("Edthykh"));
    Edthykh->setMinimumWidth(200);
    Edthykh->setMaximumWidth(260);
    const auto button = [this](QWidget *p, const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, p);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *Btnliulan = button(Panel3, "Btnliulan", QStringLiteral("浏览会员(F9)"));
    QPushButton *Btnaddmember = button(Panel3, "Btnaddmember", QStringLiteral("新增会员(F5)"));
    QPushButton *Btnclear = button(Panel3, "Btnclear", QStringLiteral("清除会员信息(F6)"));
    lookup->addWidget(Label1);
    lookup->addWidget(Edthykh);
    lookup->addWidget(Btnliulan);
    lookup->addWidget(Btnaddmember);
    lookup->addWidget(Btnclear);
    lookup->addStretch(1);
    layout->addWidget(Panel3);

    // Card row and personal row beside the photo.
    auto *memberArea = new QHBoxLayout;
    auto *rows = new QVBoxLayout;
    // Adds one caption and its figure. A pair takes two grid columns: col 3 puts the caption in
    // column 6 and the figure in column 7. The caption is returned for a caller that has to change
    // it later; the figure is reached through m_labels.
    const auto field = [this](QGridLayout *grid, int row, int col, const QString &caption, const char *name, bool red) {
        auto *c = new QLabel(caption, grid->parentWidget());
        auto *v = new QLabel(grid->parentWidget());
        v->setObjectName(QString::fromLatin1(name));
        v->setMinimumWidth(90);
        v->setStyleSheet(red ? QStringLiteral("color: red; font-weight: bold")
                             : QStringLiteral("color: blue; font-weight: bold"));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(c, row, col * 2, Qt::AlignRight);
        grid->addWidget(v, row, col * 2 + 1);
        // The object name is the key under which showMember and the other methods find the label.
        // They use operator[], which gives a null pointer for an unknown key, so a name changed
        // here must be changed there too.
        m_labels.insert(v->objectName(), v);
        return c;
    };
    QFrame *Panel4 = panelFrame(this, "Panel4");
    auto *card = new QGridLayout(Panel4);
    card->setContentsMargins(6, 4, 6, 4);
    card->setHorizontalSpacing(4);
    field(card, 0, 0, QStringLiteral("会员卡号："), "Lblhykh", true);
    field(card, 0, 1, QStringLiteral("会员姓名："), "Lblhyname", true);
    field(card, 0, 2, QStringLiteral("会员卡类型："), "Lblhyklx", false);
    field(card, 0, 3, QStringLiteral("会员卡级别："), "Lblhykjb", false);
    // The one caption that is kept: followCardType rewrites it for the kind of card. It is not in
    // m_labels, which holds figures, so labelText looks for it separately.
    Label10 = field(card, 1, 0, QStringLiteral("卡内余额："), "Lblye_or_cs", false);
    Label10->setObjectName(QStringLiteral("Label10"));
    field(card, 1, 1, QStringLiteral("共消费次数："), "Lblxfcs", false);
    field(card, 1, 2, QStringLiteral("累计消费："), "Lblljje", false);
    field(card, 1, 3, QStringLiteral("会员卡状态："), "Lblhykzt", true);
    field(card, 2, 0, QStringLiteral("会员卡积分："), "Lblhykjf", false);
    field(card, 2, 1, QStringLiteral("到期日期："), "Lbldqrq", true);
    rows->addWidget(Panel4);
    QFrame *Panel5 = panelFrame(this, "Panel5");
    auto *personal = new QGridLayout(Panel5);
    personal->setContentsMargins(6, 4, 6, 4);
    personal->setHorizontalSpacing(4);
    field(personal, 0, 0, QStringLiteral("单位职业："), "Lbldwzy", false);
    field(personal, 0, 1, QStringLiteral("会员生日："), "Lblbirthday", false);
    field(personal, 0, 2, QStringLiteral("证件类型："), "Lblzjlx", false);
    field(personal, 0, 3, QStringLiteral("证件号码："), "Lblzjhm", false);
    field(personal, 1, 0, QStringLiteral("联系电话："), "Lblphone", false);
    field(personal, 1, 1, QStringLiteral("手    机："), "Lblmobile", false);
    field(personal, 1, 2, QStringLiteral("其它信息："), "Lblqtxx", false);
    rows->addWidget(Panel5);
    memberArea->addLayout(rows, 1);
    auto *photo = new QVBoxLayout;
    Image1 = new members::MemberPhotoImage(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(110, 110);
    Btnphoto = button(this, "Btnphoto", QStringLiteral("照片放大(&V)"));
    // Until a member with a photo is shown.
    Btnphoto->hide();
    photo->addWidget(Image1);
    photo->addWidget(Btnphoto);
    photo->addStretch(1);
    memberArea->addLayout(photo);
    layout->addLayout(memberArea);

    // Command row.
    QFrame *Panel6 = panelFrame(this, "Panel6");
    auto *commands = new QHBoxLayout(Panel6);
    commands->setContentsMargins(6, 2, 6, 2);
    auto *Label34 = new QLabel(QStringLiteral("会员消费详细列表"), Panel6);
    Label34->setObjectName(QStringLiteral("Label34"));
    Label34->setStyleSheet(QStringLiteral("font-weight: bold"));
    Btnaddxf = button(Panel6, "Btnaddxf", QStringLiteral("增加消费(F2)"));
    QPushButton *Btndhsp = button(Panel6, "Btndhsp", QStringLiteral("积分兑换商品(F4)"));
    commands->addWidget(Label34);
    commands->addStretch(1);
    commands->addWidget(Btnaddxf);
    commands->addWidget(Btndhsp);
    layout->addWidget(Panel6);

    // Bills above, the selected bill's lines below.
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter2"));
    DBGridEh1 = new DBGridEh(splitter);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击修改消费记录，右键弹出高级菜单！"));
    // followCardType finds ysje and xfje in this list by field name and changes their visibility,
    // title and kind. The field xfid is also read by name, to know the selected bill.
    DBGridEh1->setColumns({
        {QStringLiteral("xfid"), QStringLiteral("消费单号"), 120, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("单据合计：")},
        {QStringLiteral("xfrq"), QStringLiteral("消费日期"), 140, ColumnKind::DateTime, FooterKind::Count},
        {QStringLiteral("ysje"), QStringLiteral("应收金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("xfje"), QStringLiteral("实收金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("sdjf"), QStringLiteral("所得积分"), 80, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
        {QStringLiteral("bz"), QStringLiteral("备注"), 200},
    });
    // A view does not own its delegate. The grid deletes this one because it is also passed as the
    // delegate's parent.
    DBGridEh1->setItemDelegate(new BillRowDelegate(DBGridEh1));
    DBGridEh2 = new DBGridEh(splitter);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    // Every column of the lines shows on a screen of 1024 pixels; the name and the memo take what room is left.
    DBGridEh2->setColumns({
        {QStringLiteral("xfid"), QStringLiteral("消费单号"), 115, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("商品合计：")},
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 90, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 120},
        {QStringLiteral("lb_name"), QStringLiteral("商品类别"), 68},
        {QStringLiteral("dj"), QStringLiteral("单价"), 65, ColumnKind::Money},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 45, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 70, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 45, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), 75, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("sdjf"), QStringLiteral("所得积分"), 65, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("mxbz"), QStringLiteral("明细备注"), 68},
    });
    splitter->addWidget(DBGridEh1);
    splitter->addWidget(DBGridEh2);
    // The numbers work as shares, not fixed heights: the splitter scales 300 and 160 to its real
    // height, so the bills start with about 65 percent of it.
    splitter->setSizes({300, 160});
    layout->addWidget(splitter, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // The menu entries run the same methods as the buttons and the main menu, so the checks sit in
    // those methods and hold whichever way a command is started.
    const auto item = [this](const char *name, const QString &caption, void (CounterView::*handler)()) {
        QAction *a = PopupMenu1->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
    };
    item("pop_addxf", QStringLiteral("增加消费"), &CounterView::BtnaddxfClick);
    item("pop_editxf", QStringLiteral("修改消费"), &CounterView::pop_editxfClick);
    item("pop_deletexf", QStringLiteral("删除消费"), &CounterView::pop_deletexfClick);
    item("pop_hyth", QStringLiteral("会员退货"), &CounterView::pop_hythClick);
    item("pop_printxiaopiao", QStringLiteral("打印小票"), &CounterView::pop_printxiaopiaoClick);
    item("pop_dhsp", QStringLiteral("积分兑换"), &CounterView::BtndhspClick);
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this point in the coordinates of its viewport. Mapped from the grid
    // itself, the menu would open too high by the height of the header.
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
    // The index only tells that a row was hit. The edit works on the grid's current row, which the
    // click has already set.
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            pop_editxfClick();
    });
    // Every change of the selected bill reloads its lines.
    connect(DBGridEh1, &DBGridEh::rowsChanged, this, &CounterView::DataSource1DataChange);
    // Moving to another row and refilling the list are separate signals, and both may come for one
    // change; DataSource1DataChange skips a bill it already shows. The connection belongs to the
    // selection model the grid has now, so giving the grid another model later would cut it.
    connect(DBGridEh1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &CounterView::DataSource1DataChange);

    EnterRunsCommand(Edthykh, [this] { EdthykhKeyPress(); });
    connect(Btnliulan, &QPushButton::clicked, this, &CounterView::BtnliulanClick);
    connect(Btnaddmember, &QPushButton::clicked, this, &CounterView::BtnaddmemberClick);
    connect(Btnclear, &QPushButton::clicked, this, &CounterView::BtnclearClick);
    connect(Btnphoto, &QPushButton::clicked, this, &CounterView::BtnphotoClick);
    connect(Btnaddxf, &QPushButton::clicked, this, &CounterView::BtnaddxfClick);
    connect(Btndhsp, &QPushButton::clicked, this, &CounterView::BtndhspClick);
    // Focus given to the view as a whole lands in the lookup box.
    setFocusProxy(Edthykh);
}

// Gives the text of a figure by its object name, exactly as the panel reads. An unknown name gives
// an empty string: value() does not insert a null entry the way operator[] would.
QString CounterView::labelText(const QString &name) const
{
    if (name == QLatin1String("Label10"))
        return Label10->text();
    const QLabel *l = m_labels.value(name);
    return l ? l->text() : QString();
}

// Puts a member on the panel but does not touch the bills: the caller decides whether they are
// opened or closed. It also serves members that were refused, so being shown does not mean being
// accepted.
void CounterView::showMember(const CurrentMember &m)
{
    m_member = m;
    // The two flags tell totalText and balanceText how to write their figures. A freshly loaded
    // member has the total with two decimals and the balance in its shortest form, so a total of
    // 120.5 reads 120.50.
    m_member.totalTwoDecimals = true;
    m_member.balanceTwoDecimals = false;
    m_labels[QStringLiteral("Lblhykh")]->setText(m.hykh);
    m_labels[QStringLiteral("Lblhyname")]->setText(m.hyxm);
    m_labels[QStringLiteral("Lblhyklx")]->setText(m.hyklx);
    m_labels[QStringLiteral("Lblhykjb")]->setText(m.hykjb);
    m_labels[QStringLiteral("Lblhykzt")]->setText(m.hyzt);
    m_labels[QStringLiteral("Lblljje")]->setText(m_member.totalText());
    m_labels[QStringLiteral("Lblxfcs")]->setText(QString::number(m.xfcs));
    m_labels[QStringLiteral("Lblhykjf")]->setText(m.hyjf.toShortest());
    m_labels[QStringLiteral("Lbldqrq")]->setText(m.dqrq);
    m_labels[QStringLiteral("Lbldwzy")]->setText(m.dwzy);
    m_labels[QStringLiteral("Lblbirthday")]->setText(m.birthday);
    m_labels[QStringLiteral("Lblzjlx")]->setText(m.hyzjmc);
    m_labels[QStringLiteral("Lblzjhm")]->setText(m.zjhm);
    m_labels[QStringLiteral("Lblphone")]->setText(m.phone);
    m_labels[QStringLiteral("Lblmobile")]->setText(m.mobile);
    m_labels[QStringLiteral("Lblqtxx")]->setText(m.qtxx);
    m_labels[QStringLiteral("Lblye_or_cs")]->setText(m_member.balanceText());
    // Both calls read m_member, not the parameter, so they have to come after it is set. The
    // columns are then right before the caller opens the bills.
    followCardType();
    showPhoto();
}

// Writes the five labels a sale can change, from m_member, which the caller must have updated
// first. The personal data, the status and the expiry date are left as they are.
void CounterView::showFigures()
{
    // A sale writes every figure in its shortest form.
    m_member.totalTwoDecimals = false;
    m_member.balanceTwoDecimals = false;
    m_labels[QStringLiteral("Lblhykjb")]->setText(m_member.hykjb);
    m_labels[QStringLiteral("Lblye_or_cs")]->setText(m_member.balanceText());
    m_labels[QStringLiteral("Lblljje")]->setText(m_member.totalText());
    m_labels[QStringLiteral("Lblxfcs")]->setText(QString::number(m_member.xfcs));
    m_labels[QStringLiteral("Lblhykjf")]->setText(m_member.hyjf.toShortest());
}

void CounterView::followCardType()
{
    const bool count = m_member.isCountCard();
    // Filled, the caption carries no colon (the one it starts with has one).
    Label10->setText(m_member.balanceCaption());
    // The columns are copied, changed and set back as a whole. Both kinds of card write every
    // property that differs, so going from a count card to a discount card brings the ysje column
    // back and gives xfje its money title and format again.
    QList<GridColumn> columns = DBGridEh1->gridColumns();
    for (GridColumn &c : columns) {
        if (c.field == QLatin1String("ysje"))
            c.visible = !count;
        else if (c.field == QLatin1String("xfje")) {
            c.title = count ? QStringLiteral("消费次数") : QStringLiteral("实收金额");
            // A count card's bills hold uses there, in the money column: a count, not yuan.
            c.kind = count ? ColumnKind::Points : ColumnKind::Money;
        }
    }
    DBGridEh1->setColumns(columns);
}

void CounterView::showPhoto()
{
    const QString folder = members::MemberPhotoFolder(TDM::dataFolder());
    // Without the folder the photo area is left as it is.
    if (!QFileInfo(folder).isDir())
        return;
    const QString path = members::MemberPhotoPath(TDM::dataFolder(), m_member.hykh);
    // Stays null when the member has no photo file or the file cannot be read; only the second
    // case is logged.
    QImage picture;
    if (QFileInfo::exists(path) && !picture.load(path))
        qCWarning(lcCounter) << "member photo not readable:" << path;
    // Set even when null, so that the photo of the member shown before does not stay beside the
    // new one. The enlarge button follows the same test.
    Image1->setPicture(picture);
    Btnphoto->setVisible(!picture.isNull());
}

// Lists the bills of the member in m_member, newest first, so m_member must be set before the
// call. Errors are left to the caller, which wraps the call in shownErrors.
void CounterView::openBills()
{
    // A keyed list: the walk-in card of a busy shop holds hundreds of
    // thousands of bills, and the newest show at once while the rest of the
    // keys arrive beside the window.
    withBusyCursor([this] {
        DBGridEh1->openKeyed(DM->ADOC1(), QStringLiteral("select * from xfxx where hykh=? order by id desc"),
                             QStringLiteral("id"), {m_member.hykh});
    });
    // Called directly and not left to the signals, so that the lines match the new list in every
    // case: for a member without bills this closes the lines of the one before.
    DataSource1DataChange();
}

// Forgetting m_lastBill along with the lists makes the next selected bill load afresh, even if it
// is the same one.
void CounterView::closeLists()
{
    DBGridEh1->close();
    DBGridEh2->close();
    m_lastBill.clear();
}

// Makes the lower grid follow the current bill. It can be called as often as wanted, since a bill
// already shown costs no query; a caller that needs the same bill read again clears m_lastBill
// first.
void CounterView::DataSource1DataChange()
{
    const QString bill = DBGridEh1->isOpen() && DBGridEh1->currentRow() >= 0
                             ? DBGridEh1->currentValue(QStringLiteral("xfid")).toString()
                             : QString();
    if (bill.isEmpty()) {
        DBGridEh2->close();
        m_lastBill.clear();
        return;
    }
    // The number alone is not enough: if the last query failed and left the grid closed, the next
    // call for the same bill tries again.
    if (bill == m_lastBill && DBGridEh2->isOpen())
        return;
    m_lastBill = bill;
    shownErrors([&] {
        withBusyCursor([&] {
            // The left join keeps a line whose category no longer exists in splb; it shows with an
            // empty category instead of dropping out of the list and its sums.
            DBGridEh2->open(DM->ADOC1(),
                            QStringLiteral("select xfsp.*, splb.lb_name from xfsp left join splb on "
                                           "xfsp.lbid=splb.id where xfsp.xfid=? order by xfsp.id"),
                            {bill});
        });
    });
}

void CounterView::takeMember(const CounterLookup &lookup)
{
    // A lookup that found no one leaves the panel, the bills and m_accepted as they were.
    if (!lookup.member)
        return;
    showMember(*lookup.member);
    m_accepted = lookup.accepted();
    if (!m_accepted) {
        // The refused member shows without bills: nothing can be done to a bill of the member shown before.
        closeLists();
        return;
    }
    // An error here is shown, but the member stays on the panel and stays accepted.
    shownErrors([this] { openBills(); });
}

void CounterView::EdthykhKeyPress()
{
    CounterLookup lookup;
    try {
        // A name that matches no one is looked for through every member: that
        // runs beside the window, which keeps painting meanwhile.
        const QString typed = Edthykh->text();
        // The typed text and the time are taken before the search starts, because widgets may be
        // read only in the window's own thread. For the same reason the search uses the connection
        // it is handed and not DM->ADOC1(): a database connection belongs to the thread that
        // opened it.
        const QDateTime now = Clock::now();
        RunBesideWindow(this, [&](const QSqlDatabase &db) { lookup = LookupCounterMember(db, typed, now); });
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // The member is shown before the refusal, so the cashier sees behind the message whom it is
    // about. Focus then returns to the lookup box; without a refusal it goes to the button that
    // starts a sale.
    takeMember(lookup);
    if (lookup.refusal) {
        ShowRefusal(*lookup.refusal);
        Edthykh->setFocus();
        return;
    }
    Btnaddxf->setFocus();
}

// Loads the member first and changes the panel afterwards: an error or a missing row leaves the
// member shown before in place.
void CounterView::walkInMember()
{
    mainWindow().BtnhyxfClick();
    std::optional<CurrentMember> walkIn;
    try {
        walkIn = WalkInCounterMember(DM->ADOC1());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (!walkIn) {
        qCWarning(lcCounter) << "the walk-in member row is missing";
        return;
    }
    // No expiry or status check for the walk-in member.
    showMember(*walkIn);
    m_accepted = true;
    Btnaddxf->setFocus();
    Edthykh->clear();
    shownErrors([this] { openBills(); });
}

void CounterView::BtnclearClick()
{
    Edthykh->clear();
    // Clears the figures only. The balance caption and the bill columns keep the form of the last
    // card until showMember sets them for the next one.
    for (QLabel *l : std::as_const(m_labels))
        l->clear();
    // Emptying the labels would not be enough: the commands work on m_member, and with the old one
    // left there a sale could still be started for a member no longer visible.
    m_member = CurrentMember();
    m_accepted = false;
    Image1->clear();
    Btnphoto->hide();
    closeLists();
    Edthykh->setFocus();
}

void CounterView::BtnliulanClick()
{
    // The browser hands its choice to the same takeMember as the typed lookup, so a refused member
    // shows without bills here too. The callback refers to this view, which is fine as the browser
    // ends before this method returns.
    TfrmMain_hyselect browser(
        [this](const CounterLookup &taken) {
            // The browser's choice replaces what was typed.
            Edthykh->clear();
            takeMember(taken);
        },
        this);
    // Opens the browser just under the lookup box, left edges in line: for a box 24 pixels high
    // its top is 26 pixels below the top of the box.
    const QPoint at = Edthykh->mapToGlobal(QPoint(0, Edthykh->height() + 2));
    browser.move(at);
    runModal(browser);
}

void CounterView::BtnphotoClick()
{
    if (!Image1->hasPicture())
        return;
    members::Tfrmviewmemberphoto w(Image1->picture());
    runModal(w);
}

void CounterView::BtnaddmemberClick()
{
    // Goes through the command registry by name, with an empty key because no member is chosen
    // yet.
    openTarget(QStringLiteral("TfrmMain.BtnaddmemberClick"), {&mainWindow(), QString()});
}

void CounterView::BtnaddxfClick()
{
    mainWindow().BtnhyxfClick();
    try {
        // One check answers both questions: whether the sale may start, and which window it starts
        // in. A refusal also says whether focus belongs in the lookup box.
        const SaleStart start = CheckConsumptionStart(DM->ADOC1(), share::CurrentOperator, m_member, Clock::now());
        if (start.refusal) {
            ShowRefusal(*start.refusal);
            if (start.refusal->field == StartFocus::Lookup)
                Edthykh->setFocus();
            return;
        }
        // Filled by the two branches that sell goods, and empty when their window was left without
        // a sale. The count-card branches leave it empty as well: their result reaches the panel
        // through applyMemberFigures, called by the opener registered for Tfrmhyxf_jck.
        std::optional<ConsumptionBill> sold;
        switch (start.window) {
        case StartWindow::ConsumptionForm: {
            SaleMember member = SaleMemberFromPanel(m_member, LevelDiscount(DM->ADOC1(), m_member.hykjb));
            // The form takes the panel's figures as they read (a sale leaves the total in its shortest form).
            member.ljxf = labelText(QStringLiteral("Lblljje"));
            member.xfcs = labelText(QStringLiteral("Lblxfcs"));
            // The member has one field for two meanings: a stored-value card brings its balance,
            // another card its points.
            member.knye_jf =
                labelText(member.storedValue() ? QStringLiteral("Lblye_or_cs") : QStringLiteral("Lblhykjf"));
            sold = RunSaleForm(member);
            break;
        }
        case StartWindow::StoredValuePassword: {
            Tfrmhyxf_czk_pass dialog(m_member.hykh, m_member.hyxm);
            runModal(dialog);
            sold = dialog.saved();
            break;
        }
        case StartWindow::CountCardForm:
            openTarget(QStringLiteral("Tfrmhyxf_jck"), {&mainWindow(), m_member.hykh});
            break;
        case StartWindow::CountCardPassword: {
            Tfrmhyxf_jck_pass dialog(PasswordFor::CountCardUse, m_member.hykh, m_member.hyxm, &mainWindow());
            runModal(dialog);
            break;
        }
        default:
            break;
        }
        if (sold)
            applySale(*sold);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void CounterView::applySale(const ConsumptionBill &bill)
{
    // The figures the save wrote, after its commit, while the panel still shows that member.
    if (bill.receipt.hykh != m_member.hykh)
        return;
    // The saved values replace the old ones and are not added to them, so the panel ends up with
    // what the database holds even if its figures were out of date.
    m_member.knye_cs = bill.member.knye_cs;
    m_member.hyjf = bill.member.hyjf;
    m_member.ljxf = bill.member.ljxf;
    m_member.xfcs = bill.member.xfcs;
    m_member.hykjb = bill.member.hykjb;
    showFigures();
    // The figures are already on the panel at this point, so a list that cannot be read does not
    // hide the result of the sale, and focus still moves on to the next member.
    shownErrors([this] { openBills(); });
    readyForNextMember();
}

void CounterView::readyForNextMember()
{
    // A booked sale, use or return is done with: what is typed next is the next member.
    Edthykh->setFocus();
    Edthykh->selectAll();
}

void CounterView::pop_hythClick()
{
    mainWindow().BtnhyxfClick();
    try {
        // The check is told whether the panel lists any bills. A closed list, as a refused member
        // has, counts as none.
        const bool billsListed = DBGridEh1->isOpen() && DBGridEh1->rowCount() > 0;
        const SaleStart start =
            CheckReturnStart(DM->ADOC1(), share::CurrentOperator, m_member, billsListed, Clock::now());
        if (start.refusal) {
            ShowRefusal(*start.refusal);
            if (start.refusal->field == StartFocus::Lookup)
                Edthykh->setFocus();
            return;
        }
        // The password dialog is the one used for count cards, told apart by PasswordFor. Neither
        // branch returns a result here: the opener registered for Tfrmhyth passes the saved return
        // to applyMemberFigures.
        if (start.window == StartWindow::ReturnPassword) {
            Tfrmhyxf_jck_pass dialog(PasswordFor::Return, m_member.hykh, m_member.hyxm, &mainWindow());
            runModal(dialog);
        } else if (start.window == StartWindow::ReturnForm) {
            openTarget(QStringLiteral("Tfrmhyth"), {&mainWindow(), m_member.hykh});
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// An empty string stands for no selection. The edit, the deletion and the reprint pass it on as it
// is, and the checks they call deal with it.
QString CounterView::selectedBill() const
{
    // A refused member shows without bills: nothing is selected then.
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0 || DBGridEh1->currentRow() < 0)
        return QString();
    return DBGridEh1->currentValue(QStringLiteral("xfid")).toString();
}

// Brings the panel up to date after a count-card use, a return, an edit or a deletion. The source
// decides which figures are taken over and how they are written; the points are taken in every
// case. The bills are then read again and, if selectBill is given, that bill is made current.
void CounterView::applyMemberFigures(const QString &hykh, const MemberFigures &figures, FiguresFrom from,
                                     const QString &selectBill)
{
    // The figures the operation wrote, after its commit, while the panel still shows that member.
    if (hykh != m_member.hykh)
        return;
    const auto show = [this](const char *label, const QString &text) {
        m_labels[QString::fromLatin1(label)]->setText(text);
    };
    const bool discountCard = m_member.hyklx == members::cardkind::Discount;
    m_member.hyjf = figures.hyjf;
    show("Lblhykjf", m_member.hyjf.toShortest());
    switch (from) {
    // A count-card use changes the remaining uses, the visit count and the level. The total
    // consumption is left alone, in m_member and on the label.
    case FiguresFrom::CountCardUse:
        m_member.knye_cs = figures.knye_cs;
        m_member.xfcs = figures.xfcs;
        m_member.hykjb = figures.hykjb;
        m_member.balanceTwoDecimals = false;
        show("Lblye_or_cs", m_member.balanceText());
        show("Lblxfcs", QString::number(m_member.xfcs));
        show("Lblhykjb", m_member.hykjb);
        break;
    case FiguresFrom::CashReturn:
    case FiguresFrom::CardReturn:
    case FiguresFrom::Deletion: {
        // A return or a deletion writes the total, and the balance it changes, with two decimals.
        const bool balance = from == FiguresFrom::Deletion ? !discountCard : from == FiguresFrom::CardReturn;
        m_member.knye_cs = figures.knye_cs;
        m_member.ljxf = figures.ljxf;
        m_member.xfcs = figures.xfcs;
        m_member.totalTwoDecimals = true;
        show("Lblljje", m_member.totalText());
        show("Lblxfcs", QString::number(m_member.xfcs));
        // The balance label is rewritten for a return to the card and for a deletion on a card
        // that is not a discount card. After a cash return, or a deletion on a discount card, the
        // label stays as it is, though m_member has taken the new value.
        if (balance) {
            m_member.balanceTwoDecimals = true;
            show("Lblye_or_cs", m_member.balanceText());
        }
        break;
    }
    // An edit changes the points alone, and these were written above.
    case FiguresFrom::Edit:
        break;
    }
    shownErrors([&] {
        openBills();
        if (selectBill.isEmpty())
            return;
        // Reopening the list loses the old position, so the bill is looked for by its number. If
        // it is not among the rows, the current row of the new list stays.
        for (int r = 0; r < DBGridEh1->rowCount(); ++r)
            if (DBGridEh1->value(r, QStringLiteral("xfid")).toString() == selectBill) {
                DBGridEh1->setCurrentRow(r);
                // Does nothing when openBills has already loaded this bill's lines, and otherwise
                // loads them.
                DataSource1DataChange();
                break;
            }
    });
    // An edit or a deletion leaves the cashier at the bills.
    if (from == FiguresFrom::CountCardUse || from == FiguresFrom::CashReturn || from == FiguresFrom::CardReturn)
        readyForNextMember();
}

void CounterView::pop_editxfClick()
{
    mainWindow().BtnhyxfClick();
    try {
        const QString xfid = selectedBill();
        if (const std::optional<Refusal<>> refused = CheckBillEditOpen(DM->ADOC1(), share::CurrentOperator, xfid)) {
            ShowRefusal(*refused);
            return;
        }
        // The bill is read from the database and not from the grid's row, so the window starts
        // from its present state. If it no longer exists, the command ends without a message.
        const std::optional<SavedBill> bill = LoadSavedBill(DM->ADOC1(), xfid);
        if (!bill)
            return;
        Tfrmhyxf_sp_edit window(m_member, LevelDiscount(DM->ADOC1(), m_member.hykjb), *bill);
        runModal(window);
        if (const std::optional<RepointResult> &edited = window.saved()) {
            // The bill's lines are read again: their points changed.
            m_lastBill.clear();
            // The card number is the bill's own, so the figures are dropped if the panel shows
            // someone else. Passing the bill number puts the cursor back on the edited bill.
            applyMemberFigures(bill->hykh, edited->member, FiguresFrom::Edit, bill->xfid);
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void CounterView::pop_deletexfClick()
{
    mainWindow().BtnhyxfClick();
    try {
        const QString xfid = selectedBill();
        if (const std::optional<Refusal<>> refused = CheckBillDelete(DM->ADOC1(), share::CurrentOperator, xfid)) {
            ShowRefusal(*refused);
            return;
        }
        if (Msg::question(DeleteBillQuestion) != Msg::Button::Yes)
            return;
        // The bill after the deleted one becomes the selected one (the one
        // before it when the last was deleted), and its lines are shown.
        const int row = DBGridEh1->currentRow();
        // With three bills in rows 0 to 2, deleting row 1 gives row 2 and deleting row 2 gives row
        // 1. A single bill gives -1, and nextBill stays empty.
        const int follower = row + 1 < DBGridEh1->rowCount() ? row + 1 : row - 1;
        // Kept as a bill number, not a row, because the rows shift when the list is read again. It
        // has to be read before the deletion, while the old list is still there.
        const QString nextBill =
            follower >= 0 ? DBGridEh1->value(follower, QStringLiteral("xfid")).toString() : QString();
        const QString hykh = m_member.hykh;
        DeletedBill deleted;
        // If the deletion throws, the line after it is not reached, so panel and list keep showing
        // the bill that still exists.
        withBusyCursor([&] { deleted = DeleteBill(DM->ADOC1(), xfid, share::CurrentOperator); });
        applyMemberFigures(hykh, deleted.member, FiguresFrom::Deletion, nextBill);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void CounterView::pop_printxiaopiaoClick()
{
    // Nothing is applied afterwards, because a reprint changes neither the member's figures nor
    // the bills.
    ReprintCounterBill(selectedBill(), m_member, this);
}

void CounterView::BtndhspClick()
{
    if (!OperatorHasRight(QStringLiteral("hyyw_hyjfdh")))
        return;
    mainWindow().BtnhyxfClick();
    try {
        if (m_member.isEmpty()) {
            Msg::warning(QStringLiteral("没有要兑换商品的会员资料！请检查。"));
            Edthykh->setFocus();
            return;
        }
        // The panel holds a copy from when the member was looked up, so the member table is asked
        // again whether the card still exists.
        const qint64 n =
            scalar(DM->ADOC1(), QStringLiteral("select count(*) from hyxx where hykh=?"), {m_member.hykh}).toLongLong();
        if (n == 0) {
            Msg::warning(QStringLiteral("会员资料库中没有该会员资料，不能进行积分兑换！"), texts::CaptionRemind);
            Edthykh->setFocus();
            return;
        }
        // Expiry and status are tested here although the lookup has its own checks: the walk-in
        // member is put on the panel without them. Both tests use the panel's copy, not a fresh
        // read.
        if (members::MemberCardExpired(m_member.dqrq, Clock::now())) {
            Msg::warning(QStringLiteral("该会员已到期，不能进行积分兑换！"));
            return;
        }
        if (m_member.hyzt != members::cardstatus::Usable) {
            Msg::warning(QStringLiteral("该会员不可用，不能进行积分兑换！"));
            return;
        }
        points::Tfrmjf_to_lp window(points::RedemptionFromMainPanel::Yes, m_member.hykh);
        // The card number is copied because m_member may change while the window is open; the
        // handler compares the two before touching the panel.
        const QString card = m_member.hykh;
        connect(&window, &points::Tfrmjf_to_lp::panelPointsLowered, this, [this, card](Currency spent) {
            // Only while the panel still shows the member the redemption was for.
            if (m_member.hykh != card)
                return;
            // Each signal takes its own amount off the panel's points: from 500, signals of 120
            // and then 80 leave 380 and then 300. The label is rewritten at once, while the
            // redemption window is still open.
            m_member.hyjf -= spent;
            m_labels[QStringLiteral("Lblhykjf")]->setText(m_member.hyjf.toShortest());
        });
        runModal(window);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::counter
