/*
 * Lets the cashier pick goods for one bill from two lists: a row is chosen on the left, a quantity
 * typed, and the addition is stored at once under the host's key. The right list is read back from
 * those stored lines, so after an addition it also shows lines entered before the dialog opened.
 * As additions are stored immediately, saving just sets a flag and closes, while leaving without
 * it makes done() delete the lines whose ids were gathered in m_added. The key, the discount and
 * the points standard are asked of the host at each addition.
 */
#include "gui/counter/hyxf_sp_select.h"

#include "core/counter/saleline.h"
#include "core/util/logging.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "gui/counter/billform.h"
#include "gui/counter/hyxf.h"
#include "gui/counter/hyxf_spinfo.h"
#include "gui/counter/listwidth.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "gui/counter/formkeys.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

// Builds the window and then wires it. The handlers work on the grids' current rows rather than on
// a clicked index, so a button, a double click and a key can share one handler. No list is opened
// here: the goods come in FormShow, and the chosen lines are first read after an addition.
Tfrmhyxf_sp_select::Tfrmhyxf_sp_select(Tfrmhyxf &host, QWidget *parent) : TForm(parent), m_host(host)
{
    setObjectName(QStringLiteral("frmhyxf_sp_select"));
    setWindowTitle(QStringLiteral("选择消费商品"));
    resize(1000, 560);
    auto *layout = new QVBoxLayout(this);
    auto *groups = new QHBoxLayout;
    auto *left = new QGroupBox(QStringLiteral("消费项目"), this);
    left->setObjectName(QStringLiteral("GroupBox1"));
    auto *ll = new QVBoxLayout(left);
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("商品编号/条码/名称/拼音简码"), left));
    Edtsearch = new QLineEdit(left);
    Edtsearch->setObjectName(QStringLiteral("Edtsearch"));
    search->addWidget(Edtsearch, 1);
    ll->addLayout(search);
    CheckBox2 = new QCheckBox(QStringLiteral("显示库存大于0商品"), left);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    ll->addWidget(CheckBox2);
    DBGridEh1 = new DBGridEh(left);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("会员合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("sj"), QStringLiteral("单价"), 70, ColumnKind::Money},
        {QStringLiteral("rksl"), QStringLiteral("库存数量"), 64, ColumnKind::Integer},
        {QStringLiteral("zdsj"), QStringLiteral("最低售价"), 70, ColumnKind::Money},
    });
    // Measured after setColumns, because the width depends on the columns the grid has at this
    // moment.
    DBGridEh1->setMinimumWidth(WidthShowingEveryColumn(DBGridEh1));
    ll->addWidget(DBGridEh1, 1);
    auto *qty = new QHBoxLayout;
    qty->addWidget(new QLabel(QStringLiteral("消费数量："), left));
    Edtxfsl = new QLineEdit(left);
    Edtxfsl->setObjectName(QStringLiteral("Edtxfsl"));
    Edtxfsl->setMaximumWidth(100);
    IntegerKeyFilter(Edtxfsl);
    qty->addWidget(Edtxfsl);
    QPushButton *Btnadd = NewFormButton(left, "Btnadd", QStringLiteral("增加商品(F3)"));
    qty->addWidget(Btnadd);
    qty->addStretch(1);
    ll->addLayout(qty);
    groups->addWidget(left, 1);

    auto *right = new QGroupBox(QStringLiteral("已选商品"), this);
    right->setObjectName(QStringLiteral("GroupBox2"));
    auto *rl = new QVBoxLayout(right);
    DBGridEh2 = new DBGridEh(right);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns({
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 130, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("dj"), QStringLiteral("单价"), 64, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 50, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zk"), QStringLiteral("折扣率"), 56, ColumnKind::Points},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), 80, ColumnKind::Money, FooterKind::Sum},
    });
    // The chosen lines keep room for every column, the line total and its sum the
    // last of them; the goods list takes the rest of the window.
    DBGridEh2->setMinimumWidth(WidthShowingEveryColumn(DBGridEh2));
    rl->addWidget(DBGridEh2, 1);
    groups->addWidget(right, 0);
    layout->addLayout(groups, 1);

    auto *buttons = new QHBoxLayout;
    QPushButton *Btndelete = NewFormButton(this, "Btndelete", QStringLiteral("删除(Del)"));
    QPushButton *BtnSave = NewFormButton(this, "BtnSave", QStringLiteral("保存(F5)"));
    QPushButton *BtnExit = NewFormButton(this, "BtnExit", QStringLiteral("返回(F4)"));
    buttons->addStretch(1);
    buttons->addWidget(Btndelete);
    buttons->addWidget(BtnSave);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons);

    connect(Edtsearch, &QLineEdit::textChanged, this, &Tfrmhyxf_sp_select::EdtsearchChange);
    // The arrows typed in the search box move the goods list; F3 adds its selected row.
    PickFromSearchBox(Edtsearch, DBGridEh1);
    // clicked comes from the user's own click; a setChecked in code would not reload the list.
    connect(CheckBox2, &QCheckBox::clicked, this, &Tfrmhyxf_sp_select::CheckBox2Click);
    connect(Btnadd, &QPushButton::clicked, this, &Tfrmhyxf_sp_select::BtnaddClick);
    connect(Btndelete, &QPushButton::clicked, this, &Tfrmhyxf_sp_select::BtndeleteClick);
    connect(BtnSave, &QPushButton::clicked, this, &Tfrmhyxf_sp_select::BtnSaveClick);
    // reject() reaches done() with m_saved still false, which is what takes the additions back.
    connect(BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, &Tfrmhyxf_sp_select::BtnaddClick);
    connect(DBGridEh2, &QAbstractItemView::doubleClicked, this, &Tfrmhyxf_sp_select::BtndeleteClick);
    InstallFormKeys(this,
                    {{Qt::Key_F3, [this] { BtnaddClick(); }},
                     {Qt::Key_F5, [this] { BtnSaveClick(); }},
                     {Qt::Key_Delete, [this] { BtndeleteClick(); }}},
                    Qt::Key_F4);
    Edtxfsl->setText(QStringLiteral("1"));
}

