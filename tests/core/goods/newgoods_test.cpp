#include "core/goods/newgoods.h"
#include "core/util/sql.h"
#include "dbfixture.h"

namespace newgoods_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

const QString Host = QStringLiteral("TILL-1");
const QString ReceiptNo = QStringLiteral("RK202403050003");

class NewGoods : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL')"));
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc) values ('AB01', '旧货')"));
    }
    static NewGoodsForm form()
    {
        NewGoodsForm f;
        f.bh = QStringLiteral(" 0007 ");
        f.spmc = QStringLiteral(" 橙汁 ");
        f.pyjm = QStringLiteral("CZ");
        f.sptm = QStringLiteral("6901");
        f.lb = QStringLiteral("饮料");
        f.spgg = QStringLiteral("1L");
        f.dw = QStringLiteral("瓶");
        f.jj = QStringLiteral("4.5");
        f.sj = QStringLiteral("6");
        f.zdsj = QStringLiteral("5.5");
        f.kcsx = QStringLiteral("100");
        f.kcxx = QStringLiteral("5");
        f.bz = QStringLiteral("新品");
        return f;
    }
    static LineValues line()
    {
        LineValues v;
        v.price = Currency::fromRaw(45000);
        v.quantity = 12;
        v.discount = Currency::fromRaw(9000);
        v.discounted = Currency::fromRaw(40500);
        v.total = Currency::fromRaw(486000);
        return v;
    }
    QStringList tables() const
    {
        return rowsOf(db(), QStringLiteral("select bh from kcxx order by ID")) +
               rowsOf(db(), QStringLiteral("select spid from rkinfo order by id")) +
               rowsOf(db(), QStringLiteral("select count(*) from rzinfo"));
    }
};

} // namespace

TEST_F(NewGoods, SavesTheGoodsRecordAndItsPendingLineWithoutALogRow)
{
    const int logRows = count(QStringLiteral("rzinfo"));
    const SavedNewGoods saved = SaveNewGoodsWithLine(db(), form(), line(), ReceiptNo, Host);
    ASSERT_TRUE(saved.saved()) << saved.refusal->text.toStdString();
    EXPECT_GT(saved.goodsId, 0);
    EXPECT_GT(saved.lineId, 0);
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select bh, spmc, pyjm, sptm, lbid, spgg, dw, jj, sj, zdsj, kcsx, kcxx, bz, "
                                          "kcsl, cbj, zjjj, zjjhrq from kcxx where bh='0007'")),
              QStringList{"0007|橙汁|CZ|6901|2|1L|瓶|45000|60000|55000|100|5|新品|0|0|0|"});
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rkid, rkid_bak, spid, spmc, sptm, spgg, dw, jhj, sl, zk, zhdj, zje, "
                                          "rkrq, czy, ghs from rkinfo")),
              QStringList{"RK202403050003|RK202403050003TILL-1|0007|橙汁|6901|1L|瓶|45000|12|9000|40500|486000|||"});
    EXPECT_EQ(count(QStringLiteral("rzinfo")), logRows);
    EXPECT_EQ(count(QStringLiteral("sprkinfo")), 0);
}

TEST_F(NewGoods, EmptyCategoryAndEmptyBoxes)
{
    NewGoodsForm f;
    f.bh = QStringLiteral("0008");
    f.spmc = QStringLiteral("散装糖");
    const SavedNewGoods saved = SaveNewGoodsWithLine(db(), f, LineValues::preset(Currency()), ReceiptNo, Host);
    EXPECT_TRUE(saved.saved()) << saved.refusal->text.toStdString();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select lbid, jj, sj, zdsj, kcsx, kcxx, kcsl from kcxx where bh='0008'")),
              QStringList{"-1|0|0|0|0|0|0"});
}

