/*
 * Checks saving, changing, deleting and loading a goods item in a test database, together with the
 * copies of its number and texts that other tables hold. The fixture adds two categories and
 * offers a valid form; a test alters it, passes it to SaveGoods and reads the rows back as text
 * joined by |. Where a call is refused or fails, snapshots taken with everything before and after
 * must be equal. The failure tests put a temporary trigger on one table at a time to break a
 * transaction at a chosen statement.
 */
#include "core/goods/goodsrecord.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>

namespace goodsrecord_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

// The tables that hold a goods item's number and texts.
const char *const CopyTables[] = {"rkinfo", "sprkinfo", "spzhd", "thinfo", "xfsp"};

class GoodsRecords : public DbTest
{
protected:
    // Juice is created second because it needs the id of drinks as its parent. Both ids come from
    // the database, so the tests compare with these fields and not with fixed numbers.
    void SetUp() override
    {
        DbTest::SetUp();
        drinks = addCategory(QStringLiteral("饮料"), QStringLiteral("YL"), 1);
        juice = addCategory(QStringLiteral("果汁"), QStringLiteral("GZ"), drinks);
    }

    // The new id is one above the highest in splb, so the table must already hold a row: on an
    // empty one max(id) is null and the id would be read as 0.
    qint64 addCategory(const QString &name, const QString &pyjm, qint64 pid)
    {
        const qint64 id = value(QStringLiteral("select max(id) + 1 from splb")).toLongLong();
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (?, ?, ?, ?)"),
                 {id, pid, name, pyjm});
        return id;
    }

    // All boxes hold valid input, so a test that spoils one of them can put a refusal down to that
    // box alone. Prices are texts as typed; 2.5 ends up stored as 25000, in units of 1/10000.
    static GoodsForm form(const QString &bh, const QString &spmc)
    {
        GoodsForm f;
        f.bh = bh;
        f.spmc = spmc;
        f.pyjm = QStringLiteral("KL");
        f.sptm = QStringLiteral("6901");
        f.lb = QStringLiteral("饮料");
        f.spgg = QStringLiteral("500ml");
        f.dw = QStringLiteral("瓶");
        f.jj = QStringLiteral("2.5");
        f.sj = QStringLiteral("3");
        f.zdsj = QStringLiteral("2.8");
        f.kcsx = QStringLiteral("100");
        f.kcxx = QStringLiteral("5");
        f.bz = QStringLiteral("冷藏");
        return f;
    }

    // A save the test expects to be taken.
    SavedGoods save(GoodsEditMode mode, const QString &selectedKey, const GoodsForm &f)
    {
        const SavedGoods saved = SaveGoods(db(), mode, selectedKey, f, operatorName());
        EXPECT_TRUE(saved.saved()) << saved.refusal->text.toStdString();
        return saved;
    }
    SavedGoods add(const GoodsForm &f) { return save(GoodsEditMode::Add, QString(), f); }

    // Copies of goods bh in every table that holds them.
    void copiesOf(const QString &bh, const QString &spmc)
    {
        // The marker old stands in barcode, specification and unit and differs from what form
        // supplies, so a test can tell a row that was carried along from one left alone. In xfsp
        // the category number -1 has that role.
        runQuery(db(),
                 QStringLiteral("insert into rkinfo (rkid, spid, spmc, sptm, spgg, dw, sl) values "
                                "('RK202401010001', ?, ?, 'old', 'old', 'old', 3)"),
                 {bh, spmc});
        runQuery(db(),
                 QStringLiteral("insert into sprkinfo (spid, spmc, spgg, sptm, dw, rksl) values (?, ?, 'old', "
                                "'old', 'old', 3)"),
                 {bh, spmc});
        runQuery(db(),
                 QStringLiteral("insert into spzhd (bj, djh, spid, spmc, spgg, sptm, dw, sl) values ('rk', "
                                "'RK202401010001', ?, ?, 'old', 'old', 'old', 3)"),
                 {bh, spmc});
        runQuery(db(),
                 QStringLiteral("insert into thinfo (thid, spid, spmc, sptm, spgg, dw, sl) values "
                                "('TH202401020001', ?, ?, 'old', 'old', 'old', 1)"),
                 {bh, spmc});
        runQuery(db(),
                 QStringLiteral("insert into xfsp (xfid, spid, spmc, lbid, sl) values ('XF202401030001', ?, ?, -1, 1)"),
                 {bh, spmc});
    }

    QStringList copies() const
    {
        // A union needs the same number of columns in each part, hence the two empty texts for
        // xfsp, whose lbid takes the place of the barcode. No order is set: the expected lists
        // count on SQLite returning tables as written and rows as added.
        return rowsOf(db(), QStringLiteral("select 'rkinfo', spid, spmc, sptm, spgg, dw from rkinfo union all "
                                           "select 'sprkinfo', spid, spmc, sptm, spgg, dw from sprkinfo union all "
                                           "select 'spzhd', spid, spmc, sptm, spgg, dw from spzhd union all "
                                           "select 'thinfo', spid, spmc, sptm, spgg, dw from thinfo union all "
                                           "select 'xfsp', spid, spmc, lbid, '', '' from xfsp"));
    }

    // Everything a goods save or deletion may touch.
    QStringList everything() const
    {
        // Goods rows and log rows are sorted by key, so two snapshots differ only if the data
        // does. The categories are not part of it.
        QStringList all = copies();
        all << rowsOf(db(), QStringLiteral("select * from kcxx order by ID"));
        all << rowsOf(db(), QStringLiteral("select rzsx, czy from rzinfo order by rowid"));
        return all;
    }

    QString goodsRow(const QString &bh) const
    {
        // The number is put between quotes in the statement text itself instead of being bound, so
        // bh must not contain a quote. An unknown number yields an empty string through value(0).
        return rowsOf(db(), QStringLiteral("select bh, spmc, pyjm, sptm, lbid, spgg, dw, jj, sj, zdsj, kcsx, kcxx, bz "
                                           "from kcxx where bh=?")
                                .replace(QStringLiteral("?"), QStringLiteral("'%1'").arg(bh)))
            .value(0);
    }

    QString lastLog() const
    {
        return rowsOf(db(), QStringLiteral("select rzsx, czy from rzinfo order by rowid desc limit 1")).value(0);
    }

    static GoodsRefusal refusalOf(const std::optional<GoodsRefusal> &refusal)
    {
        // An absent refusal is noted as a failure and replaced by a default one, so the caller can
        // read the fields without dereferencing an empty optional, and its other checks still run.
        if (!refusal)
            ADD_FAILURE() << "not refused";
        return refusal.value_or(GoodsRefusal{});
    }

    qint64 drinks = 0;
    qint64 juice = 0;
};

} // namespace

