/*
 * Exercises the item list, the booking of entries and the journal against the database of the base
 * fixture. Items sit in szlx, booked entries in szjl and log rows in rzinfo; the tests call the
 * operations and then read these tables back as text, one string per row with the columns joined
 * by a bar. Expected item lists start with CardFeeItem, which no test adds: it is there once the
 * base set-up has run. The clock stands still during a test, so times can be written out in full.
 */
#include "core/reports/incomeexpense.h"

#include "core/util/clock.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>

namespace incomeexpense_test
{

using namespace zv;
using namespace zv::reports;
using zv::test::rowsOf;

namespace
{

// The readers sort by id, so rows come back in the order they were inserted and can be compared
// with a literal list.
class IncomeExpense : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Bookings take their time from here: szid and rzsj are expected to read 2024-03-10
        // 09:15:00.
        Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(9, 15, 0)));
    }
    void TearDown() override
    {
        // The fixed time is static state, so without the reset it would last beyond this test.
        Clock::reset();
        DbTest::TearDown();
    }
    // Finds the id by exact name, which also reaches the card fee item that the tests never add
    // themselves.
    qint64 itemId(const QString &name) const
    {
        return value(QStringLiteral("select id from szlx where szxm=?"), {name}).toLongLong();
    }
    QStringList items() const { return rowsOf(db(), QStringLiteral("select szxm, lx from szlx order by id")); }
    QStringList journal() const
    {
        // A null column reads as <null>, which keeps an unused amount side apart from an amount of
        // 0.
        return rowsOf(db(), QStringLiteral("select szid, szxm, szlx, srje, zcje, czy, bz from szjl order by id"));
    }
    QStringList log() const { return rowsOf(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo order by id")); }
};

} // namespace

// The cases share one database and run in order: the refusal of the second 房租 depends on the first
// case having stored that name.
TEST_F(IncomeExpense, ItemsAreAddedOnceWithAKind)
{
    struct Case {
        const char *name;
        const char *kind;
        const char *refusal; // nullptr: added
        // Field and icon are compared for refusals only; the added cases just fill them in.
        ItemField field;
        bool errorIcon;
    };
    // Blank names, missing kinds and unknown kinds such as 其它 are refused with the Information
    // icon, duplicates with the Error icon. A duplicate counts even when its kind differs.
    const QList<Case> cases = {
        {"  房租  ", "支出", nullptr, ItemField::Name, false},
        {"", "收入", "请填写收支项目名称！", ItemField::Name, false},
        {"   ", "收入", "请填写收支项目名称！", ItemField::Name, false},
        {"工资", "", "请填写收支类型！", ItemField::Kind, false},
        {"工资", "其它", "请填写收支类型！", ItemField::Kind, false},
        {"房租", "收入", "收支项目名称重复！请检查。", ItemField::Name, true},
        {"会员卡工本费", "支出", "收支项目名称重复！请检查。", ItemField::Name, true},
        {"O'Neil 50%_off", "收入", nullptr, ItemField::Name, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken before the call, so that a refusal can be shown to have changed nothing.
        const QStringList before = items();
        const ItemSaveResult r = AddIncomeItem(db(), QString::fromUtf8(c.name), QString::fromUtf8(c.kind));
        if (!c.refusal) {
            EXPECT_FALSE(r.refusal);
            // The returned id must lead to the new row, and the name is stored trimmed: "  房租  "
            // becomes "房租".
            EXPECT_EQ(value(QStringLiteral("select szxm from szlx where id=?"), {r.id}).toString(),
                      QString::fromUtf8(c.name).trimmed());
            continue;
        }
        // Must be an ASSERT, because the lines below dereference the refusal.
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->text, QString::fromUtf8(c.refusal));
        EXPECT_EQ(r.refusal->field, c.field);
        EXPECT_EQ(r.refusal->icon, c.errorIcon ? RefusalIcon::Error : RefusalIcon::Information);
        EXPECT_EQ(items(), before);
    }
    // Two of the eight cases were added. The quote, percent sign and underscore of the last name
    // are stored unchanged.
    EXPECT_EQ(items(), QStringList({QStringLiteral("会员卡工本费|收入"), QStringLiteral("房租|支出"),
                                    QStringLiteral("O'Neil 50%_off|收入")}));
}

