/*
 * Registers the menu commands of shift statistics, bookkeeping and the statistical queries, each
 * as a description paired with the function that opens its window. Entries whose window class is
 * included here pass open<...>, the others pass nullptr. registerQueryOpeners runs once all of
 * them are registered.
 */
#include "gui/reports/commands.h"

#include "gui/reports/jbtj.h"
#include "gui/reports/querycommands.h"
#include "gui/reports/shouru_zhichu.h"
#include "gui/reports/shouru_zhichu_info.h"
#include "gui/reports/szlx_set.h"
#include "gui/reports/zhtj.h"
#include "gui/util/commandregistry.h"

namespace zv::reports
{

// The entries of the main window's menus whose windows this subsystem owns.
// Their places in the menus and on the toolbar are the frame's (app/main.cpp).
// An opener stays nullptr until its window is built: the command still checks
// its right. Wiring a window is its opener here, e.g. open<Tfrmhyjb_set>,
// or a lambda that creates the window with what the menu opens it for.
void registerCommands()
{
    // 系统管理(&S) / 交班管理(&Y)
    registerCommand(menuCommand("Menu_system_jbgl_tongji", QStringLiteral("交班统计(&J)"), QStringLiteral("xtgl_jbtj"),
                                QStringLiteral("Tfrmjbtj")),
                    open<Tfrmjbtj>);

    // 财务管理(&C)
    registerCommand(menuCommand("Menu_Bill_szlx", QStringLiteral("收支类型(&L)"), QStringLiteral("cwgl_szlx"),
                                QStringLiteral("Tfrmszlx_set")),
                    open<Tfrmszlx_set>);
    // open<...> is passed, not called: start-up creates no window, and one is built only when the
    // command runs. This menu name is also the beginning of the next one, so a search for it finds
    // both.
    registerCommand(menuCommand("Menu_Bill_qtshouru_zhichu", QStringLiteral("其它收入/支出(&Q)"),
                                QStringLiteral("cwgl_qtsr_zc"), QStringLiteral("Tfrmshouru_zhichu")),
                    open<Tfrmshouru_zhichu>);
    // The query has its own key, cwgl_qtsr_zc_search, and does not share cwgl_qtsr_zc with the
    // entry window above.
    registerCommand(menuCommand("Menu_Bill_qtshouru_zhichu_info", QStringLiteral("其它收入/支出查询(&C)"),
                                QStringLiteral("cwgl_qtsr_zc_search"), QStringLiteral("Tfrmshouru_zhichu_info")),
                    open<Tfrmshouru_zhichu_info>);

    // 统计查询(&T)
    registerCommand(menuCommand("Menu_tj_spcgqk", QStringLiteral("商品采购情况查询(&Q)"),
                                QStringLiteral("tjcx_spcginfo"), QStringLiteral("Tfrmsprkinfo")),
                    nullptr);
    // The class name is plain text here, so the compiler does not notice when the class is
    // renamed; the two must be kept in step by hand.
    registerCommand(menuCommand("Menu_tj_hyxfhz", QStringLiteral("会员消费汇总查询(&X)"), QStringLiteral("tjcx_hyxfhz"),
                                QStringLiteral("Tfrmhyxfhzinfo")),
                    nullptr);
    registerCommand(menuCommand("Menu_tj_hyxfmx", QStringLiteral("会员消费明细查询(&M)"), QStringLiteral("tjcx_hyxfmx"),
                                QStringLiteral("Tfrmhyxfmxinfo")),
                    nullptr);
    // The letter after & is the access key in the menu. Q, X, M, H, P, L, A, B, E, F, Y and Z are
    // taken in this group, so a new entry needs another.
    registerCommand(menuCommand("Menu_tj_spxfhz", QStringLiteral("商品消费汇总查询(&H)"), QStringLiteral("tjcx_spxfhz"),
                                QStringLiteral("Tfrmspxfhzinfo")),
                    nullptr);
    registerCommand(menuCommand("Menu_tj_spxfmx", QStringLiteral("商品消费明细查询(&P)"), QStringLiteral("tjcx_spxfmx"),
                                QStringLiteral("Tfrmspxfmxinfo")),
                    nullptr);
    // The strings of an entry cannot be derived from one another: the menu name here has splbhz,
    // the other two splbxfhz.
    registerCommand(menuCommand("Menu_tj_splbhz", QStringLiteral("商品类别消费汇总(&L)"),
                                QStringLiteral("tjcx_splbxfhz"), QStringLiteral("Tfrmsplbxfhz")),
                    nullptr);
    // The five ranking entries starting here write "index" joined in the menu name but "_index" in
    // the other two strings, as in Menu_tj_spxfslindex and Tfrmspxfsl_index.
    registerCommand(menuCommand("Menu_tj_spxfslindex", QStringLiteral("商品消费数量排行榜(&A)"),
                                QStringLiteral("tjcx_spxfsl_index"), QStringLiteral("Tfrmspxfsl_index")),
                    nullptr);
    registerCommand(menuCommand("Menu_tj_hyxfjeindex", QStringLiteral("会员消费金额(次数)排行榜(&B)"),
                                QStringLiteral("tjcx_hyxfje_index"), QStringLiteral("Tfrmhyxfje_index")),
                    nullptr);
    registerCommand(menuCommand("Menu_tj_spdhslindex", QStringLiteral("商品兑换数量排行榜(&E)"),
                                QStringLiteral("tjcx_spdhsl_index"), QStringLiteral("Tfrmspdhsl_index")),
                    nullptr);
    registerCommand(menuCommand("Menu_tj_hyjfdhindex", QStringLiteral("会员积分兑换排行榜(&F)"),
                                QStringLiteral("tjcx_hyjfdh_index"), QStringLiteral("Tfrmhyjfdh_index")),
                    nullptr);
    registerCommand(menuCommand("Menu_tj_hyljczindex", QStringLiteral("会员累计充值排行榜(&Y)"),
                                QStringLiteral("tjcx_hyljcz_index"), QStringLiteral("Tfrmhyljcz_index")),
                    nullptr);
    // The only entry of this group that names its opener directly.
    registerCommand(menuCommand("Menu_tj_zhtj", QStringLiteral("综合统计(&Z)"), QStringLiteral("tjcx_zhtj"),
                                QStringLiteral("Tfrmzhtj")),
                    open<Tfrmzhtj>);
    // Stays last, so that the commands above, those with nullptr included, exist when it runs.
    registerQueryOpeners();
}

} // namespace zv::reports