TEST_F(GoodsRecords, AddWritesTheRowAndItsLogRow)
{
    // The blanks around number and name are there on purpose: the returned key, the stored row and
    // the log text must all come out without them.
    const SavedGoods saved = add(form(QStringLiteral(" 0001 "), QStringLiteral(" 可乐 ")));
    EXPECT_EQ(saved.bh, QStringLiteral("0001"));
    EXPECT_EQ(goodsRow(QStringLiteral("0001")),
              QStringLiteral("0001|可乐|KL|6901|%1|500ml|瓶|25000|30000|28000|100|5|冷藏").arg(drinks));
    EXPECT_EQ(value(QStringLiteral("select ID from kcxx where bh='0001'")).toLongLong(), saved.id);
    // The figures purchasing keeps start empty.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select kcsl, cbj, zjjj, zjjhrq, tmselect from kcxx")),
              QStringList{"0|0|0||0"});
    EXPECT_EQ(lastLog(), QStringLiteral("新增商品基本资料《0001》，〖可乐〗|%1").arg(operatorName()));
}

TEST_F(GoodsRecords, CategoryBoxAndEmptyNumberBoxes)
{
    struct Case {
        const char *lb;
        const char *limit;
        qint64 lbid;
    };
    const Case cases[] = {
        {"", "", -1},          // no category, a limit box left empty
        {"  ", "0", -1},       // blanks only
        {"果汁", "7", 0},      // a sub-category: its own number (set below)
        {"所有类别", "12", 1}, // the root's name stores the root
    };
    int n = 0;
    for (const Case &c : cases) {
        ++n;
        GoodsForm f = form(QStringLiteral("C%1").arg(n), QStringLiteral("品%1").arg(n));
        f.lb = QString::fromUtf8(c.lb);
        f.kcsx = QString::fromUtf8(c.limit);
        f.jj = QString();
        add(f);
        // The id of 果汁 is known only at run time, so the 0 in the table of cases is replaced here;
        // the others are compared as listed.
        const qint64 expected = QString::fromUtf8(c.lb) == QStringLiteral("果汁") ? juice : c.lbid;
        const QString bh = QStringLiteral("C%1").arg(n);
        EXPECT_EQ(value(QStringLiteral("select lbid from kcxx where bh=?"), {bh}).toLongLong(), expected) << c.lb;
        // An empty text converts to 0 in Qt, so one expression covers both the box left empty and
        // the typed 0.
        EXPECT_EQ(value(QStringLiteral("select kcsx from kcxx where bh=?"), {bh}).toLongLong(),
                  QString::fromUtf8(c.limit).toLongLong())
            << c.limit;
        EXPECT_EQ(value(QStringLiteral("select jj from kcxx where bh=?"), {bh}).toLongLong(), 0);
    }
}