TEST_F(IncomeExpense, ItemsAreModifiedUnlessTheNameIsAnotherItemsOrTheCardFee)
{
    // Both items start as expenses, so the later change of one to income shows up in the table.
    ASSERT_FALSE(AddIncomeItem(db(), QStringLiteral("房租"), KindExpense).refusal);
    ASSERT_FALSE(AddIncomeItem(db(), QStringLiteral("工资"), KindExpense).refusal);
    const qint64 rent = itemId(QStringLiteral("房租"));

    // Its own name with another kind is no duplicate.
    EXPECT_FALSE(ModifyIncomeItem(db(), rent, QStringLiteral("房租"), KindIncome).refusal);
    EXPECT_EQ(value(QStringLiteral("select lx from szlx where id=?"), {rent}).toString(), KindIncome);

    // A name held by another item is refused, whether that item was added here or is the card fee
    // item.
    for (const QString &taken : {QStringLiteral("工资"), CardFeeItem}) {
        const ItemSaveResult r = ModifyIncomeItem(db(), rent, taken, KindIncome);
        ASSERT_TRUE(r.refusal);
        EXPECT_EQ(r.refusal->text, QStringLiteral("收支项目名称重复！请检查。"));
    }
    // The new name is free and the kind is the one the item already has, so the refusal can only
    // come from the item itself.
    const ItemSaveResult fixed = ModifyIncomeItem(db(), itemId(CardFeeItem), QStringLiteral("工本费"), KindIncome);
    ASSERT_TRUE(fixed.refusal);
    EXPECT_EQ(fixed.refusal->text, FixedItemNotModified());
    // Only the first change took effect: 房租 is now income, while the three refused calls left no
    // trace.
    EXPECT_EQ(items(), QStringList({QStringLiteral("会员卡工本费|收入"), QStringLiteral("房租|收入"),
                                    QStringLiteral("工资|支出")}));
}

TEST_F(IncomeExpense, TheCardFeeItemIsNeverDeletedAndEntriesOutliveTheirItem)
{
    ASSERT_FALSE(AddIncomeItem(db(), QStringLiteral("房租"), KindExpense).refusal);
    // Booked before the item is deleted, so that the deletion meets an entry carrying its name.
    // The input is item, kind, amount as typed, and remark.
    ASSERT_TRUE(
        BookIncomeExpense(db(), {QStringLiteral("房租"), KindExpense, QStringLiteral("800"), QString()}, operatorName())
            .booked());
    // An empty optional means the item was deleted; a value is the reason it was not.
    const std::optional<ItemRefusal> fixed = DeleteIncomeItem(db(), itemId(CardFeeItem));
    ASSERT_TRUE(fixed);
    EXPECT_EQ(fixed->text, FixedItemNotDeleted());
    EXPECT_FALSE(DeleteIncomeItem(db(), itemId(QStringLiteral("房租"))));
    EXPECT_EQ(items(), QStringList({QStringLiteral("会员卡工本费|收入")}));
    // The entry keeps the item's name as text in szxm, so it stays when the row in szlx is gone.
    EXPECT_EQ(count(QStringLiteral("szjl")), 1);
}

// Texts that reached the operations by another way than their boxes are kept
// within their columns, as the boxes keep them.
TEST_F(IncomeExpense, LongNamesAndRemarksAreStoredCutToTheirColumns)
{
    const QString longName(10000, QChar(0x623F)); // 房
    ASSERT_FALSE(AddIncomeItem(db(), longName, KindExpense).refusal);
    // The limit counts characters, not bytes: 50 times 房 is 150 bytes in UTF-8.
    const QString stored = longName.left(50);
    EXPECT_EQ(items(), QStringList({QStringLiteral("会员卡工本费|收入"), stored + QStringLiteral("|支出")}));
    const QString longRemark(10000, QLatin1Char('r'));
    // Books under the cut name, so that only the remark is too long here; 255 of its 10000
    // characters remain.
    ASSERT_TRUE(
        BookIncomeExpense(db(), {stored, KindExpense, QStringLiteral("1"), longRemark}, operatorName()).booked());
    EXPECT_EQ(value(QStringLiteral("select bz from szjl")).toString(), longRemark.left(255));
}

