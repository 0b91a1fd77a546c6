/*
 * Runs the goods lookup of a form that keeps pending lines: the list follows the search text, and
 * the chosen row becomes a line of one unit in the host's bill. The host is reached through
 * PendingLinesForm alone, which supplies the key, discount and points standard and is told of the
 * new line. A derived lookup can replace the query and the addition by overriding openList and
 * addChosen, while the checks, messages and closing stay here. OpenSaleGoodsList stands apart from
 * the class so that another window can fill its own grid with the same goods.
 */
#include "gui/counter/hyxf_spinfo.h"

#include "core/counter/saleline.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/counter/pendinglinesform.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "gui/counter/formkeys.h"
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

// The statement carries its values apart from the SQL text, and both go to the grid together; the
// typed text is handed to SaleGoodsStatement and not joined to the SQL here.
void OpenSaleGoodsList(DBGridEh *grid, const QString &text, bool inStockOnly)
{
    const Statement s = SaleGoodsStatement(text, inStockOnly);
    grid->open(DM->ADOC1(), s.sql, s.values);
}

Tfrmhyxf_spinfo::Tfrmhyxf_spinfo(PendingLinesForm &host, QWidget *parent)
    : TForm(parent, Qt::Dialog | Qt::FramelessWindowHint), m_host(host)
{
    setObjectName(QStringLiteral("frmhyxf_spinfo"));
    // A frameless window has no border of its own. The selector is the object name set above, so
    // the border is drawn around the window and not around its child widgets; renaming the object
    // would lose it.
    setStyleSheet(QStringLiteral("#frmhyxf_spinfo { border: 1px solid gray; }"));
    resize(600, 380);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    Edtsearch = new QLineEdit(this);
    Edtsearch->setObjectName(QStringLiteral("Edtsearch"));
    Edtsearch->setToolTip(QStringLiteral("输入商品编号、条码、商品名称、拼音简码等信息查找商品"));
    Edtsearch->setPlaceholderText(Edtsearch->toolTip());
    layout->addWidget(Edtsearch);
    DBGridEh1 = new DBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 110, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("会员合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 180, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("sj"), QStringLiteral("单价"), 80, ColumnKind::Money},
        {QStringLiteral("rksl"), QStringLiteral("库存数量"), 70, ColumnKind::Integer},
        {QStringLiteral("zdsj"), QStringLiteral("最低售价"), 80, ColumnKind::Money},
    });
    layout->addWidget(DBGridEh1, 1);
    auto *buttons = new QHBoxLayout;
    auto *BtnOk = new QPushButton(QStringLiteral("确定(F5)"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter in the search box
    // could then press it.
    BtnOk->setAutoDefault(false);
    auto *BtnCancel = new QPushButton(QStringLiteral("取消(F4)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(Edtsearch, &QLineEdit::textChanged, this, &Tfrmhyxf_spinfo::EdtsearchChange);
    // The cashier types, moves to the goods wanted and takes it without leaving the search box.
    PickFromSearchBox(Edtsearch, DBGridEh1, [this] { BtnOkClick(); });
    connect(BtnOk, &QPushButton::clicked, this, &Tfrmhyxf_spinfo::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtnOkClick();
    });
    InstallFormKeys(this, {{Qt::Key_F5, [this] { BtnOkClick(); }}}, Qt::Key_F4);
    Edtsearch->setFocus();
}

// Fills the list for whatever the search box holds, through the virtual openList. In the
// constructor that call would not reach an override in a derived lookup; once the window is shown
// it does.
void Tfrmhyxf_spinfo::FormShow()
{
    EdtsearchChange();
}

void Tfrmhyxf_spinfo::EdtsearchChange()
{
    try {
        openList(Edtsearch->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxf_spinfo::openList(const QString &text)
{
    OpenSaleGoodsList(DBGridEh1, text);
}

// Adds a quantity of 1. The host is asked at this moment, so the line takes the key, discount and
// points standard as they are now.
AddLineResult Tfrmhyxf_spinfo::addChosen(const QString &spid)
{
    return AddPickedLine(DM->ADOC1(), m_host.key(), spid, 1, m_host.lineDiscount(), m_host.standardText());
}

// Closes the lookup after a successful addition and in no other case: with no row selected, after
// a refusal or after an exception the method returns before accept(), and the cashier can choose
// again.
void Tfrmhyxf_spinfo::BtnOkClick()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0 || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("没有商品信息，无法选择！"), texts::CaptionRemind);
        return;
    }
    try {
        AddLineResult added;
        withBusyCursor([&] { added = addChosen(DBGridEh1->currentValue(QStringLiteral("spid")).toString()); });
        if (added.refusal) {
            ShowRefusal(*added.refusal);
            return;
        }
        // Passing the new line's id lets the host make that line the current one in its list.
        m_host.linesChanged(added.id);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv::counter
