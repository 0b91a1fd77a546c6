/*
 * Checks how the filter boxes of a goods search become an SQL statement with separate bind values,
 * and which inputs are refused instead. The fixture fills a test database with a small category
 * tree and six goods items, several of them placed at the edge of a condition. A test fills a
 * GoodsQuery, has GoodsQueryStatement build the statement, runs it through listed and compares the
 * item numbers found. Integer parsing and category look-ups are tested directly.
 */
#include "core/goods/goodsquery.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>

namespace goodsquery_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::DbTest;

namespace
{

class GoodsQueries : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Category 3 hangs below category 2, so a search in 饮料 that also walked down the tree
        // would bring in 0003. The items lie in 2, 3 or 4, none in category 1.
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL'), "
                                      "(3, 2, '果汁', 'GZ'), (4, 1, '零食', 'LS')"));
        // bh, spmc, pyjm, sptm, lbid, spgg, dw, kcsl, zjjhrq
        goods("0001", "可乐", "KL", "6901", 2, "500ml", "瓶", 1200, "2024-03-01");
        // A stock of exactly 1000 separates > from >=: 0001 with 1200 passes both, this item only
        // the second, and 0003 with 999 neither.
        goods("0002", "可乐瓶装", "KLPZ", "6902", 2, "1L", "瓶", 1000, "2024-03-15");
        goods("0003", "橙汁", "CZ", "6903", 3, "1L", "盒", 999, "2024-04-01");
        goods("0004", "薯片100%", "SP", "", 4, "", "包", 0, "");
        // If a typed _ worked as a wildcard, the text 片_ would find 0004 and 0006 as well, because
        // a further character follows 片 in each of these names.
        goods("0005", "薯片_辣", "SPL", "", 4, "", "包", -5, "");
        goods("0006", "薯片x辣", "SPXL", "", 4, "", "袋", 7, "");
    }

    void goods(const char *bh, const char *spmc, const char *pyjm, const char *sptm, qint64 lbid, const char *spgg,
               const char *dw, qint64 kcsl, const char *zjjhrq)
    {
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, lbid, spgg, dw, kcsl, zjjhrq) values (?, ?, "
                                "?, ?, ?, ?, ?, ?, ?)"),
                 {QString::fromUtf8(bh), QString::fromUtf8(spmc), QString::fromUtf8(pyjm), QString::fromUtf8(sptm),
                  lbid, QString::fromUtf8(spgg), QString::fromUtf8(dw), kcsl, QString::fromUtf8(zjjhrq)});
    }

    QStringList listed(const criteria::SqlText &s) const
    {
        // The sort order is appended here, so the statement passed in must not bring its own.
        // Values are bound by position, the first one to the first question mark.
        QSqlQuery q = prepareQuery(db(), s.sql + QStringLiteral(" order by bh"));
        for (int i = 0; i < s.binds.size(); ++i)
            q.bindValue(i, s.binds[i]);
        execQuery(q);
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("bh")).toString();
        return out;
    }

    // The statement of a query the test expects to be taken.
    criteria::SqlText statement(const GoodsQuery &q) const
    {
        const OrRefusal<criteria::SqlText, GoodsQueryField> s = GoodsQueryStatement(db(), q);
        // EXPECT_FALSE records a failure but lets the test go on. The refusal text is read only
        // when the check fails, which is just when there is a refusal to read.
        EXPECT_FALSE(s.refused()) << s.refusal->text.toStdString();
        return s.value;
    }
};

} // namespace