TEST_F(IncomeExpense, SearchTakesTheTypedNameLiterally)
{
    // Names that differ only where a LIKE wildcard would match: taken as a pattern, a_b would also
    // find axb.
    for (const auto &[name, kind] : QList<std::pair<QString, QString>>{{QStringLiteral("50%提成"), KindExpense},
                                                                       {QStringLiteral("500提成"), KindExpense},
                                                                       {QStringLiteral("a_b"), KindIncome},
                                                                       {QStringLiteral("axb"), KindIncome},
                                                                       {QStringLiteral("O'Neil"), KindIncome}})
        ASSERT_FALSE(AddIncomeItem(db(), name, kind).refusal);
    struct Case {
        QString name;
        QString kind;
        QStringList found;
    };
    // A blank name or one of spaces sets no condition. Name and kind must both match, so 提成 with
    // income finds nothing. A lone % taken as a wildcard would list all six items.
    const QList<Case> cases = {
        {QString(), QString(), {CardFeeItem, "50%提成", "500提成", "a_b", "axb", "O'Neil"}},
        {QStringLiteral("   "), QString(), {CardFeeItem, "50%提成", "500提成", "a_b", "axb", "O'Neil"}},
        {QStringLiteral("%"), QString(), {"50%提成"}},
        {QStringLiteral("_"), QString(), {"a_b"}},
        {QStringLiteral("'"), QString(), {"O'Neil"}},
        {QStringLiteral("提成"), KindExpense, {"50%提成", "500提成"}},
        {QString(), KindIncome, {CardFeeItem, "a_b", "axb", "O'Neil"}},
        {QStringLiteral("提成"), KindIncome, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.kind.toStdString());
        const criteria::SqlText s = IncomeItemSearch(c.name, c.kind);
        QSqlQuery q = prepareQuery(db(), s.sql);
        // The placeholders are positional, so the values must be added in the order in which the
        // search lists them.
        for (const QVariant &v : s.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList found;
        while (q.next())
            found << q.value(QStringLiteral("szxm")).toString();
        EXPECT_EQ(found, c.found);
    }
}

// None of the booked items is in szlx, so booking does not depend on the item list.
TEST_F(IncomeExpense, BookingWritesTheAmountOnItsSideAndALogRow)
{
    struct Case {
        EntryInput input;
        QString row; // szjl row, or empty when refused
        QString refusal;
    };
    const QString at = QStringLiteral("2024-03-10 09:15:00");
    // Amounts are stored as whole ten-thousandths: 25.5 becomes 255000 in srje, 40.25 becomes
    // 402500 in zcje, and the other side stays null. Zero is accepted and stored as 0, while a
    // negative amount gets the same refusal as text that is no number.
    const QList<Case> cases = {
        {{QStringLiteral("杂项收入"), KindIncome, QStringLiteral("25.5"), QStringLiteral("  找零多收  ")},
         at + QStringLiteral("|杂项收入|收入|255000|<null>|系统管理员|找零多收"),
         QString()},
        {{QStringLiteral("水电费"), KindExpense, QStringLiteral("40.25"), QString()},
         at + QStringLiteral("|水电费|支出|<null>|402500|系统管理员|"),
         QString()},
        {{QStringLiteral("水电费"), KindExpense, QStringLiteral("0"), QString()},
         at + QStringLiteral("|水电费|支出|<null>|0|系统管理员|"),
         QString()},
        {{QString(), KindIncome, QStringLiteral("1"), QString()}, QString(), QStringLiteral("请选择收支项目！")},
        {{QStringLiteral("房租"), KindExpense, QStringLiteral("  "), QString()},
         QString(),
         QStringLiteral("请输入收支金额！")},
        {{QStringLiteral("房租"), KindExpense, QStringLiteral("1.2.3"), QString()},
         QString(),
         QStringLiteral("输入的不是货币型数据！请检查。")},
        {{QStringLiteral("房租"), KindExpense, QStringLiteral("-5"), QString()},
         QString(),
         QStringLiteral("输入的不是货币型数据！请检查。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.amount.toStdString());
        // Both tables are emptied for each case, so the counts and the single expected row concern
        // this booking alone.
        runQuery(db(), QStringLiteral("delete from szjl"));
        runQuery(db(), QStringLiteral("delete from rzinfo"));
        const EntryResult r = BookIncomeExpense(db(), c.input, operatorName());
        if (!c.refusal.isEmpty()) {
            ASSERT_TRUE(r.refusal);
            EXPECT_EQ(r.refusal->text, c.refusal);
            // A refusal comes before anything is written: neither an entry nor a log row may
            // exist.
            EXPECT_EQ(count(QStringLiteral("szjl")), 0);
            EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
            continue;
        }
        EXPECT_TRUE(r.booked());
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select szid, szxm, szlx, srje, zcje, czy, bz from szjl")),
                  QStringList({c.row}));
        // The log quotes the amount as it was typed, 25.5 and not the stored 255000.
        EXPECT_EQ(log(), QStringList({at + QStringLiteral("|系统管理员|收支项目《") + c.input.item +
                                      QStringLiteral("》，收支金额：") + c.input.amount + QStringLiteral("元")}));
    }
    // The question shows the amount trimmed: " 800 " is asked as 800.
    EXPECT_EQ(IncomeExpenseQuestion({QStringLiteral("房租"), KindExpense, QStringLiteral(" 800 "), QString()}),
              QStringLiteral("收支项目【房租】，收支金额〖800〗元，确认吗？"));
}

// Entry and log row are written together or not at all; a trigger that aborts the log insert
// forces the failure.
TEST_F(IncomeExpense, AFailedBookingLeavesNeitherRow)
{
    // The log cannot take the row: the entry goes with it.
    execSql(db(),
            QStringLiteral("create trigger no_log before insert on rzinfo begin select raise(abort, '日志已满'); end"));
    const QStringList before = journal();
    EXPECT_THROW(BookIncomeExpense(db(), {QStringLiteral("房租"), KindExpense, QStringLiteral("800"), QString()},
                                   operatorName()),
                 DbError);
    EXPECT_EQ(journal(), before);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 0);
    // With the trigger gone the same booking must succeed, which shows that the failure left the
    // connection usable.
    execSql(db(), QStringLiteral("drop trigger no_log"));
    EXPECT_TRUE(
        BookIncomeExpense(db(), {QStringLiteral("房租"), KindExpense, QStringLiteral("800"), QString()}, operatorName())
            .booked());
    EXPECT_EQ(count(QStringLiteral("szjl")), 1);
}

TEST_F(IncomeExpense, JournalListsNewestFirstAndDeletesAnyEntry)
{
    // The clock is fixed, so these three entries carry the same time and only the order of booking
    // tells them apart.
    for (const QString &amount : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
        ASSERT_TRUE(BookIncomeExpense(db(), {QStringLiteral("杂项收入"), KindIncome, amount, QString()}, operatorName())
                        .booked());
    // Inserted directly, with a time five minutes later and an amount of 0 to recognise it by;
    // this way no log row is written.
    runQuery(db(),
             QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values (?, ?, '收入', 0, ?, '换卡')"),
             {QStringLiteral("2024-03-10 09:20:00"), CardFeeItem, operatorName()});
    // Composed without conditions, the statement lists the whole journal and needs no bound
    // values.
    const criteria::SqlText list = criteria::compose(IncomeExpenseJournal(), {});
    QStringList order;
    QSqlQuery q = runQuery(db(), list.sql);
    while (q.next())
        order << Currency::fromDb(q.value(QStringLiteral("srje"))).toShortest();
    // The 09:20 entry leads by its time; among the three of 09:15 the one booked last comes first.
    EXPECT_EQ(order, QStringList({"0", "3", "2", "1"}));

    // An entry of the card fee item can be deleted, although the item itself cannot.
    DeleteIncomeExpenseEntry(db(),
                             value(QStringLiteral("select id from szjl where szxm=?"), {CardFeeItem}).toLongLong());
    EXPECT_EQ(count(QStringLiteral("szjl")), 3);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), 3); // the bookings' rows only
    // The kind is still found after the entry is gone, and a name without an item gives an empty
    // string.
    EXPECT_EQ(IncomeItemKind(db(), CardFeeItem), KindIncome);
    EXPECT_EQ(IncomeItemKind(db(), QStringLiteral("无此项")), QString());
}

} // namespace incomeexpense_test