TEST_F(GoodsRecords, RefusalsWriteNothing)
{
    add(form(QStringLiteral("A001"), QStringLiteral("可乐")));
    add(form(QStringLiteral("B002"), QStringLiteral("雪碧")));
    struct Case {
        const char *what;
        GoodsEditMode mode;
        std::function<void(GoodsForm &)> edit;
        QString text;
        QString caption;
        RefusalIcon icon;
        GoodsField field;
    };
    const QString taken = QStringLiteral("该商品编号已存在！请重新输入。");
    const QString takenCaption = QStringLiteral("商品编号重复");
    const QString hint = QStringLiteral("提示");
    const QString notMoney = QStringLiteral("输入的不是货币型数据！请检查。");
    // Each limit has its own message, so the text shows which box was refused. The range ends at
    // the largest signed 32-bit value: 2147483648 in the cases is one too many.
    const QString upper = QStringLiteral("库存上限必须是0到2147483647之间的整数！请检查。");
    const QString lower = QStringLiteral("库存下限必须是0到2147483647之间的整数！请检查。");
    const auto I = RefusalIcon::Information;
    const auto E = RefusalIcon::Error;
    const auto Add = GoodsEditMode::Add;
    const auto Mod = GoodsEditMode::Modify;
    const Case cases[] = {
        {"number blank", Add, [](GoodsForm &f) { f.bh = QStringLiteral("  "); }, QStringLiteral("商品编号不能为空！"),
         hint, I, GoodsField::Number},
        {"name blank", Add, [](GoodsForm &f) { f.spmc = QStringLiteral(" "); }, QStringLiteral("商品名称不能为空！"),
         hint, I, GoodsField::Name},
        {"unknown category", Add, [](GoodsForm &f) { f.lb = QStringLiteral("零食"); },
         QStringLiteral("所填写的商品类别名称不存在！"), hint, RefusalIcon::Warning, GoodsField::Category},
        {"taken number", Add, [](GoodsForm &f) { f.bh = QStringLiteral("A001"); }, taken, takenCaption, I,
         GoodsField::Number},
        {"taken number in other case", Add, [](GoodsForm &f) { f.bh = QStringLiteral("a001"); }, taken, takenCaption, I,
         GoodsField::Number},
        {"modify onto another's number", Mod, [](GoodsForm &f) { f.bh = QStringLiteral("b002"); }, taken, takenCaption,
         I, GoodsField::Number},
        {"price not money", Add, [](GoodsForm &f) { f.jj = QStringLiteral("1.2.3"); }, notMoney, hint, E,
         GoodsField::PurchasePrice},
        {"sale price not money", Mod, [](GoodsForm &f) { f.sj = QStringLiteral("3元"); }, notMoney, hint, E,
         GoodsField::SalePrice},
        {"lowest price not money", Add, [](GoodsForm &f) { f.zdsj = QStringLiteral("x"); }, notMoney, hint, E,
         GoodsField::LowestPrice},
        {"limit with decimals", Add, [](GoodsForm &f) { f.kcsx = QStringLiteral("1.5"); }, upper, hint, E,
         GoodsField::UpperLimit},
        {"limit negative", Mod, [](GoodsForm &f) { f.kcxx = QStringLiteral("-1"); }, lower, hint, E,
         GoodsField::LowerLimit},
        {"limit too large", Add, [](GoodsForm &f) { f.kcxx = QStringLiteral("2147483648"); }, lower, hint, E,
         GoodsField::LowerLimit},
        {"limit not a number", Add, [](GoodsForm &f) { f.kcsx = QStringLiteral("十"); }, upper, hint, E,
         GoodsField::UpperLimit},
    };
    const QStringList before = everything();
    for (const Case &c : cases) {
        // Add starts with the free number N001 and Modify with the item's own A001, so neither is
        // refused for its number unless the case changes it.
        GoodsForm f = form(c.mode == Add ? QStringLiteral("N001") : QStringLiteral("A001"), QStringLiteral("新品"));
        c.edit(f);
        // The key A001 is passed in Add mode as well, where it must not excuse the form from the
        // check: adding A001 or a001 is still refused as taken.
        const GoodsRefusal r = refusalOf(SaveGoods(db(), c.mode, QStringLiteral("A001"), f, operatorName()).refusal);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.caption, c.caption) << c.what;
        EXPECT_EQ(r.icon, c.icon) << c.what;
        EXPECT_EQ(r.field, c.field) << c.what;
        EXPECT_EQ(everything(), before) << c.what;
    }
}

