/*
 * Lists members that match the typed text and hands the chosen one to the counter. Each change of
 * the text runs a new query, read in pages by id, and the grid shows the result. Button, F5,
 * double click and a pick from the search box all end in BtnSaveClick, which takes the member by
 * card number and passes the outcome to the callback m_take. The dialog accepts only when the
 * member was not refused.
 */
#include "gui/counter/hyselect.h"

#include "core/util/clock.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/members/membergrid.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "gui/counter/formkeys.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

namespace
{

// The browser's statement with the members' ids in front, so that a list of
// a million members is read a page at a time by its keys.
Statement keyedBrowserStatement(const QString &text)
{
    Statement s = CounterBrowserStatement(text);
    // Swaps by position, not by search: the first 7 characters go, so "select a from b" becomes
    // "select id,a from b". The statement must therefore begin with "select" and a single space.
    s.sql.replace(0, QStringLiteral("select ").size(), QStringLiteral("select id,"));
    return s;
}

} // namespace

TfrmMain_hyselect::TfrmMain_hyselect(Take take, QWidget *parent)
    : TForm(parent, Qt::Dialog | Qt::FramelessWindowHint), m_take(std::move(take))
{
    setObjectName(QStringLiteral("frmMain_hyselect"));
    // The selector names this form alone, so the border doesn't spread to the child widgets.
    setStyleSheet(QStringLiteral("#frmMain_hyselect { border: 1px solid gray; }"));
    resize(640, 420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    DBGridEh1 = new DBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setToolTip(QStringLiteral("双击会员所在栏进行选取！"));
    DBGridEh1->setColumns({
        {QStringLiteral("hykh"), QStringLiteral("会员卡号"), 110, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("会员合计：")},
        {QStringLiteral("hyxm"), QStringLiteral("姓名"), 110, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("hyxb"), QStringLiteral("性别"), 50},
        {QStringLiteral("hyklx"), QStringLiteral("会员卡类型"), 90},
        {QStringLiteral("hykjb"), QStringLiteral("会员卡级别"), 90},
        {QStringLiteral("hyzt"), QStringLiteral("会员状态"), 80},
    });
    // Red rows: not usable or expired.
    members::DrawMemberRow(DBGridEh1);
    layout->addWidget(DBGridEh1, 1);
    auto *bottom = new QHBoxLayout;
    auto *Label1 = new QLabel(QStringLiteral("查找会员："), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Edtsearch = new QLineEdit(this);
    Edtsearch->setObjectName(QStringLiteral("Edtsearch"));
    Edtsearch->setToolTip(QStringLiteral("输入会员卡号、姓名、拼音简码、性别、手机等信息查找会员"));
    auto *BtnSave = new QPushButton(QStringLiteral("确定(F5)"), this);
    BtnSave->setObjectName(QStringLiteral("BtnSave"));
    // Buttons in a QDialog are auto-default, and Enter in the search box would click one of them
    // besides picking.
    BtnSave->setAutoDefault(false);
    auto *BtnExit = new QPushButton(QStringLiteral("取消(F4)"), this);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAutoDefault(false);
    bottom->addWidget(Label1);
    bottom->addWidget(Edtsearch, 1);
    bottom->addWidget(BtnSave);
    bottom->addWidget(BtnExit);
    layout->addLayout(bottom);

    // The cashier types and picks without leaving the search box.
    connect(Edtsearch, &QLineEdit::textChanged, this, &TfrmMain_hyselect::EdtsearchChange);
    PickFromSearchBox(Edtsearch, DBGridEh1, [this] { BtnSaveClick(); });
    connect(BtnSave, &QPushButton::clicked, this, &TfrmMain_hyselect::BtnSaveClick);
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtnSaveClick();
    });
    InstallFormKeys(this, {{Qt::Key_F5, [this] { BtnSaveClick(); }}}, Qt::Key_F4);
    Edtsearch->setFocus();
}

void TfrmMain_hyselect::FormShow()
{
    // Runs the search once with the box as it stands, so the list is filled before anything is
    // typed.
    EdtsearchChange();
}

void TfrmMain_hyselect::EdtsearchChange()
{
    try {
        const Statement s = keyedBrowserStatement(Edtsearch->text());
        // The key column named here must be the one keyedBrowserStatement puts in front.
        withBusyCursor([&] { DBGridEh1->openKeyed(DM->ADOC1(), s.sql, QStringLiteral("id"), s.values); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void TfrmMain_hyselect::BtnSaveClick()
{
    // Covers a list that never opened, for example after a failed query, a search without matches,
    // and a list with no current row.
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0 || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("没有会员信息，无法选择！"), texts::CaptionRemind);
        return;
    }
    CounterLookup taken;
    try {
        // Only the card number comes from the row; the member is taken anew by that number, at the
        // present time.
        taken =
            TakeBrowserMember(DM->ADOC1(), DBGridEh1->currentValue(QStringLiteral("hykh")).toString(), Clock::now());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // Runs before the refusal is shown, so the panel already has the member while the cashier
    // reads the reason. The call stands outside the try block, and the form needs a callable
    // m_take.
    m_take(taken);
    if (taken.refusal) {
        // A refused member stays in the panel; the browser stays for another choice.
        ShowRefusal(*taken.refusal);
        return;
    }
    accept();
}

} // namespace zv::counter
