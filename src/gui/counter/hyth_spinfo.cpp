/*
 * Fits the sale's goods lookup and line editor to a member's return. The lookup fills its grid
 * from the return's goods query and adds the chosen goods under the host form's pending key. The
 * editor replaces the rules for leaving a box and for saving, while its base class still decides
 * when they run and shows the refusal they give.
 */
#include "gui/counter/hyth_spinfo.h"

#include "core/counter/memberreturn.h"
#include "gui/counter/hyth.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

namespace zv::counter
{

Tfrmhyth_spinfo::Tfrmhyth_spinfo(Tfrmhyth &host, QWidget *parent) : Tfrmhyxf_spinfo(host, parent)
{
    setObjectName(QStringLiteral("frmhyth_spinfo"));
    setStyleSheet(QStringLiteral("#frmhyth_spinfo { border: 1px solid gray; }"));
    grid()->setColumns({
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 110, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("会员合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 220, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("sj"), QStringLiteral("单价"), 90, ColumnKind::Money},
        {QStringLiteral("rksl"), QStringLiteral("库存数量"), 80, ColumnKind::Integer},
    });
}

void Tfrmhyth_spinfo::openList(const QString &text)
{
    const Statement s = ReturnGoodsStatement(text);
    grid()->open(DM->ADOC1(), s.sql, s.values);
}

AddLineResult Tfrmhyth_spinfo::addChosen(const QString &spid)
{
    return AddPickedReturnLine(DM->ADOC1(), host().key(), spid, host().lineDiscount(), host().standardText());
}

// The price is read from the line once, at opening. A line opened at 10.00, lowered to 8 and then
// raised to 9 is still measured against 10.00.
Tfrmhyth_edit::Tfrmhyth_edit(Tfrmhyth &host, const QSqlRecord &line, QWidget *parent)
    : Tfrmhyxf_edit(host, line, parent), m_openingPrice(Currency::fromDb(line.value(QStringLiteral("dj"))))
{
    setObjectName(QStringLiteral("frmhyth_edit"));
    setWindowTitle(QStringLiteral("修改退货商品信息"));
    // Works here because the base constructor has already built the labels it hides.
    hideLowestPrice();
}

EditorExit Tfrmhyth_edit::exitField(EditorField field, const EditorValues &values)
{
    const ReturnEditorExit exit = LeaveReturnEditorField(field, values, m_openingPrice);
    // A price below the sale's is only pointed out; the price typed stands.
    if (!exit.refusal && exit.notice)
        ShowRefusal(*exit.notice);
    // With a refusal the notice is skipped, so the operator sees one message, and leave() ignores
    // the values.
    return {exit.refusal, exit.values};
}

EditorSave Tfrmhyth_edit::saveLine(const EditorValues &values)
{
    return SaveLineEdit(DM->ADOC1(), host().key(), lineId(), values, host().standardText(), ReturnLineEditor);
}

} // namespace zv::counter