// The number stays the same here, so the test fails if the copies are updated only upon a change
// of number. The rows of 0002 show that the update is limited to the one item.
TEST_F(GoodsRecords, ModifyWithTheSameNumberStillCarriesTheTexts)
{
    add(form(QStringLiteral("0001"), QStringLiteral("可乐")));
    add(form(QStringLiteral("0002"), QStringLiteral("雪碧")));
    copiesOf(QStringLiteral("0001"), QStringLiteral("可乐"));
    copiesOf(QStringLiteral("0002"), QStringLiteral("雪碧"));

    GoodsForm f = form(QStringLiteral("0001"), QStringLiteral("可口可乐"));
    f.sptm = QStringLiteral("6902");
    f.spgg = QStringLiteral("1L");
    f.dw = QStringLiteral("桶");
    f.lb = QStringLiteral("果汁");
    save(GoodsEditMode::Modify, QStringLiteral("0001"), f);

    const QString j = QString::number(juice);
    EXPECT_EQ(copies(), (QStringList{
                            "rkinfo|0001|可口可乐|6902|1L|桶",
                            "rkinfo|0002|雪碧|old|old|old",
                            "sprkinfo|0001|可口可乐|6902|1L|桶",
                            "sprkinfo|0002|雪碧|old|old|old",
                            "spzhd|0001|可口可乐|6902|1L|桶",
                            "spzhd|0002|雪碧|old|old|old",
                            "thinfo|0001|可口可乐|6902|1L|桶",
                            "thinfo|0002|雪碧|old|old|old",
                            "xfsp|0001|可口可乐|" + j + "||",
                            "xfsp|0002|雪碧|-1||",
                        }));
    EXPECT_EQ(goodsRow(QStringLiteral("0001")),
              QStringLiteral("0001|可口可乐|KL|6902|%1|1L|桶|25000|30000|28000|100|5|冷藏").arg(juice));
    EXPECT_EQ(lastLog(), QStringLiteral("修改商品基本资料《0001》，〖可口可乐〗|%1").arg(operatorName()));
}