TEST_F(GoodsQueries, EachBoxAddsItsConditionAndAnEmptyBoxNone)
{
    struct Case {
        const char *what;
        std::function<void(GoodsQuery &)> fill;
        QStringList expected;
    };
    const QStringList all = {"0001", "0002", "0003", "0004", "0005", "0006"};
    const Case cases[] = {
        {"nothing", [](GoodsQuery &) {}, all},
        {"blanks only",
         [](GoodsQuery &q) {
             q.spmc = QStringLiteral("  ");
             q.bh = QStringLiteral(" ");
         },
         all},
        {"a stock value without a comparison", [](GoodsQuery &q) { q.stock = QStringLiteral("5"); }, all},
        {"a comparison without a value", [](GoodsQuery &q) { q.comparison = QStringLiteral(">"); }, all},
        {"fuzzy name", [](GoodsQuery &q) { q.spmc = QStringLiteral("可乐"); }, {"0001", "0002"}},
        {"exact name",
         [](GoodsQuery &q) {
             q.spmc = QStringLiteral(" 可乐 ");
             q.fuzzy = false;
         },
         {"0001"}},
        {"exact number ignores case",
         [](GoodsQuery &q) {
             q.bh = QStringLiteral("0003");
             q.fuzzy = false;
         },
         {"0003"}},
        {"typed % is a character", [](GoodsQuery &q) { q.spmc = QStringLiteral("100%"); }, {"0004"}},
        {"typed _ is a character", [](GoodsQuery &q) { q.spmc = QStringLiteral("片_"); }, {"0005"}},
        {"pinyin and barcode",
         [](GoodsQuery &q) {
             // The barcode part 690 alone would also find 0003; the initials kl, matched without
             // regard to case, narrow the list to KL and KLPZ.
             q.pyjm = QStringLiteral("kl");
             q.sptm = QStringLiteral("690");
         },
         {"0001", "0002"}},
        {"specification and unit",
         [](GoodsQuery &q) {
             q.spgg = QStringLiteral("1L");
             q.dw = QStringLiteral("盒");
         },
         {"0003"}},
        {"a category: its own goods only", [](GoodsQuery &q) { q.lb = QStringLiteral("饮料"); }, {"0001", "0002"}},
        {"an unknown category lists nothing", [](GoodsQuery &q) { q.lb = QStringLiteral("家电"); }, {}},
        {"category exact also in fuzzy mode", [](GoodsQuery &q) { q.lb = QStringLiteral("饮"); }, {}},
        {"last purchase between two days",
         [](GoodsQuery &q) {
             // 0001 was bought on the first day of the range and still counts. 0003 of 1 April
             // falls one day past the end, and items with an empty date stay out.
             q.from = QDate(2024, 3, 1);
             q.to = QDate(2024, 3, 31);
         },
         {"0001", "0002"}},
        {"stock above 1,000",
         [](GoodsQuery &q) {
             q.comparison = QStringLiteral(">");
             q.stock = QStringLiteral("1,000");
         },
         {"0001"}},
        {"stock at least 1,000",
         [](GoodsQuery &q) {
             q.comparison = QStringLiteral(">=");
             q.stock = QStringLiteral(" 1,000 ");
         },
         {"0001", "0002"}},
        {"stock below zero",
         [](GoodsQuery &q) {
             q.comparison = QStringLiteral("<");
             q.stock = QStringLiteral("0");
         },
         {"0005"}},
        {"negative as the box shows it",
         [](GoodsQuery &q) {
             // Parentheses mark a negative number, so (5) is compared as -5 and finds 0005.
             q.comparison = QStringLiteral("=");
             q.stock = QStringLiteral("(5)");
         },
         {"0005"}},
        {"every box together",
         [](GoodsQuery &q) {
             // Name, category and unit leave 0001 and 0002; the range from 10 to 20 March drops
             // 0001, and 0002 passes the last box because 1000 <= 1000.
             q.spmc = QStringLiteral("可乐");
             q.lb = QStringLiteral("饮料");
             q.dw = QStringLiteral("瓶");
             q.from = QDate(2024, 3, 10);
             q.to = QDate(2024, 3, 20);
             q.comparison = QStringLiteral("<=");
             q.stock = QStringLiteral("1000");
         },
         {"0002"}},
    };
    for (const Case &c : cases) {
        GoodsQuery q;
        c.fill(q);
        const criteria::SqlText s = statement(q);
        EXPECT_EQ(listed(s), c.expected) << c.what;
        // No percent sign may show up in the statement text, neither a typed one nor one put
        // around a pattern; such values belong in the binds.
        EXPECT_FALSE(s.sql.contains(QStringLiteral("%"))) << c.what << ": a typed value in the statement";
    }
    GoodsQuery exact;
    exact.spmc = QStringLiteral("可乐");
    exact.fuzzy = false;
    const criteria::SqlText s = statement(exact);
    EXPECT_EQ(s.sql, CatalogueStatement().sql + QStringLiteral(" where spmc=?"));
    EXPECT_EQ(s.binds, QVariantList{QStringLiteral("可乐")});
    EXPECT_EQ(statement(GoodsQuery()).sql, CatalogueStatement().sql);
    EXPECT_TRUE(CatalogueStatement().sql.startsWith(QStringLiteral("select ID, bh, spmc,")));
}

