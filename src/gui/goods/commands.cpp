/*
 * Ties the menu entries of goods, purchasing and supplier accounts to the windows they open. Each
 * entry is built by menuCommand from a command name, a menu text, a right and a window name, and
 * is registered with an opener. No window is created here: open<T> is handed over as a function to
 * be run later. The command name tells entries apart, while the right may be shared between them.
 */
#include "gui/goods/commands.h"

#include "gui/goods/cgrk.h"
#include "gui/goods/cgrk_manage.h"
#include "gui/goods/cgth.h"
#include "gui/goods/cgth_manage.h"
#include "gui/goods/ggmc.h"
#include "gui/goods/ghsgh_bill_info.h"
#include "gui/goods/ghsxx.h"
#include "gui/goods/ghsyfk.h"
#include "gui/goods/ghsysk.h"
#include "gui/goods/jldw.h"
#include "gui/goods/kctj.h"
#include "gui/goods/splb.h"
#include "gui/goods/spzl.h"
#include "gui/goods/spzl_alert.h"
#include "gui/util/commandregistry.h"

namespace zv::goods
{

// The entries of the main window's menus whose windows this subsystem owns.
// Their places in the menus and on the toolbar are the frame's (app/main.cpp).
// An opener stays nullptr until its window is built: the command still checks
// its right. Wiring a window is its opener here, e.g. open<Tfrmhyjb_set>,
// or a lambda that creates the window with what the menu opens it for.
void registerCommands()
{
    // 基础数据(&B) and 商品管理(&P): both goods items open the same window.
    registerCommand(menuCommand("Menu_base_spzl", QStringLiteral("商品资料管理(&S)"), QStringLiteral("base_spzlgl"),
                                QStringLiteral("Tfrmspzl")),
                    open<Tfrmspzl>);
    // Differs from the entry above only in its command name. Both carry the right base_spzlgl, so
    // granting or withdrawing that right affects both menus; change the two together.
    registerCommand(menuCommand("Menu_spgl_spzl", QStringLiteral("商品资料管理(&S)"), QStringLiteral("base_spzlgl"),
                                QStringLiteral("Tfrmspzl")),
                    open<Tfrmspzl>);
    registerCommand(menuCommand("Menu_base_splb", QStringLiteral("商品类别设置(&L)"), QStringLiteral("base_splbset"),
                                QStringLiteral("Tfrmsplb")),
                    open<Tfrmsplb>);
    // The command and its right say spgg, but the window class is Tfrmggmc; the names do not
    // follow one another here.
    registerCommand(menuCommand("Menu_base_spgg", QStringLiteral("商品规格设置(&G)"), QStringLiteral("base_spggset"),
                                QStringLiteral("Tfrmggmc")),
                    open<Tfrmggmc>);
    registerCommand(menuCommand("Menu_base_jldw", QStringLiteral("计量单位设置(&W)"), QStringLiteral("base_jldwset"),
                                QStringLiteral("Tfrmjldw")),
                    open<Tfrmjldw>);
    registerCommand(menuCommand("Menu_base_ghs", QStringLiteral("供货商设置(&H)"), QStringLiteral("base_ghsset"),
                                QStringLiteral("Tfrmghsxx")),
                    open<Tfrmghsxx>);
    registerCommand(menuCommand("Menu_spgl_cgrk", QStringLiteral("商品采购入库(&A)"), QStringLiteral("spgl_spcgrk"),
                                QStringLiteral("Tfrmcgrk")),
                    open<Tfrmcgrk>);
    // Entering receipts and managing stored ones are separate rights, spgl_spcgrk and
    // spgl_spcgrkmanage, so an operator can be given one without the other. The two return entries
    // below are split the same way.
    registerCommand(menuCommand("Menu_spgl_cgrkmanage", QStringLiteral("采购入库单管理(&B)"),
                                QStringLiteral("spgl_spcgrkmanage"), QStringLiteral("Tfrmcgrk_manage")),
                    open<Tfrmcgrk_manage>);
    registerCommand(menuCommand("Menu_spgl_cgth", QStringLiteral("商品采购退货(&T)"), QStringLiteral("spgl_spcgth"),
                                QStringLiteral("Tfrmcgth")),
                    open<Tfrmcgth>);
    registerCommand(menuCommand("Menu_spgl_cgthmanage", QStringLiteral("采购退货单管理(&R)"),
                                QStringLiteral("spgl_spcgthmanage"), QStringLiteral("Tfrmcgth_manage")),
                    open<Tfrmcgth_manage>);
    registerCommand(menuCommand("Menu_spgl_kctj", QStringLiteral("商品库存统计(&J)"), QStringLiteral("spgl_kctj"),
                                QStringLiteral("Tfrmkctj")),
                    open<Tfrmkctj>);
    // Has a right of its own, apart from that of the stock statistics above.
    registerCommand(menuCommand("Menu_spgl_kcalert", QStringLiteral("库存警戒商品(&L)"), QStringLiteral("spgl_kcalert"),
                                QStringLiteral("Tfrmspzl_alert")),
                    open<Tfrmspzl_alert>);

    // 财务管理(&C)
    {
        // The command is held in a variable because a hint has to be added before it is
        // registered. The braces keep c local, so the next block can use the same name.
        Command c = menuCommand("Menu_Bill_ghsyfk", QStringLiteral("供货商应付款(&F)"), QStringLiteral("cwgl_ghsyfk"),
                                QStringLiteral("Tfrmghsyfk"));
        c.hint = QStringLiteral("我公司应该付给供货商的款项");
        registerCommand(c, open<Tfrmghsyfk>);
    }
    {
        // Command and right end in ghsytk while the window is Tfrmghsysk; keep each spelling,
        // since they are separate keys.
        Command c = menuCommand("Menu_Bill_ghsytk", QStringLiteral("供货商应退款(&T)"), QStringLiteral("cwgl_ghsytk"),
                                QStringLiteral("Tfrmghsysk"));
        c.hint = QStringLiteral("供货商应退还我公司的款项");
        registerCommand(c, open<Tfrmghsysk>);
    }

    // 统计查询(&T)
    registerCommand(menuCommand("Menu_tj_ghsbill", QStringLiteral("供货商供货情况及帐务查询(&G)"),
                                QStringLiteral("tjcx_ghsbill"), QStringLiteral("Tfrmghsgh_bill_info")),
                    open<Tfrmghsgh_bill_info>);
}

} // namespace zv::goods