TEST_F(GoodsRecords, ANumberChangeReachesEveryTable)
{
    add(form(QStringLiteral("0001"), QStringLiteral("可乐")));
    add(form(QStringLiteral("0002"), QStringLiteral("雪碧")));
    copiesOf(QStringLiteral("0001"), QStringLiteral("可乐"));
    copiesOf(QStringLiteral("0002"), QStringLiteral("雪碧"));
    // The item is looked up by ID after the change, which shows that its row was updated in place
    // and not deleted and added anew.
    const qint64 id = value(QStringLiteral("select ID from kcxx where bh='0001'")).toLongLong();

    save(GoodsEditMode::Modify, QStringLiteral("0001"), form(QStringLiteral("9001"), QStringLiteral("可乐")));

    EXPECT_EQ(value(QStringLiteral("select bh from kcxx where ID=?"), {id}).toString(), QStringLiteral("9001"));
    for (const char *table : CopyTables) {
        const QString t = QString::fromLatin1(table);
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where spid='9001'").arg(t)).toInt(), 1) << table;
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where spid='0001'").arg(t)).toInt(), 0) << table;
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where spid='0002'").arg(t)).toInt(), 1) << table;
    }
    // Only the case of the number changes: no refusal by the item itself.
    save(GoodsEditMode::Modify, QStringLiteral("9001"), form(QStringLiteral("9001a"), QStringLiteral("可乐")));
    // The step before adds the letter, and this one turns a into A. As the check for taken numbers
    // ignores case, it has to leave out the row being edited, or 9001A would clash with 9001a.
    save(GoodsEditMode::Modify, QStringLiteral("9001a"), form(QStringLiteral("9001A"), QStringLiteral("可乐")));
    EXPECT_EQ(value(QStringLiteral("select bh from kcxx where ID=?"), {id}).toString(), QStringLiteral("9001A"));
    EXPECT_EQ(value(QStringLiteral("select spid from xfsp where spmc='可乐'")).toString(), QStringLiteral("9001A"));
}

TEST_F(GoodsRecords, AFailureAtAnyStatementLeavesEveryTableAsItWas)
{
    add(form(QStringLiteral("0001"), QStringLiteral("可乐")));
    // SQLite runs a trigger once for each affected row, so every copy table needs a row of 0001;
    // without one the UPDATE would touch nothing and the injected failure would not occur.
    copiesOf(QStringLiteral("0001"), QStringLiteral("可乐"));
    struct Case {
        GoodsEditMode mode;
        const char *table;
        const char *event;
    };
    // One case for each table that a save writes: two for Add, and seven for Modify, which also
    // updates the five copy tables.
    const Case cases[] = {
        {GoodsEditMode::Add, "kcxx", "INSERT"},      {GoodsEditMode::Add, "rzinfo", "INSERT"},
        {GoodsEditMode::Modify, "kcxx", "UPDATE"},   {GoodsEditMode::Modify, "rzinfo", "INSERT"},
        {GoodsEditMode::Modify, "rkinfo", "UPDATE"}, {GoodsEditMode::Modify, "sprkinfo", "UPDATE"},
        {GoodsEditMode::Modify, "spzhd", "UPDATE"},  {GoodsEditMode::Modify, "thinfo", "UPDATE"},
        {GoodsEditMode::Modify, "xfsp", "UPDATE"},
    };
    const QStringList before = everything();
    for (const Case &c : cases) {
        const QString what = QStringLiteral("%1 %2").arg(QLatin1String(c.event), QLatin1String(c.table));
        // RAISE(ABORT) undoes only the failing statement and leaves earlier writes of the open
        // transaction standing, so the unchanged snapshot depends on a rollback by SaveGoods. As a
        // temporary trigger it belongs to this connection, not to the main database.
        execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE %1 ON main.%2 BEGIN SELECT "
                                     "RAISE(ABORT, 'injected failure'); END")
                          .arg(QLatin1String(c.event), QLatin1String(c.table)));
        const GoodsForm f = form(c.mode == GoodsEditMode::Add ? QStringLiteral("0002") : QStringLiteral("0009"),
                                 QStringLiteral("新可乐"));
        bool failed = false;
        try {
            SaveGoods(db(), c.mode, QStringLiteral("0001"), f, operatorName());
        } catch (const DbError &e) {
            // The text is checked as well as the type, so a database error with another cause does
            // not count as the planned failure.
            failed = e.text().contains(QStringLiteral("injected failure"));
        }
        // Dropped in every round, because the next case creates a trigger of the same name.
        execSql(db(), QStringLiteral("DROP TRIGGER temp.injected"));
        EXPECT_TRUE(failed) << qPrintable(what);
        EXPECT_EQ(everything(), before) << qPrintable(what);
    }
}

