/*
 * Lets the cashier pick gifts for one redemption batch, with the gift list in one grid and the
 * picked lines in the other. ScratchPickerForm supplies the layout and the general flow; this
 * class adapts its widgets to gifts and supplies the statements, the choice, the editing and the
 * final copy. Picked gifts are kept under the batch mark and become redemption lines through
 * copyPickedLines. The member's points given at opening accompany choosing and editing.
 */
#include "gui/points/jf_to_lp_select.h"

#include "core/points/redemption.h"
#include "core/util/criteria.h"
#include "core/util/sql.h"
#include "gui/points/jf_to_lp_select_add.h"
#include "gui/points/jf_to_lp_select_edit.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <iterator>

namespace zv::points
{
namespace
{

// Must stay without a where clause, because the stock filter appends its own to this text.
const QString AllGifts = QStringLiteral("select * from dhsp");

// Builds one condition for each filled box and leaves blank ones out. With " 10 " typed as number
// and "ab" as pinyin code, the parts are one "like" on spid for the trimmed 10 and one on pyjm for
// ab. Typed text travels as a bound value and does not enter the SQL text.
criteria::SqlText giftSearch(const QString &spid, const QString &spmc, const QString &sptm, const QString &pyjm)
{
    QList<criteria::SqlText> parts;
    const auto like = [&parts](const char *column, const QString &typed) {
        const QString t = typed.trimmed();
        // An empty box restricts nothing: gifts with an empty or unset column stay listed.
        if (!t.isEmpty())
            parts << criteria::SqlText{QString::fromLatin1(column) + QStringLiteral(" like ? escape '\\'"),
                                       {criteria::containing(t)}};
    };
    like("spid", spid);
    like("spmc", spmc);
    like("sptm", sptm);
    like("pyjm", pyjm);
    return criteria::compose({AllGifts, QString(), {}, QString()}, criteria::allOf(parts));
}

} // namespace

// The base form creates the widgets, so they are looked up by object name here and then hidden,
// moved or relabelled.
Tfrmjf_to_lp_select::Tfrmjf_to_lp_select(const QString &batch, const QString &hykh, Currency memberPoints,
                                         QWidget *parent)
    : ScratchPickerForm(goods::PickedLineTarget::Receipt, batch,
                        {QStringLiteral("商品选择"), QStringLiteral("确实要删除当前明细商品？"),
                         QStringLiteral("确实要删除所有明细商品？"),
                         QStringLiteral("还没有选择要兑换的商品，请在第一个表格内双击选取！"),
                         QStringLiteral("没有要修改的兑换商品！"), QStringLiteral("表格内所选要兑换的商品是否保存？"),
                         QStringLiteral("条形码"), QStringLiteral("单个积分"),
                         QStringLiteral("没有要删除的明细商品！")},
                        parent),
      m_batch(batch), m_hykh(hykh), m_memberPoints(memberPoints)
{
    setObjectName(QStringLiteral("frmjf_to_lp_select"));
    goodsGrid()->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 160},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 120},
        {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 80, ColumnKind::Integer},
        {QStringLiteral("dhjf"), QStringLiteral("兑换积分"), 80, ColumnKind::Integer},
        {QStringLiteral("bz"), QStringLiteral("备注"), 180},
    });
    // In the picked lines the fields jhj and zje carry points: those of a single gift and those of
    // the whole line.
    pickedGrid()->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 160},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 120},
        {QStringLiteral("jhj"), QStringLiteral("单个积分"), 80, ColumnKind::Points},
        {QStringLiteral("sl"), QStringLiteral("兑换数量"), 80, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zje"), QStringLiteral("兑换总积分"), 100, ColumnKind::Points, FooterKind::Sum},
    });
    // A gift has no category or size.
    for (const char *name : {"Label3", "Cmbsplb", "Label4", "Edtspgg"})
        if (auto *w = findChild<QWidget *>(QString::fromLatin1(name)))
            w->hide();
    // The gift's number comes first in the search row, then its name.
    if (auto *row = findChild<QGridLayout *>(QStringLiteral("PanelLayout"))) {
        // Labels and boxes alternate, and the index in this array is the new column: number label
        // 0, number box 1, name label 2, name box 3.
        QWidget *const moved[] = {
            findChild<QWidget *>(QStringLiteral("Label2")), findChild<QWidget *>(QStringLiteral("Edtspid")),
            findChild<QWidget *>(QStringLiteral("Label1")), findChild<QWidget *>(QStringLiteral("Edtspmc"))};
        // The row is rearranged only if all four widgets exist; otherwise it keeps the base form's
        // order.
        if (std::all_of(std::begin(moved), std::end(moved), [](QWidget *w) { return w != nullptr; })) {
            // All four leave the layout before the first returns, so no cell holds two of them
            // along the way.
            for (QWidget *w : moved)
                row->removeWidget(w);
            for (int column = 0; column < 4; ++column)
                row->addWidget(moved[column], 0, column);
            QWidget::setTabOrder(moved[1], moved[3]);
            // The category box is hidden, but it still links the name box to the rest of the tab
            // order; Qt skips hidden widgets when tabbing.
            QWidget::setTabOrder(moved[3], findChild<QWidget *>(QStringLiteral("Cmbsplb")));
        }
    }
    // CheckBox1 and the boxes below are used without a null test, so the base form must provide
    // them under these names.
    CheckBox1 = findChild<QCheckBox *>(QStringLiteral("CheckBox1"));
    for (const char *name : {"Edtspid", "Edtspmc", "Edtbarcode", "Edtpyjm"})
        m_boxes << findChild<QLineEdit *>(QString::fromLatin1(name));
    CheckBox1->setText(QStringLiteral("只显示库存大于0的商品"));
    CheckBox1->show();
    // Qt does not support exceptions passing through a signal's delivery, so a failing query is
    // caught and shown here.
    connect(CheckBox1, &QCheckBox::toggled, this, [this] {
        try {
            CheckBox1Click();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    });
}