Tfrmhyxf_sp_select::~Tfrmhyxf_sp_select() = default;

// Begins a new round of additions. Without the reset, an m_saved left true by an earlier save
// would make done() keep lines the cashier then abandons.
void Tfrmhyxf_sp_select::FormShow()
{
    m_saved = false;
    m_added.clear();
    Edtxfsl->setText(QStringLiteral("1"));
    try {
        withBusyCursor([this] { OpenSaleGoodsList(DBGridEh1, QString()); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    Edtsearch->setFocus();
}

// Runs the query again for every change of the text. The in-stock argument stays at its default of
// false, so a ticked box does not narrow a search.
void Tfrmhyxf_sp_select::EdtsearchChange()
{
    try {
        OpenSaleGoodsList(DBGridEh1, Edtsearch->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxf_sp_select::CheckBox2Click()
{
    try {
        // The box and the search each replace the list: neither keeps the other's filter.
        OpenSaleGoodsList(DBGridEh1, QString(), CheckBox2->isChecked());
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Checks the quantity, then the list, then asks AddPickedLine, which gives back either a refusal
// or the id of the new line. The dialog stays open in both cases and the typed quantity stays in
// its box, ready for the next goods item.
void Tfrmhyxf_sp_select::BtnaddClick()
{
    const QString qtyText = Edtxfsl->text().trimmed();
    if (qtyText.isEmpty()) {
        Msg::information(QStringLiteral("消费数量不能为空！"), texts::CaptionRemind);
        Edtxfsl->setFocus();
        return;
    }
    // The quantity is checked before the list: a 0 is refused even with nothing listed.
    bool whole = false;
    // toLongLong gives 0 for a typed 0 and also for text it cannot read; whole tells the two
    // apart, so "0" and "00" get this message.
    if (qtyText.toLongLong(&whole) == 0 && whole) {
        Msg::information(QStringLiteral("消费数量不能为0！"), texts::CaptionRemind);
        Edtxfsl->setFocus();
        return;
    }
    // A negative current row means that no row is selected, and the goods number below is taken
    // from the current row.
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0 || DBGridEh1->currentRow() < 0) {
        Msg::information(QStringLiteral("没有消费商品信息，无法选择！"), texts::CaptionRemind);
        return;
    }
    try {
        // Declared outside the lambda and filled by reference, so that the busy cursor covers the
        // addition and not the message that may follow.
        AddLineResult added;
        withBusyCursor([&] {
            added = AddPickedLine(DM->ADOC1(), m_host.key(), DBGridEh1->currentValue(QStringLiteral("spid")).toString(),
                                  qtyText.toLongLong(), m_host.member().zk, m_host.standardText());
        });
        // The caption decides where the cursor goes: a refusal captioned as a reminder returns it
        // to the quantity box, any other leaves the focus alone.
        if (added.refusal) {
            ShowRefusal(*added.refusal);
            if (added.refusal->caption == texts::CaptionRemind)
                Edtxfsl->setFocus();
            return;
        }
        // Recorded before the two refreshes: should one of them throw, the line is already stored
        // and done() needs its id to take it back.
        m_added.insert(added.id);
        m_host.linesChanged();
        reloadChosen(added.id);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Reads the bill's lines again and chooses the row to stand on. With currentId 0, as after a
// deletion, the old row index is kept within the new count: with three lines and the last one (row
// 2) deleted, qBound(0, 2, 1) gives row 1; with row 0 deleted, the index stays 0 and now means the
// line that followed. With a line's id, the loop replaces that index by the row holding the id.
void Tfrmhyxf_sp_select::reloadChosen(qint64 currentId)
{
    // The line just added is the one Del takes back: it becomes current and
    // shows; after a deletion the cursor stays where it was.
    const int row = DBGridEh2->currentRow();
    // The bill's own lines: other bills and workstations are no business of this browser.
    DBGridEh2->open(DM->ADOC1(), QStringLiteral("select * from tempxfsp where xfid_bak=? order by id"), {m_host.key()});
    // An empty list has no row to select, and qBound would be given an upper limit of -1, below
    // its lower limit of 0.
    const int rows = DBGridEh2->rowCount();
    if (rows == 0)
        return;
    int target = qBound(0, row, rows - 1);
    if (currentId != 0)
        for (int r = 0; r < rows; ++r)
            if (DBGridEh2->value(r, QStringLiteral("id")).toLongLong() == currentId)
                target = r;
    DBGridEh2->setCurrentRow(target);
}

void Tfrmhyxf_sp_select::BtndeleteClick()
{
    if (!DBGridEh2->isOpen() || DBGridEh2->rowCount() == 0 || DBGridEh2->currentRow() < 0) {
        Msg::information(QStringLiteral("表格内没有要删除的已选商品！"));
        return;
    }
    try {
        const qint64 id = DBGridEh2->currentValue(QStringLiteral("id")).toLongLong();
        DeletePendingLine(DM->ADOC1(), m_host.key(), id);
        // A deleted line must leave the set too, or done() would try to delete it a second time.
        // For a line entered before the dialog opened the id is not in the set, and remove does
        // nothing.
        m_added.remove(id);
        reloadChosen();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmhyxf_sp_select::BtnSaveClick()
{
    // Set before accept(), which runs done() at once; in the other order done() would still read
    // false and delete what is being saved.
    m_saved = true;
    accept();
}

// accept() and reject() both end here, so the additions are taken back in one place whichever
// button or key closes the dialog. A failed deletion is reported and the closing goes on.
void Tfrmhyxf_sp_select::done(int result)
{
    if (!m_saved && !m_added.isEmpty()) {
        // Only what this browser added goes back; the lines entered before it stay.
        try {
            // The deletions share one transaction, and commit() is reached after the last of them;
            // an exception skips it and goes to the message.
            Transaction t(DM->ADOC1());
            for (const qint64 id : std::as_const(m_added))
                DeletePendingLine(DM->ADOC1(), m_host.key(), id);
            t.commit();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
    // Emptied so that a further call finds nothing to take back. The grid is closed with it;
    // reloadChosen opens it again after the next addition.
    m_added.clear();
    DBGridEh2->close();
    TForm::done(result);
}

} // namespace zv::counter