TEST_F(NewGoods, RefusalsComeInOrderAndWriteNothing)
{
    struct Case {
        const char *what;
        std::function<void(NewGoodsForm &)> change;
        NewGoodsField field;
        const char *text;
        const char *caption;
        RefusalIcon icon;
    };
    const std::vector<Case> cases{
        {"no number", [](NewGoodsForm &f) { f.bh = QStringLiteral("  "); }, NewGoodsField::Number, "商品编号不能为空！",
         "提示", RefusalIcon::Information},
        {"no name before a taken number",
         [](NewGoodsForm &f) {
             f.bh = QStringLiteral("AB01");
             f.spmc.clear();
         },
         NewGoodsField::Name, "商品名称不能为空！", "提示", RefusalIcon::Information},
        {"taken number, whatever its case, before the category",
         [](NewGoodsForm &f) {
             f.bh = QStringLiteral("ab01");
             f.lb = QStringLiteral("没有");
         },
         NewGoodsField::Number, "该商品编号已存在！请重新输入。", "商品编号重复", RefusalIcon::Information},
        {"unknown category", [](NewGoodsForm &f) { f.lb = QStringLiteral("没有"); }, NewGoodsField::Category,
         "所填写的商品类别名称不存在！", "提示", RefusalIcon::Warning},
        {"preset price", [](NewGoodsForm &f) { f.jj = QStringLiteral("4.5.1"); }, NewGoodsField::PresetPrice,
         "输入的不是货币型数据！请检查。", "提示", RefusalIcon::Error},
        {"lowest price", [](NewGoodsForm &f) { f.zdsj = QStringLiteral("-1"); }, NewGoodsField::LowestPrice,
         "输入的不是货币型数据！请检查。", "提示", RefusalIcon::Error},
        {"upper limit", [](NewGoodsForm &f) { f.kcsx = QStringLiteral("1e3"); }, NewGoodsField::UpperLimit,
         "库存上限必须是0到2147483647之间的整数！请检查。", "提示", RefusalIcon::Error},
        {"lower limit", [](NewGoodsForm &f) { f.kcxx = QStringLiteral("99999999999"); }, NewGoodsField::LowerLimit,
         "库存下限必须是0到2147483647之间的整数！请检查。", "提示", RefusalIcon::Error},
    };
    const QStringList before = tables();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NewGoodsForm f = form();
        c.change(f);
        const SavedNewGoods saved = SaveNewGoodsWithLine(db(), f, line(), ReceiptNo, Host);
        if (saved.refusal) {
            EXPECT_EQ(saved.refusal->field, c.field);
            EXPECT_EQ(saved.refusal->text, QString::fromUtf8(c.text));
            EXPECT_EQ(saved.refusal->caption, QString::fromUtf8(c.caption));
            EXPECT_EQ(saved.refusal->icon, c.icon);
        } else {
            ADD_FAILURE() << "saved";
        }
        EXPECT_EQ(tables(), before);
    }
}

// A failure at either write leaves neither row; once it is gone the same save works.
TEST_F(NewGoods, AFailedSaveLeavesNeitherRow)
{
    const QString triggers[] = {
        QStringLiteral("create temp trigger inject before insert on main.rkinfo begin "
                       "select raise(abort, 'injected'); end"),
        QStringLiteral("create temp trigger inject before insert on main.kcxx begin "
                       "select raise(abort, 'injected'); end"),
    };
    const QStringList before = tables();
    for (const QString &trigger : triggers) {
        execSql(db(), trigger);
        EXPECT_THROW(SaveNewGoodsWithLine(db(), form(), line(), ReceiptNo, Host), DbError);
        EXPECT_EQ(tables(), before);
        execSql(db(), QStringLiteral("drop trigger temp.inject"));
    }
    const SavedNewGoods saved = SaveNewGoodsWithLine(db(), form(), line(), ReceiptNo, Host);
    EXPECT_TRUE(saved.saved()) << saved.refusal->text.toStdString();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid from rkinfo")), QStringList{"0007"});
}

} // namespace newgoods_test
