/*
 * Shows the points history of one card in a window whose grid and toolbar come from QueryForm. The
 * constructor only keeps the card number and sets up title, columns and texts; no statement runs
 * there. FormShow builds the SQL with its bind values and opens the grid on it, so a database
 * error is reported when the window is shown, not when it is created.
 */
#include "gui/members/hyjfinfo.h"

#include "core/members/memberaccount.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace zv::members
{

Tfrmhyjfinfo::Tfrmhyjfinfo(const QString &hykh, QWidget *parent) : QueryForm(parent), m_hykh(hykh)
{
    setObjectName(QStringLiteral("Tfrmhyjfinfo"));
    setWindowTitle(QStringLiteral("会员积分变化情况查询"));
    resize(760, 420);

    // Only export, print and close.
    for (const char *name : {"TBtnSearch", "TBtnRefresh"})
        for (QAction *a : ToolBar1->actions())
            if (ToolBar1->widgetForAction(a) == toolButton(QString::fromLatin1(name)))
                a->setVisible(false);

    // The footer is spread over three columns: the caption stands under the time, the row count
    // under the type and the sum under the points.
    setColumns({
        {QStringLiteral("jfid"), QStringLiteral("时间"), 140, ColumnKind::DateTime, FooterKind::Label,
         QStringLiteral("合计：")},
        {QStringLiteral("jflx"), QStringLiteral("积分类型"), 70, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("hykh"), QStringLiteral("会员卡号"), 80},
        {QStringLiteral("hyxm"), QStringLiteral("会员姓名"), 70},
        {QStringLiteral("hyklx"), QStringLiteral("会员卡类型"), 70},
        {QStringLiteral("jf"), QStringLiteral("积分"), 70, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 70},
        {QStringLiteral("remark"), QStringLiteral("说明"), 260},
    });
    setNothingToExport(QStringLiteral("表格内没有要导出的数据！"));
    setExportQuestion(QStringLiteral("确实要导出会员积分变化情况数据到EXCEL文件吗？"));
    setNothingToPrint(QStringLiteral("表格内没有要打印的会员积分变化情况数据！"));
    GridPrintOptions print;
    print.title = QStringLiteral("会员积分变化情况一览表");
    setPrintOptions(print);
}

void Tfrmhyjfinfo::FormShow()
{
    try {
        withBusyCursor([this] {
            // A busy card gathers tens of thousands of rows: they are read as they are shown.
            const criteria::SqlText s = MemberPointsHistory(m_hykh);
            // The grid is keyed by id, which is not among the displayed columns, so the statement
            // has to keep returning it.
            DBGridEh1->openKeyed(DM->ADOC1(), s.sql, QStringLiteral("id"), s.binds);
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::members
