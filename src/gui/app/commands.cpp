#include "app/commands.h"

#include "app/about.h"
#include "app/dataclearall.h"
#include "app/datacompress.h"
#include "app/databackup.h"
#include "app/datarestore.h"
#include "app/gsxx.h"
#include "app/likai.h"
#include "app/relogin.h"
#include "app/rzinfo.h"
#include "app/setquanxian.h"
#include "app/setquanxian_add.h"
#include "app/setquanxian_edit.h"
#include "app/systemset.h"
#include "app/wnl.h"
#include "app/zdsz.h"
#include "app/share.h"
#include "app/main.h"
#include "util/msgbox.h"
#include "util/rights.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zv
{
namespace
{

const QString ShiftHandoverQuestion = QStringLiteral("现在交班吗？");

// No address has been given for the product's site; until one is, the web
// command opens nothing, as it would with no browser installed.
const QString ProductWebSite;

Command cmd(const char *name, const QString &caption, const QString &right, const QString &target,
            std::vector<FlagSetting> flags = {}, CommandStep step = CommandStep::None)
{
    Command c;
    c.name = QString::fromLatin1(name);
    c.caption = caption;
    c.right = right;
    c.target = target;
    c.flags = std::move(flags);
    c.step = step;
    return c;
}

Command withHint(Command c, const QString &hint)
{
    c.hint = hint;
    return c;
}

Command withShortcut(Command c, const QKeySequence &key)
{
    c.shortcut = key;
    return c;
}

using S = QString;
#define T(x) QStringLiteral(x)

} // namespace

const std::vector<Command> &commandTable()
{
    static const std::vector<Command> table = {
        // 系统管理(&S)
        cmd("Menu_system_likai", T("暂时离开(&L)"), S(), T("Tfrmlikai")),
        cmd("Menu_system_relogin", T("更换操作员(&R)"), S(), T("Tfrmrelogin")),
        cmd("Menu_system_passedit", T("修改口令(&P)"), T("xtgl_modi_pass"), T("Tfrmsetquanxian_edit")),
        cmd("Menu_system_czy_add_edit", T("添加或删除操作员(&A)"), T("xtgl_add_edit_user"), T("Tfrmsetquanxian_add")),
        cmd("Menu_system_czy_quanxian", T("设置操作员权限(&Q)"), T("xtgl_setquanxian"), T("Tfrmsetquanxian")),
        cmd("Menu_system_xtcs_set", T("系统参数(&C)"), T("xtgl_xtcs"), T("Tfrmsystemset")),
        cmd("Menu_system_xtrz", T("系统日志(&Z)"), T("xtgl_xtrz"), T("Tfrmrzinfo")),
        cmd("Menu_system_jbgl_tongji", T("交班统计(&J)"), T("xtgl_jbtj"), T("Tfrmjbtj")),
        cmd("Menu_system_jbgl_startjb", T("开始交班(&B)"), T("xtgl_ksjb"), T("Tfrmrelogin"), {},
            CommandStep::AskShiftHandover),
        cmd("Menu_system_alert", T("事件提醒(&T)"), T("xtgl_sjtx"), T("Tfrmsjtx")),
        cmd("Menu_system_todayalert", T("每日提醒(&D)"), T("xtgl_mrtx"), T("Tfrmmrsjtx_alert")),
        cmd("Menu_system_exit", T("退出系统(&X)"), S(), T("close")),

        // 基础数据(&B)
        cmd("Menu_base_member_add", T("新增会员(&A)"), T("base_addhy"), T("TfrmMain.pop4_member_addClick"), {},
            CommandStep::LoadMemberList),
        cmd("Menu_base_member_edit", T("编辑会员(&E)"), T("base_edithy"), T("TfrmMain.pop4_member_editClick"), {},
            CommandStep::LoadMemberList),
        cmd("Menu_base_member_delete", T("删除会员(&D)"), T("base_deletehy"), T("TfrmMain.pop4_member_deleteClick"), {},
            CommandStep::LoadMemberList),
        cmd("Menu_base_xiaofei_add", T("新增消费(&A)"), T("base_addxf"), T("TfrmMain.BtnaddxfClick"), {},
            CommandStep::ShowCounterView),
        // The counter's own handlers check their rights.
        cmd("Menu_base_xiaofei_edit", T("编辑消费(&E)"), S(), T("TfrmMain.pop_editxfClick")),
        cmd("Menu_base_xiaofei_delete", T("删除消费(&D)"), S(), T("TfrmMain.pop_deletexfClick")),
        cmd("Menu_base_xiaofei_hyth", T("会员退货(&T)"), S(), T("TfrmMain.pop_hythClick")),
        cmd("Menu_base_spzl", T("商品资料管理(&S)"), T("base_spzlgl"), T("Tfrmspzl")),
        cmd("Menu_base_dhsp", T("兑换商品资料(&T)"), T("base_dhzlgl"), T("Tfrmlpset")),
        cmd("Menu_base_hykjb", T("会员卡级别设置(&D)"), T("base_hykjbset"), T("Tfrmhyjb_set")),
        cmd("Menu_base_hyfz", T("会员分组设置(&F)"), T("base_hyfzset"), T("Tfrmhyfz"), {{&share::GroupPickMode, 0}}),
        cmd("Menu_base_czjckset", T("储值计次设置(&Z)"), T("base_czjcset"), T("Tfrmczjc_set")),
        cmd("Menu_base_jfset", T("消费金额积分(&J)"), T("base_xfjfset"), T("Tfrmxfjf_set")),
        cmd("Menu_base_xfcsjfset", T("消费次数积分(&Y)"), T("base_csjfset"), T("Tfrmjfcs_set")),
        cmd("Menu_base_splb", T("商品类别设置(&L)"), T("base_splbset"), T("Tfrmsplb")),
        cmd("Menu_base_spgg", T("商品规格设置(&G)"), T("base_spggset"), T("Tfrmggmc")),
        cmd("Menu_base_jldw", T("计量单位设置(&W)"), T("base_jldwset"), T("Tfrmjldw")),
        cmd("Menu_base_ghs", T("供货商设置(&H)"), T("base_ghsset"), T("Tfrmghsxx")),
        cmd("Menu_base_gsxxedit", T("公司信息修改(&E)"), T("base_gsxxedit"), T("Tfrmgsxx")),
        cmd("Menu_base_zdy", T("自定义字段设置(&C)"), T("base_zdyset"), T("Tfrmzdsz"),
            {{&share::CustomFieldsFromMemberForm, 0}}),

        // 商品管理(&P)
        cmd("Menu_spgl_spzl", T("商品资料管理(&S)"), T("base_spzlgl"), T("Tfrmspzl")),
        cmd("Menu_spgl_cgrk", T("商品采购入库(&A)"), T("spgl_spcgrk"), T("Tfrmcgrk")),
        cmd("Menu_spgl_cgrkmanage", T("采购入库单管理(&B)"), T("spgl_spcgrkmanage"), T("Tfrmcgrk_manage")),
        cmd("Menu_spgl_cgth", T("商品采购退货(&T)"), T("spgl_spcgth"), T("Tfrmcgth")),
        cmd("Menu_spgl_cgthmanage", T("采购退货单管理(&R)"), T("spgl_spcgthmanage"), T("Tfrmcgth_manage")),
        cmd("Menu_spgl_kctj", T("商品库存统计(&J)"), T("spgl_kctj"), T("Tfrmkctj")),
        cmd("Menu_spgl_kcalert", T("库存警戒商品(&L)"), T("spgl_kcalert"), T("Tfrmspzl_alert")),

        // 会员业务(&M)
        cmd("Menu_Member_hygl", T("会员资料管理(&M)"), T("hyyw_hyxx"), T("Tfrmhygl")),
        cmd("Menu_Member_hyzt", T("会员状态设置(&T)"), T("hyyw_hyztset"), T("Tfrmhyzt_set"),
            {{&share::StatusFromMemberList, 0}}),
        cmd("Menu_Member_hyhkbk", T("会员换卡、补卡(&H)"), T("hyyw_hyhk_bk"), T("Tfrmhyhk_bk"),
            {{&share::CardChangeFromMemberList, 0}}),
        cmd("Menu_Member_hycz", T("会员充值(&C)"), T("hyyw_hychongzhi"), T("Tfrmhychongzhi"),
            {{&share::RechargeFromMemberList, 0}}),
        cmd("Menu_Member_hyzz", T("会员转帐(&Z)"), T("hyyw_hyzz"), T("Tfrminputpass")),
        cmd("Menu_Member_jfdh", T("积分兑换(&L)"), T("hyyw_hyjfdh"), T("Tfrmjf_to_lp"),
            {{&share::RedemptionFromMainPanel, 0}}),

        // 财务管理(&C)
        withHint(cmd("Menu_Bill_ghsyfk", T("供货商应付款(&F)"), T("cwgl_ghsyfk"), T("Tfrmghsyfk")),
                 T("我公司应该付给供货商的款项")),
        withHint(cmd("Menu_Bill_ghsytk", T("供货商应退款(&T)"), T("cwgl_ghsytk"), T("Tfrmghsysk")),
                 T("供货商应退还我公司的款项")),
        cmd("Menu_Bill_szlx", T("收支类型(&L)"), T("cwgl_szlx"), T("Tfrmszlx_set")),
        cmd("Menu_Bill_qtshouru_zhichu", T("其它收入/支出(&Q)"), T("cwgl_qtsr_zc"), T("Tfrmshouru_zhichu")),
        cmd("Menu_Bill_qtshouru_zhichu_info", T("其它收入/支出查询(&C)"), T("cwgl_qtsr_zc_search"),
            T("Tfrmshouru_zhichu_info")),

        // 统计查询(&T)
        cmd("Menu_tj_ghsbill", T("供货商供货情况及帐务查询(&G)"), T("tjcx_ghsbill"), T("Tfrmghsgh_bill_info")),
        cmd("Menu_tj_spcgqk", T("商品采购情况查询(&Q)"), T("tjcx_spcginfo"), T("Tfrmsprkinfo")),
        cmd("Menu_tj_memberinfo", T("会员情况查询(&I)"), T("tjcx_hyinfo"), T("Tfrmhyxxinfo")),
        cmd("Menu_tj_hyxfhz", T("会员消费汇总查询(&X)"), T("tjcx_hyxfhz"), T("Tfrmhyxfhzinfo")),
        cmd("Menu_tj_hyxfmx", T("会员消费明细查询(&M)"), T("tjcx_hyxfmx"), T("Tfrmhyxfmxinfo")),
        cmd("Menu_tj_chongzhiinfo", T("会员充值记录查询(&C)"), T("tjcx_hyczinfo"), T("Tfrmhychongzhi_info"),
            {{&share::RechargeHistoryOfMember, 0}}),
        cmd("Menu_tj_hyhk_bk", T("会员卡工本费查询(&K)"), T("tjcx_hygbfinfo"), T("Tfrmhygbfinfo")),
        cmd("Menu_tj_spxfhz", T("商品消费汇总查询(&H)"), T("tjcx_spxfhz"), T("Tfrmspxfhzinfo")),
        cmd("Menu_tj_spxfmx", T("商品消费明细查询(&P)"), T("tjcx_spxfmx"), T("Tfrmspxfmxinfo")),
        cmd("Menu_tj_splbhz", T("商品类别消费汇总(&L)"), T("tjcx_splbxfhz"), T("Tfrmsplbxfhz")),
        cmd("Menu_tj_spdhinfo", T("商品兑换明细查询(&D)"), T("tjcx_spdhmx"), T("Tfrmjf_to_lp_search"),
            {{&share::RedemptionHistoryOfMember, 0}}),
        cmd("Menu_tj_spxfslindex", T("商品消费数量排行榜(&A)"), T("tjcx_spxfsl_index"), T("Tfrmspxfsl_index")),
        cmd("Menu_tj_hyxfjeindex", T("会员消费金额(次数)排行榜(&B)"), T("tjcx_hyxfje_index"), T("Tfrmhyxfje_index")),
        cmd("Menu_tj_spdhslindex", T("商品兑换数量排行榜(&E)"), T("tjcx_spdhsl_index"), T("Tfrmspdhsl_index")),
        cmd("Menu_tj_hyjfdhindex", T("会员积分兑换排行榜(&F)"), T("tjcx_hyjfdh_index"), T("Tfrmhyjfdh_index")),
        cmd("Menu_tj_hyljczindex", T("会员累计充值排行榜(&Y)"), T("tjcx_hyljcz_index"), T("Tfrmhyljcz_index")),
        cmd("Menu_tj_zhtj", T("综合统计(&Z)"), T("tjcx_zhtj"), T("Tfrmzhtj")),

        // 数据维护(&D)
        cmd("Menu_data_backup", T("数据备份(&B)"), T("sjwh_sjbf"), T("Tfrmdatabackup")),
        cmd("Menu_data_restore", T("数据恢复(&R)"), T("sjwh_sjhf"), T("Tfrmdatarestore")),
        cmd("Menu_data_compress", T("数据压缩和修复(&Y)"), T("sjwh_sjys"), T("compaction")),
        cmd("Menu_data_clearall", T("数据初始化(&C)"), T("sjwh_sjcsh"), T("Tfrmdataclearall")),

        // 实用工具(&L)
        cmd("Menu_tools_jsq", T("计算器(&C)"), S(), T("calculator")),
        cmd("Menu_tools_jsb", T("记事本(&S)"), S(), T("texteditor")),
        cmd("Menu_tools_wnl", T("万年历(&W)"), S(), T("Tfrmwnl")),

        // 帮助(&H)
        withShortcut(cmd("Menu_help_shuming", T("使用说明"), S(), T("helpfile")), QKeySequence(Qt::Key_F1)),
        cmd("Menu_help_vistweb", T("访问我们网站(&V)"), S(), T("website")),
        cmd("Menu_help_about", T("关于(&A)"), S(), T("Tfrmabout")),
    };
    return table;
}

const Command *findCommand(const QString &name)
{
    for (const Command &c : commandTable())
        if (c.name == name)
            return &c;
    return nullptr;
}

QHash<QString, Opener> &commandOpeners()
{
    static QHash<QString, Opener> openers = {
        // Windows of the frame
        {T("Tfrmlikai"), open<Tfrmlikai>},
        {T("Tfrmrelogin"), open<Tfrmrelogin>},
        {T("Tfrmsetquanxian_edit"), open<Tfrmsetquanxian_edit>}, // its EdtName gets CurrentOperator before showing
        {T("Tfrmsetquanxian_add"), open<Tfrmsetquanxian_add>},
        {T("Tfrmsetquanxian"), open<Tfrmsetquanxian>},
        {T("Tfrmsystemset"), open<Tfrmsystemset>},
        {T("Tfrmrzinfo"), open<Tfrmrzinfo>},
        {T("Tfrmgsxx"), open<Tfrmgsxx>},
        {T("Tfrmzdsz"), open<Tfrmzdsz>},
        {T("Tfrmdatabackup"), open<Tfrmdatabackup>},
        {T("Tfrmdatarestore"), open<Tfrmdatarestore>},
        {T("compaction"), [] { CompactDataFiles(); }},
        {T("Tfrmdataclearall"), open<Tfrmdataclearall>},
        {T("Tfrmwnl"), open<Tfrmwnl>},
        {T("Tfrmabout"), open<Tfrmabout>},
        {T("close"),
         [] {
             if (frmMain)
                 frmMain->close();
         }},
        {T("calculator"), StartCalculator},
        {T("texteditor"), StartTextEditor},
        {T("helpfile"), OpenHelpFile},
        {T("website"), OpenProductWebSite},

        // Members
        {T("Tfrmsjtx"), nullptr},
        {T("Tfrmmrsjtx_alert"), nullptr}, // also shown by the start-up task
        {T("TfrmMain.pop4_member_addClick"), nullptr},
        {T("TfrmMain.pop4_member_editClick"), nullptr},
        {T("TfrmMain.pop4_member_deleteClick"), nullptr},
        {T("Tfrmhyjb_set"), nullptr},
        {T("Tfrmhyfz"), nullptr},
        {T("Tfrmhygl"), nullptr},
        {T("Tfrmhyzt_set"), nullptr},
        {T("Tfrmhyhk_bk"), nullptr},
        {T("Tfrminputpass"), nullptr},
        {T("Tfrmhyxxinfo"), nullptr},
        {T("Tfrmhygbfinfo"), nullptr},

        // Counter
        {T("TfrmMain.BtnaddxfClick"), nullptr},
        {T("TfrmMain.pop_editxfClick"), nullptr},
        {T("TfrmMain.pop_deletexfClick"), nullptr},
        {T("TfrmMain.pop_hythClick"), nullptr},

        // Goods and purchasing
        {T("Tfrmspzl"), nullptr},
        {T("Tfrmsplb"), nullptr},
        {T("Tfrmggmc"), nullptr},
        {T("Tfrmjldw"), nullptr},
        {T("Tfrmghsxx"), nullptr},
        {T("Tfrmcgrk"), nullptr},
        {T("Tfrmcgrk_manage"), nullptr},
        {T("Tfrmcgth"), nullptr},
        {T("Tfrmcgth_manage"), nullptr},
        {T("Tfrmkctj"), nullptr},
        {T("Tfrmspzl_alert"), nullptr},
        {T("Tfrmghsgh_bill_info"), nullptr},

        // Stored value, points and gifts
        {T("Tfrmlpset"), nullptr},
        {T("Tfrmczjc_set"), nullptr},
        {T("Tfrmxfjf_set"), nullptr},
        {T("Tfrmjfcs_set"), nullptr},
        {T("Tfrmhychongzhi"), nullptr},
        {T("Tfrmjf_to_lp"), nullptr},
        {T("Tfrmhychongzhi_info"), nullptr},
        {T("Tfrmjf_to_lp_search"), nullptr},

        // Statistics and bookkeeping
        {T("Tfrmjbtj"), nullptr},
        {T("Tfrmghsyfk"), nullptr},
        {T("Tfrmghsysk"), nullptr},
        {T("Tfrmszlx_set"), nullptr},
        {T("Tfrmshouru_zhichu"), nullptr},
        {T("Tfrmshouru_zhichu_info"), nullptr},
        {T("Tfrmsprkinfo"), nullptr},
        {T("Tfrmhyxfhzinfo"), nullptr},
        {T("Tfrmhyxfmxinfo"), nullptr},
        {T("Tfrmspxfhzinfo"), nullptr},
        {T("Tfrmspxfmxinfo"), nullptr},
        {T("Tfrmsplbxfhz"), nullptr},
        {T("Tfrmspxfsl_index"), nullptr},
        {T("Tfrmhyxfje_index"), nullptr},
        {T("Tfrmspdhsl_index"), nullptr},
        {T("Tfrmhyjfdh_index"), nullptr},
        {T("Tfrmhyljcz_index"), nullptr},
        {T("Tfrmzhtj"), nullptr},
    };
    return openers;
}

bool openTarget(const QString &target)
{
    const Opener opener = commandOpeners().value(target);
    if (!opener)
        return false;
    try {
        opener();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    return true;
}

bool RunCommand(const QString &name)
{
    const Command *c = findCommand(name);
    if (!c)
        return false;
    // Read afresh at every command, so a right revoked meanwhile refuses at once.
    if (!c->right.isEmpty() && !OperatorHasRight(c->right))
        return false;

    switch (c->step) {
    case CommandStep::None:
        break;
    case CommandStep::LoadMemberList:
        if (frmMain && !frmMain->memberListLoaded())
            frmMain->BtnhyglClick();
        break;
    case CommandStep::ShowCounterView:
        if (frmMain && frmMain->memberViewShowing())
            frmMain->BtnhyxfClick();
        break;
    case CommandStep::AskShiftHandover:
        if (Msg::question(ShiftHandoverQuestion, QStringLiteral("提示"), Msg::Button::Yes) != Msg::Button::Yes)
            return false;
        break;
    }

    for (const FlagSetting &f : c->flags)
        *f.flag = f.value;
    openTarget(c->target);
    return true;
}

const std::vector<ToolButtonDef> &toolbarTable()
{
    static const std::vector<ToolButtonDef> table = {
        {},
        {T("TBtn_LiKai"), T("暂时离开"), T("暂时离开系统"), T("Menu_system_likai")},
        {T("TBtn_ReLogin"), T("重新登陆"), T("重新登陆系统"), T("Menu_system_relogin")},
        {},
        {T("TBtn_Hyxx"), T("会员资料"), T("会员资料管理"), T("Menu_Member_hygl")},
        {T("TBtn_Spzl"), T("商品资料"), T("商品资料管理"), T("Menu_base_spzl")},
        {T("TBtn_Ghs"), T("供货商"), T("供货商资料"), T("Menu_base_ghs")},
        {T("TBtn_Kcalert"), T("库存警戒"), T("库存警戒消费商品查询"), T("Menu_spgl_kcalert")},
        {},
        {T("TBtn_Hycz"), T("会员充值"), T("会员充值"), T("Menu_Member_hycz")},
        {T("TBtn_Jfdh"), T("兑换商品"), T("会员积分兑换商品"), T("Menu_Member_jfdh")},
        {T("TBtn_Jbgl"), T("交班管理"), T("操作员交班"), S()},
        {T("TBtn_Sjtx"), T("事件提醒"), T("到期事件提醒"), T("Menu_system_alert")},
        {},
        {T("TBtn_Buckup"), T("数据备份"), T("数据备份"), T("Menu_data_backup")},
        {T("TBtn_Help"), T("使用帮助"), T("使用说明"), T("Menu_help_shuming")},
        {},
        {T("TBtn_Exit"), T("退出"), T("退出系统"), T("Menu_system_exit")},
    };
    return table;
}

const std::vector<ToolMenuItemDef> &toolbarMenuItems()
{
    static const std::vector<ToolMenuItemDef> items = {
        {T("pop_jbtj"), T("交班统计"), T("Menu_system_jbgl_tongji")},
        {T("pop_ksjb"), T("开始交班"), T("Menu_system_jbgl_startjb")},
    };
    return items;
}

QString firstInstalledProgram(const QStringList &names, const QStringList &searchPaths)
{
    for (const QString &name : names) {
        const QString path = QStandardPaths::findExecutable(name, searchPaths);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

namespace
{
void startFirstOf(const QStringList &names)
{
    const QString program = firstInstalledProgram(names);
    if (!program.isEmpty())
        QProcess::startDetached(program, {});
}
} // namespace

void StartCalculator()
{
    startFirstOf({T("gnome-calculator"), T("kcalc"), T("galculator"), T("mate-calc"), T("qalculate-gtk"), T("xcalc")});
}

void StartTextEditor()
{
    startFirstOf({T("gnome-text-editor"), T("gedit"), T("kate"), T("kwrite"), T("mousepad"), T("pluma"), T("xed"),
                  T("featherpad"), T("leafpad"), T("xedit")});
}

void OpenHelpFile()
{
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath()).filePath(T("help.chm"))));
}

void OpenProductWebSite()
{
    if (!ProductWebSite.isEmpty())
        QDesktopServices::openUrl(QUrl(ProductWebSite));
}

#undef T

} // namespace zv