Tfrmjf_to_lp_select::~Tfrmjf_to_lp_select() = default;

void Tfrmjf_to_lp_select::FormShow()
{
    showAll();
    // Gifts left picked by a picker that did not close normally show as picked.
    reloadPicked();
}

criteria::SqlText Tfrmjf_to_lp_select::allStatement()
{
    return {AllGifts, {}};
}

// The barcode criterion of the general picker searches the gift column sptm.
criteria::SqlText Tfrmjf_to_lp_select::searchStatement(const goods::PickerCriteria &c)
{
    return giftSearch(c.spid, c.spmc, c.barcode, c.pyjm);
}

void Tfrmjf_to_lp_select::showAll()
{
    {
        // Unchecking would otherwise emit toggled and open the whole list a second time through
        // CheckBox1Click. The inner scope ends the blocking before the list is opened.
        const QSignalBlocker block(CheckBox1);
        CheckBox1->setChecked(false);
    }
    openGoods(allStatement());
}

// Starts from all gifts in both states, so toggling the box replaces an earlier search result. A
// gift whose stock is zero, negative or unset does not meet kcsl>0.
void Tfrmjf_to_lp_select::CheckBox1Click()
{
    if (CheckBox1->isChecked())
        openGoods({AllGifts + QStringLiteral(" where kcsl>0"), {}});
    else
        openGoods(allStatement());
}

// Blanks count as empty. Without this test a search with nothing typed would carry no condition
// and list all gifts.
void Tfrmjf_to_lp_select::BtnsearchClick()
{
    const goods::PickerCriteria c = criteria();
    if (c.spid.trimmed().isEmpty() && c.spmc.trimmed().isEmpty() && c.barcode.trimmed().isEmpty() &&
        c.pyjm.trimmed().isEmpty()) {
        Msg::information(QStringLiteral("请填写查询条件！"));
        return;
    }
    // The stock box is left as it is: a search lists gifts of any stock.
    openGoods(searchStatement(c));
}

// Empties the boxes only; the gifts listed stay until the next search or toggle.
void Tfrmjf_to_lp_select::BtnclearClick()
{
    for (QLineEdit *box : std::as_const(m_boxes))
        box->clear();
}

void Tfrmjf_to_lp_select::chooseGoods()
{
    DBGridEh *grid = goodsGrid();
    if (grid->rowCount() == 0 || grid->currentRow() < 0) {
        Msg::information(QStringLiteral("表格内没有要选择的兑换商品！"));
        return;
    }
    // The choice comes back either with a refusal, shown instead of the dialog, or with a draft
    // that prefills the dialog.
    const GiftChoice choice =
        ChooseGift(DM->ADOC1(), grid->currentValue(QStringLiteral("spid")).toString(), m_batch, m_memberPoints);
    if (choice.refusal) {
        ShowRefusal(*choice.refusal);
        return;
    }
    Tfrmjf_to_lp_select_add dialog(choice.draft, this);
    runModal(dialog);
    // The picked lines are read again only if the dialog wrote one, and its ID makes that line
    // current.
    if (dialog.written())
        reloadPicked(dialog.lineId());
}

// Only the ID of the given line is used; the draft is read again from the database under this
// batch.
void Tfrmjf_to_lp_select::editPickedLine(const goods::PurchaseLine &line)
{
    const GiftLineDraft draft = EditPickedGiftDraft(DM->ADOC1(), line.id, m_batch, m_memberPoints);
    Tfrmjf_to_lp_select_edit dialog(EditPendingGiftLine::No, draft, m_batch, m_memberPoints, this);
    runModal(dialog);
}

// The copies take the member's card and the same batch mark that grouped the picked gifts, which
// is how the redemption window finds them when it reloads its lines.
int Tfrmjf_to_lp_select::copyPickedLines()
{
    return CopyChosenGifts(DM->ADOC1(), m_batch, m_hykh);
}

} // namespace zv::points