// Each refusal is compared by text, icon and the box it names. With one date given, that is the
// empty box, so a lone start date points to ToDate.
TEST_F(GoodsQueries, RefusedInputs)
{
    struct Case {
        const char *what;
        std::function<void(GoodsQuery &)> fill;
        QString text;
        GoodsQueryField field;
        RefusalIcon icon;
    };
    const QString dates = QStringLiteral("最近进货日期起始或结束日期不能为空！");
    const QString notValid = QStringLiteral("输入的数据不合法！请检查。");
    const Case cases[] = {
        {"start only", [](GoodsQuery &q) { q.from = QDate(2024, 1, 1); }, dates, GoodsQueryField::ToDate,
         RefusalIcon::Information},
        {"end only", [](GoodsQuery &q) { q.to = QDate(2024, 1, 1); }, dates, GoodsQueryField::FromDate,
         RefusalIcon::Information},
        {"a fraction",
         [](GoodsQuery &q) {
             q.comparison = QStringLiteral(">");
             q.stock = QStringLiteral("1.5");
         },
         notValid, GoodsQueryField::Stock, RefusalIcon::Error},
        {"misplaced separators",
         [](GoodsQuery &q) {
             q.comparison = QStringLiteral(">");
             q.stock = QStringLiteral("10,00");
         },
         notValid, GoodsQueryField::Stock, RefusalIcon::Error},
        {"an unknown comparison",
         [](GoodsQuery &q) {
             // SQL itself knows <> as an operator, but the search does not take it; the refusal
             // names the stock box, not the comparison.
             q.comparison = QStringLiteral("<>");
             q.stock = QStringLiteral("1");
         },
         notValid, GoodsQueryField::Stock, RefusalIcon::Error},
    };
    for (const Case &c : cases) {
        GoodsQuery q;
        c.fill(q);
        const OrRefusal<criteria::SqlText, GoodsQueryField> s = GoodsQueryStatement(db(), q);
        // Without this check the lines below would dereference an empty refusal. The continue lets
        // the remaining cases still run.
        if (!s.refused()) {
            ADD_FAILURE() << c.what << ": not refused";
            continue;
        }
        EXPECT_EQ(s.refusal->text, c.text) << c.what;
        EXPECT_EQ(s.refusal->field, c.field) << c.what;
        EXPECT_EQ(s.refusal->icon, c.icon) << c.what;
    }
}

TEST_F(GoodsQueries, GroupedIntegers)
{
    // Each group after a comma needs exactly three digits, so 10,00 and 1,0000 give no value.
    // Empty text is no value rather than 0, and 1.0 is turned down although it is whole.
    const std::pair<const char *, std::optional<qint64>> cases[] = {
        {"1,000", 1000},         {"1000", 1000},           {"0", 0},
        {"-1,000", -1000},       {"(1,000)", -1000},       {"12,345,678", 12345678},
        {"10,00", std::nullopt}, {"1,0000", std::nullopt}, {",100", std::nullopt},
        {"", std::nullopt},      {"1.0", std::nullopt},    {"abc", std::nullopt},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ParseGroupedInteger(QString::fromUtf8(text)), expected) << text;
}

TEST_F(GoodsQueries, CatalogueAndCategoryLookUps)
{
    EXPECT_EQ(listed(CatalogueStatement()).size(), 6);
    EXPECT_EQ(listed(CatalogueStatement(3)), QStringList{"0003"});
    // Category 1 is the parent of 2 and 4 but holds no goods itself, so the empty list shows that
    // the number is compared without descending.
    EXPECT_EQ(listed(CatalogueStatement(1)), QStringList());

    // Both YL and LS contain an l when case is ignored; the expected answer is 饮料, the category
    // with the lower id.
    EXPECT_EQ(ResolveCategoryName(db(), QStringLiteral("l")), QStringLiteral("饮料"));
    EXPECT_EQ(ResolveCategoryName(db(), QStringLiteral("零")), QStringLiteral("零食"));
    EXPECT_EQ(ResolveCategoryName(db(), QStringLiteral("所有")), QString());
    EXPECT_EQ(ResolveCategoryName(db(), QStringLiteral("sylb")), QString());
    // As a wildcard _ would match every category; read as a plain character it matches none.
    EXPECT_EQ(ResolveCategoryName(db(), QStringLiteral("_")), QString());
}

} // namespace goodsquery_test
