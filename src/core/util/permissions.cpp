/*
 * Holds the fixed catalogue of operator rights and derives from it the column names that may be
 * asked about. permissionTree() builds the nodes, permissionColumns() drops the headings but keeps
 * the order, and isPermissionColumn() turns that list into a set for quick tests. Each keeps its
 * result in a function-local static, so a first call builds whatever it still needs from the
 * others and later calls only read. ReadOperatorRight makes this test before it puts a column name
 * into statement text, so the catalogue also decides which names can get there.
 */
#include "core/util/permissions.h"

#include <QSet>

namespace zv
{

// The order is the order of the rights tree in the operator window; a right
// node is tied to its column by its place, so nodes must never be reordered.
const std::vector<PermissionNode> &permissionTree()
{
    // Built on the first call and not at program start, so other static initialisers can use it
    // whatever their order. C++ makes concurrent first callers wait until the lambda has finished,
    // and as the vector is const it can then be read without a lock.
    static const std::vector<PermissionNode> tree = [] {
        // Each group caption is written once and used for the group field of all its nodes and, in
        // the heading node, for the caption too, so a heading and its rights cannot drift apart
        // through a typing slip. The QString copies share one text buffer.
        const QString system = QStringLiteral("系统管理");
        const QString baseData = QStringLiteral("基础数据");
        const QString goods = QStringLiteral("商品管理");
        const QString members = QStringLiteral("会员业务");
        const QString finance = QStringLiteral("财务管理");
        const QString queries = QStringLiteral("统计查询");
        const QString maintenance = QStringLiteral("数据维护");
        // The first number must equal the entry's position counted from 0, headings included;
        // nothing here checks it. An empty last field is all that marks a heading, so a right
        // entered without its column would become a heading and drop out of permissionColumns(). A
        // new right needs a column of the same name in table operator, because ReadOperatorRight
        // selects it by this text. Captions with "--" name a sub-right, such as node 20 under node
        // 19, but no field links the two.
        return std::vector<PermissionNode>{
            {0, system, system, QString()},
            {1, system, QStringLiteral("修改口令"), QStringLiteral("xtgl_modi_pass")},
            {2, system, QStringLiteral("添加或删除操作员"), QStringLiteral("xtgl_add_edit_user")},
            {3, system, QStringLiteral("设置操作员权限"), QStringLiteral("xtgl_setquanxian")},
            {4, system, QStringLiteral("系统参数"), QStringLiteral("xtgl_xtcs")},
            {5, system, QStringLiteral("系统日志"), QStringLiteral("xtgl_xtrz")},
            {6, system, QStringLiteral("交班统计"), QStringLiteral("xtgl_jbtj")},
            {7, system, QStringLiteral("开始交班"), QStringLiteral("xtgl_ksjb")},
            {8, system, QStringLiteral("事件提醒"), QStringLiteral("xtgl_sjtx")},
            {9, system, QStringLiteral("每日提醒"), QStringLiteral("xtgl_mrtx")},
            {10, baseData, baseData, QString()},
            {11, baseData, QStringLiteral("新增会员"), QStringLiteral("base_addhy")},
            {12, baseData, QStringLiteral("编辑会员"), QStringLiteral("base_edithy")},
            {13, baseData, QStringLiteral("删除会员"), QStringLiteral("base_deletehy")},
            {14, baseData, QStringLiteral("新增消费"), QStringLiteral("base_addxf")},
            {15, baseData, QStringLiteral("编辑消费"), QStringLiteral("base_editxf")},
            {16, baseData, QStringLiteral("删除消费"), QStringLiteral("base_deletexf")},
            {17, baseData, QStringLiteral("会员退货"), QStringLiteral("base_hyth")},
            {18, baseData, QStringLiteral("会员消费中积分修改"), QStringLiteral("base_hyxfjf_edit")},
            {19, baseData, QStringLiteral("商品资料管理"), QStringLiteral("base_spzlgl")},
            {20, baseData, QStringLiteral("商品资料管理--新增商品"), QStringLiteral("base_spzlgl_add")},
            {21, baseData, QStringLiteral("商品资料管理--修改商品"), QStringLiteral("base_spzlgl_edit")},
            {22, baseData, QStringLiteral("商品资料管理--删除商品"), QStringLiteral("base_spzlgl_delete")},
            {23, baseData, QStringLiteral("兑换商品资料"), QStringLiteral("base_dhzlgl")},
            {24, baseData, QStringLiteral("会员卡级别设置"), QStringLiteral("base_hykjbset")},
            {25, baseData, QStringLiteral("会员分组设置"), QStringLiteral("base_hyfzset")},
            {26, baseData, QStringLiteral("储值计次设置"), QStringLiteral("base_czjcset")},
            {27, baseData, QStringLiteral("消费金额积分"), QStringLiteral("base_xfjfset")},
            {28, baseData, QStringLiteral("消费次数积分"), QStringLiteral("base_csjfset")},
            {29, baseData, QStringLiteral("商品类别设置"), QStringLiteral("base_splbset")},
            {30, baseData, QStringLiteral("商品规格设置"), QStringLiteral("base_spggset")},
            {31, baseData, QStringLiteral("计量单位设置"), QStringLiteral("base_jldwset")},
            {32, baseData, QStringLiteral("供货商设置"), QStringLiteral("base_ghsset")},
            {33, baseData, QStringLiteral("公司信息修改"), QStringLiteral("base_gsxxedit")},
            {34, baseData, QStringLiteral("自定义字段设置"), QStringLiteral("base_zdyset")},
            {35, goods, goods, QString()},
            {36, goods, QStringLiteral("商品采购入库"), QStringLiteral("spgl_spcgrk")},
            {37, goods, QStringLiteral("采购入库单管理"), QStringLiteral("spgl_spcgrkmanage")},
            {38, goods, QStringLiteral("采购入库单管理--付款"), QStringLiteral("spgl_spcgrkmanage_fk")},
            {39, goods, QStringLiteral("采购入库单管理--删除单据"), QStringLiteral("spgl_spcgrkmanage_delete")},
            {40, goods, QStringLiteral("商品采购退货"), QStringLiteral("spgl_spcgth")},
            {41, goods, QStringLiteral("采购退货单管理"), QStringLiteral("spgl_spcgthmanage")},
            {42, goods, QStringLiteral("采购退货单管理--退款"), QStringLiteral("spgl_spcgthmanage_tk")},
            {43, goods, QStringLiteral("采购退货单管理--删除单据"), QStringLiteral("spgl_spcgthmanage_delete")},
            {44, goods, QStringLiteral("商品库存统计"), QStringLiteral("spgl_kctj")},
            {45, goods, QStringLiteral("商品库存统计--修改成本价"), QStringLiteral("spgl_kctj_cbj")},
            {46, goods, QStringLiteral("库存警戒商品"), QStringLiteral("spgl_kcalert")},
            {47, goods, QStringLiteral("库存警戒商品--修改警戒值"), QStringLiteral("spgl_kcalert_edit")},
            {48, members, members, QString()},
            {49, members, QStringLiteral("会员资料管理"), QStringLiteral("hyyw_hyxx")},
            {50, members, QStringLiteral("会员充值"), QStringLiteral("hyyw_hychongzhi")},
            {51, members, QStringLiteral("会员充值--积分修改"), QStringLiteral("hyyw_hychongzhi_jfedit")},
            {52, members, QStringLiteral("会员状态设置"), QStringLiteral("hyyw_hyztset")},
            {53, members, QStringLiteral("会员换卡或补卡"), QStringLiteral("hyyw_hyhk_bk")},
            {54, members, QStringLiteral("会员积分兑换"), QStringLiteral("hyyw_hyjfdh")},
            {55, members, QStringLiteral("会员转帐"), QStringLiteral("hyyw_hyzz")},
            {56, members, QStringLiteral("导出会员手机号码"), QStringLiteral("hyyw_exportmobile")},
            {57, members, QStringLiteral("会员卡挂失"), QStringLiteral("hyyw_hygs")},
            {58, members, QStringLiteral("取消挂失"), QStringLiteral("hyyw_unhygs")},
            {59, members, QStringLiteral("会员积分变化情况查询"), QStringLiteral("hyyw_hyjfinfo")},
            {60, members, QStringLiteral("当前会员积分清零"), QStringLiteral("hyyw_dqhyjfql")},
            {61, members, QStringLiteral("所有会员积分清零"), QStringLiteral("hyyw_syhyjfql")},
            {62, members, QStringLiteral("当前会员卡内余额/次数清零"), QStringLiteral("hyyw_dqhyknyecsql")},
            {63, members, QStringLiteral("所有会员卡内余额/次数清零"), QStringLiteral("hyyw_syhyknyecsql")},
            {64, members, QStringLiteral("当前会员累计消费金额/次数清零"), QStringLiteral("hyyw_dqhyljxfje_cs_ql")},
            {65, members, QStringLiteral("所有会员累计消费金额/次数清零"), QStringLiteral("hyyw_syhyljxfje_cs_ql")},
            {66, members, QStringLiteral("当前会员累计充值金额/次数清零"), QStringLiteral("hyyw_dqhyljczje_cs_ql")},
            {67, members, QStringLiteral("所有会员累计充值金额/次数清零"), QStringLiteral("hyyw_syhyljczje_cs_ql")},
            {68, finance, finance, QString()},
            {69, finance, QStringLiteral("供货商应付款"), QStringLiteral("cwgl_ghsyfk")},
            {70, finance, QStringLiteral("供货商应付款--付款"), QStringLiteral("cwgl_ghsyfk_fk")},
            {71, finance, QStringLiteral("供货商应退款"), QStringLiteral("cwgl_ghsytk")},
            {72, finance, QStringLiteral("供货商应退款--退款"), QStringLiteral("cwgl_ghsytk_tk")},
            {73, finance, QStringLiteral("收支类型"), QStringLiteral("cwgl_szlx")},
            {74, finance, QStringLiteral("其它收入/支出"), QStringLiteral("cwgl_qtsr_zc")},
            {75, finance, QStringLiteral("其它收入/支出查询"), QStringLiteral("cwgl_qtsr_zc_search")},
            {76, finance, QStringLiteral("其它收入/支出查询--删除"), QStringLiteral("cwgl_qtsr_zc_search_delete")},
            {77, queries, queries, QString()},
            {78, queries, QStringLiteral("供货商供货情况及帐务查询"), QStringLiteral("tjcx_ghsbill")},
            {79, queries, QStringLiteral("商品采购情况查询"), QStringLiteral("tjcx_spcginfo")},
            {80, queries, QStringLiteral("会员情况查询"), QStringLiteral("tjcx_hyinfo")},
            {81, queries, QStringLiteral("会员消费汇总查询"), QStringLiteral("tjcx_hyxfhz")},
            {82, queries, QStringLiteral("会员消费明细查询"), QStringLiteral("tjcx_hyxfmx")},
            {83, queries, QStringLiteral("会员充值记录查询"), QStringLiteral("tjcx_hyczinfo")},
            {84, queries, QStringLiteral("会员卡工本费查询"), QStringLiteral("tjcx_hygbfinfo")},
            {85, queries, QStringLiteral("商品消费汇总查询"), QStringLiteral("tjcx_spxfhz")},
            {86, queries, QStringLiteral("商品消费明细查询"), QStringLiteral("tjcx_spxfmx")},
            {87, queries, QStringLiteral("商品类别销售汇总"), QStringLiteral("tjcx_splbxfhz")},
            {88, queries, QStringLiteral("商品兑换明细查询"), QStringLiteral("tjcx_spdhmx")},
            {89, queries, QStringLiteral("商品消费数量排行榜"), QStringLiteral("tjcx_spxfsl_index")},
            {90, queries, QStringLiteral("会员消费金额(次数)排行榜"), QStringLiteral("tjcx_hyxfje_index")},
            {91, queries, QStringLiteral("商品兑换数量排行榜"), QStringLiteral("tjcx_spdhsl_index")},
            {92, queries, QStringLiteral("会员积分兑换排行榜"), QStringLiteral("tjcx_hyjfdh_index")},
            {93, queries, QStringLiteral("会员累计充值排行榜"), QStringLiteral("tjcx_hyljcz_index")},
            {94, queries, QStringLiteral("综合统计"), QStringLiteral("tjcx_zhtj")},
            {95, maintenance, maintenance, QString()},
            {96, maintenance, QStringLiteral("数据备份"), QStringLiteral("sjwh_sjbf")},
            {97, maintenance, QStringLiteral("数据恢复"), QStringLiteral("sjwh_sjhf")},
            {98, maintenance, QStringLiteral("数据压缩和修复"), QStringLiteral("sjwh_sjys")},
            {99, maintenance, QStringLiteral("数据初始化"), QStringLiteral("sjwh_sjcsh")},
        };
    }();
    // The reference stays valid until static objects are destroyed at exit, so callers may keep
    // it, or pointers to its nodes: the const vector never reallocates.
    return tree;
}

// Positions in this list are not node indexes, because the headings are left out: xtgl_modi_pass
// is node 1 but entry 0, base_addhy is node 11 but entry 9, and sjwh_sjcsh is node 99 but entry
// 92. To get from an entry back to its node, search by column instead of using the position.
const QStringList &permissionColumns()
{
    static const QStringList columns = [] {
        QStringList list;
        for (const PermissionNode &node : permissionTree()) {
            // Skipping headings keeps the empty string out of the list. Otherwise
            // isPermissionColumn() would accept an empty name, and ReadOperatorRight would build a
            // select with no column in it.
            if (!node.isGroup())
                list << node.column;
        }
        return list;
    }();
    return columns;
}

// The comparison is exact: case matters and blanks are not trimmed, so base_addhy passes while
// BASE_ADDHY or an empty text does not. This is stricter than SQLite, which ignores case in column
// names, so callers must use the spelling in the tree. An unknown name just gives false; it is
// ReadOperatorRight that turns this into an exception.
bool isPermissionColumn(const QString &column)
{
    // Both iterators must belong to one list. They do, because permissionColumns() returns a
    // reference to the same static each time; if it built a new list per call, begin and end would
    // come from different lists.
    static const QSet<QString> columns(permissionColumns().cbegin(), permissionColumns().cend());
    return columns.contains(column);
}

} // namespace zv