TEST_F(GoodsRecords, QuotesAndWildcardsAreStoredAndMatchedAsTyped)
{
    // Read as a LIKE pattern, A'1%_ would also match A'1xy and A'12_, the two numbers added next;
    // the quote would end an SQL text early if it were pasted into a statement.
    const QString odd = QStringLiteral("A'1%_");
    add(form(odd, QStringLiteral("O'Neil 100%_装")));
    add(form(QStringLiteral("A'1xy"), QStringLiteral("别的")));
    add(form(QStringLiteral("A'12_"), QStringLiteral("又一个")));
    copiesOf(odd, QStringLiteral("O'Neil 100%_装"));
    copiesOf(QStringLiteral("A'1xy"), QStringLiteral("别的"));
    copiesOf(QStringLiteral("A'12_"), QStringLiteral("又一个"));

    // A taken number with a quote and wildcards is found exactly, not as a pattern.
    EXPECT_EQ(refusalOf(SaveGoods(db(), GoodsEditMode::Add, QString(),
                                  form(QStringLiteral("a'1%_"), QStringLiteral("x")), operatorName())
                            .refusal)
                  .caption,
              QStringLiteral("商品编号重复"));
    add(form(QStringLiteral("A'1%x"), QStringLiteral("不冲突")));

    GoodsForm f = form(QStringLiteral("B'2%_"), QStringLiteral("It's 50%_off"));
    save(GoodsEditMode::Modify, odd, f);
    for (const char *table : CopyTables) {
        const QString t = QString::fromLatin1(table);
        // Only the renamed item has new values; the two lookalikes keep theirs. A'1%x does not
        // appear since no copies were made for it. The digit 2 sorts before x, which puts A'12_
        // first.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, spmc from %1 order by spid").arg(t)),
                  (QStringList{"A'12_|又一个", "A'1xy|别的", "B'2%_|It's 50%_off"}))
            << table;
    }
    EXPECT_EQ(lastLog(), QStringLiteral("修改商品基本资料《B'2%_》，〖It's 50%_off〗|%1").arg(operatorName()));
}

TEST_F(GoodsRecords, AGoodsItemDeletedMeanwhileIsReported)
{
    // No item is added beforehand, which gives the same state as a deletion between opening and
    // saving. The count of 0 below shows that Modify does not fall back to an insert.
    const GoodsRefusal r = refusalOf(SaveGoods(db(), GoodsEditMode::Modify, QStringLiteral("0404"),
                                               form(QStringLiteral("0404"), QStringLiteral("x")), operatorName())
                                         .refusal);
    EXPECT_EQ(r.text, QStringLiteral("该商品资料已经不存在！请刷新后再试。"));
    EXPECT_EQ(count(QStringLiteral("kcxx")), 0);
}

TEST_F(GoodsRecords, DeletionTakesTheStockRecordAndLogsInOneTransaction)
{
    // The second round removes the sprkinfo row that copiesOf made, so deletion is tried with and
    // without a stock record; both must succeed.
    for (const bool withStock : {true, false}) {
        const QString bh = withStock ? QStringLiteral("S1") : QStringLiteral("S2");
        const qint64 id = add(form(bh, QStringLiteral("货品"))).id;
        copiesOf(bh, QStringLiteral("货品"));
        if (!withStock)
            runQuery(db(), QStringLiteral("delete from sprkinfo where spid=?"), {bh});
        EXPECT_EQ(GoodsHasStockRecord(db(), bh), withStock);

        // DeleteGoods returns an optional refusal, so false means that the item was deleted.
        EXPECT_FALSE(DeleteGoods(db(), id, operatorName()));

        EXPECT_EQ(value(QStringLiteral("select count(*) from kcxx where bh=?"), {bh}).toInt(), 0);
        EXPECT_EQ(value(QStringLiteral("select count(*) from sprkinfo where spid=?"), {bh}).toInt(), 0);
        // The log names the item although the call was given only its id, so number and name have
        // to be read before the row is gone.
        EXPECT_EQ(lastLog(), QStringLiteral("删除商品基本资料《%1》，〖货品〗|%2").arg(bh, operatorName()));
        // Documents and bill lines keep the number.
        for (const char *table : {"rkinfo", "spzhd", "thinfo", "xfsp"})
            EXPECT_EQ(
                value(QStringLiteral("select count(*) from %1 where spid=?").arg(QLatin1String(table)), {bh}).toInt(),
                1)
                << table;
    }
}

TEST_F(GoodsRecords, AFailedDeletionLeavesEverything)
{
    const qint64 id = add(form(QStringLiteral("S1"), QStringLiteral("货品"))).id;
    copiesOf(QStringLiteral("S1"), QStringLiteral("货品"));
    const QStringList before = everything();
    // Whichever of these three writes fails, the other two must leave no trace, whatever their
    // order inside DeleteGoods.
    for (const auto &[table, event] :
         {std::pair{"sprkinfo", "DELETE"}, std::pair{"rzinfo", "INSERT"}, std::pair{"kcxx", "DELETE"}}) {
        execSql(db(), QStringLiteral("CREATE TEMP TRIGGER injected BEFORE %1 ON main.%2 BEGIN SELECT "
                                     "RAISE(ABORT, 'injected failure'); END")
                          .arg(QLatin1String(event), QLatin1String(table)));
        EXPECT_THROW(DeleteGoods(db(), id, operatorName()), DbError) << table;
        execSql(db(), QStringLiteral("DROP TRIGGER temp.injected"));
        EXPECT_EQ(everything(), before) << table;
    }
    // With the trigger gone the same call succeeds, so the failed attempts left neither the item
    // nor the connection in a state that blocks it.
    EXPECT_FALSE(DeleteGoods(db(), id, operatorName()));
    // Deleted meanwhile: refused, and nothing more is written.
    const QStringList deleted = everything();
    EXPECT_EQ(refusalOf(DeleteGoods(db(), id, operatorName())).text,
              QStringLiteral("该商品资料已经不存在！请刷新后再试。"));
    EXPECT_EQ(everything(), deleted);
}

TEST_F(GoodsRecords, TheEditorIsFilledFromTheStoredItem)
{
    GoodsForm f = form(QStringLiteral("0001"), QStringLiteral("可乐"));
    // Stored as numbers, the texts do not survive as typed: 2.50 comes back as 2.5, and the empty
    // lower limit as 0.
    f.jj = QStringLiteral("2.50");
    f.kcxx = QString();
    add(f);
    const GoodsForm loaded = LoadGoodsForm(db(), QStringLiteral("0001"));
    EXPECT_EQ(loaded.lb, QStringLiteral("饮料"));
    EXPECT_EQ(loaded.jj, QStringLiteral("2.5"));
    EXPECT_EQ(loaded.sj, QStringLiteral("3"));
    EXPECT_EQ(loaded.kcxx, QStringLiteral("0"));
    EXPECT_EQ(loaded.bz, QStringLiteral("冷藏"));
    // A category number that no category has any more: the box stays empty.
    runQuery(db(), QStringLiteral("update kcxx set lbid=77"));
    EXPECT_EQ(LoadGoodsForm(db(), QStringLiteral("0001")).lb, QString());

    // The initials must match in full, with case ignored: gz finds GZ, while G alone finds
    // nothing.
    EXPECT_EQ(CategoryByInitials(db(), QStringLiteral("gz")), QStringLiteral("果汁"));
    EXPECT_EQ(CategoryByInitials(db(), QStringLiteral("G")), QString());
    EXPECT_EQ(CategoryNamesButRoot(db()), (QStringList{"饮料", "果汁"}));
}

} // namespace goodsrecord_test
