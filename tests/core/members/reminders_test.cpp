/*
 * Checks reminders through their whole life: EncodeReminder turns the dialog's input into stored
 * columns or a refusal, AddReminder saves them, ReminderDueOn and the SQL conditions decide on
 * which days they come due, and LoadReminder with ReminderInputOf brings them back for editing.
 * The meaning of txsj depends on txfs, so encoding, due test and SQL have to agree on it; one test
 * compares the last two over two full years. The remaining tests cover the member look-up and the
 * daily window's lists and settings. Database tests share the members that the fixture's SetUp
 * inserts.
 */
#include "core/members/dailyreminder.h"
#include "core/members/reminders.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>
#include <map>
#include <set>

namespace reminders_test
{

using namespace zv;
using namespace zv::members;
using zv::test::DbTest;

namespace
{

using Kind = ReminderKind;
using Icon = RefusalIcon;

// Gives a base input that lacks only the fields of its kind. The content is padded so that the
// encoding tests also see it trimmed.
ReminderInput input(Kind kind)
{
    ReminderInput in;
    in.hykh = QStringLiteral("A001");
    // ReminderInput holds the kind as an int, which leaves room for -1 when nothing is chosen.
    in.kind = static_cast<int>(kind);
    in.content = QStringLiteral("  回访 ");
    return in;
}

// ---------------------------------------------------------------- encoding

TEST(ReminderEncoding, EachKindWritesItsColumns)
{
    // The expected braces follow the order txlx, txfs, txfsmc, txsj, txsjmc, birthday_ts. Only
    // birthday reminders have txlx 0 and a number in birthday_ts.
    struct Case {
        const char *name;
        ReminderInput in;
        ReminderTiming expected;
    };
    std::vector<Case> cases;

    // txsj holds month and day only; the full date goes into txsjmc, the one place where a one-off
    // keeps its year.
    ReminderInput oneOff = input(Kind::OneOff);
    oneOff.date = QDate(2025, 1, 5);
    cases.push_back({"one-off", oneOff, {1, 0, "一次性提醒", "01/05", "2025-01-05", std::nullopt}});

    // The days come off the full birth date: before 3 January is December.
    ReminderInput birthday = input(Kind::Birthday);
    // Five days back from 3 January pass 2 and 1 January, then 31, 30 and 29 December, which gives
    // 12/29.
    birthday.birthday = QStringLiteral("1990-01-03");
    birthday.days = QStringLiteral("5");
    cases.push_back({"birthday across New Year", birthday, {0, 1, "生日提醒", "12/29", "生日前5天", 5}});
    // The year of birth decides what lies before 1 March: 29 February in the leap year 2000, 28
    // February in 1999.
    birthday.birthday = QStringLiteral("2000-03-01");
    birthday.days = QStringLiteral("1");
    cases.push_back({"birthday, leap birth year", birthday, {0, 1, "生日提醒", "02/29", "生日前1天", 1}});
    birthday.birthday = QStringLiteral("1999-03-01");
    cases.push_back({"birthday, other birth year", birthday, {0, 1, "生日提醒", "02/28", "生日前1天", 1}});

    // The boxes run Monday..Sunday, the mask Sunday..Saturday.
    ReminderInput weekly = input(Kind::Weekly);
    // Box 0 is Monday and box 6 Sunday. In the mask Sunday comes first and Monday second, hence
    // 1100000, while the label 一日 keeps the order of the boxes.
    weekly.weekdays = {true, false, false, false, false, false, true};
    cases.push_back({"weekly Monday and Sunday", weekly, {1, 2, "每周", "1100000", "一日", std::nullopt}});
    // Wednesday, box 2, becomes the fourth mask character, and Saturday, box 5, becomes the
    // seventh.
    weekly.weekdays = {false, false, true, false, false, true, false};
    cases.push_back({"weekly Wednesday and Saturday", weekly, {1, 2, "每周", "0001001", "三六", std::nullopt}});
    weekly.weekdays = {true, true, true, true, true, true, true};
    cases.push_back({"every day", weekly, {1, 2, "每周", "1111111", "一二三四五六日", std::nullopt}});

    ReminderInput monthly = input(Kind::Monthly);
    // The blanks go but the leading zero stays, both in txsj and in the label.
    monthly.monthDay = QStringLiteral(" 05 ");
    cases.push_back({"monthly, as typed", monthly, {1, 3, "每月", "05", "05号", std::nullopt}});
    monthly.monthDay = QStringLiteral("31");
    cases.push_back({"monthly 31", monthly, {1, 3, "每月", "31", "31号", std::nullopt}});

    // 29 February is built from the two numbers, whatever the current year.
    ReminderInput yearly = input(Kind::Yearly);
    // txsj is padded to two digits, so 2 becomes 02 in 02/29, whereas the label keeps the month as
    // typed. The next case, typed as 03, therefore reads 03月.
    yearly.yearMonth = QStringLiteral("2");
    yearly.yearDay = QStringLiteral("29");
    cases.push_back({"yearly 29 February", yearly, {1, 4, "每年", "02/29", "2月29号", std::nullopt}});
    yearly.yearMonth = QStringLiteral("03");
    yearly.yearDay = QStringLiteral("15");
    cases.push_back({"yearly with leading zeros", yearly, {1, 4, "每年", "03/15", "03月15号", std::nullopt}});
    yearly.yearMonth = QStringLiteral("12");
    yearly.yearDay = QStringLiteral("31");
    cases.push_back({"yearly 31 December", yearly, {1, 4, "每年", "12/31", "12月31号", std::nullopt}});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReminderEncoding e = EncodeReminder(c.in);
        // A refused input has no timing worth comparing, so the test stops here; the trace above
        // tells which case it was.
        ASSERT_TRUE(e.ok()) << e.refusal->text.toStdString();
        EXPECT_EQ(e.timing.txlx, c.expected.txlx);
        EXPECT_EQ(e.timing.txfs, c.expected.txfs);
        EXPECT_EQ(e.timing.txfsmc, c.expected.txfsmc);
        EXPECT_EQ(e.timing.txsj, c.expected.txsj);
        EXPECT_EQ(e.timing.txsjmc, c.expected.txsjmc);
        EXPECT_EQ(e.timing.birthday_ts, c.expected.birthday_ts);
        EXPECT_EQ(e.txnr, QStringLiteral("回访"));
    }
}

// Each case expects one message, icon and field. Where an input breaks several rules at once, the
// expected one shows which check comes first.
TEST(ReminderEncoding, RefusalsInTheirOrder)
{
    struct Case {
        const char *name;
        ReminderInput in;
        const char *text;
        Icon icon;
        ReminderField field;
    };
    std::vector<Case> cases;
    // Both the card number and the kind are unusable here, and the member message must win. The
    // blank card number counts as empty.
    ReminderInput noMember = input(Kind::OneOff);
    noMember.hykh = QStringLiteral("  ");
    noMember.kind = -1;
    cases.push_back({"no member", noMember, "请输入会员资料！", Icon::Information, ReminderField::Member});
    ReminderInput noKind = input(Kind::OneOff);
    noKind.kind = -1;
    cases.push_back({"no kind", noKind, "请选择提醒方式！", Icon::Information, ReminderField::Kind});

    // The days are valid, so only the birthday can be the cause. An empty text, a date without
    // two-digit month and day, and a word are all treated as no birthday.
    ReminderInput b = input(Kind::Birthday);
    b.days = QStringLiteral("3");
    for (const char *birthday : {"", "1990-2-3", "无"}) {
        b.birthday = QString::fromUtf8(birthday);
        cases.push_back(
            {"no birthday", b, "该会员没有填写生日，不能设置生日提醒！", Icon::Warning, ReminderField::None});
    }
    b.birthday = QStringLiteral("1990-05-06");
    // A blank text is reported as empty, but "00" is read as a number and reported as zero.
    b.days = QStringLiteral(" ");
    cases.push_back({"days empty", b, "提前天数不能为空！", Icon::Warning, ReminderField::Days});
    b.days = QStringLiteral("00");
    cases.push_back({"days zero", b, "提前天数不能为零！", Icon::Warning, ReminderField::Days});

    // No box is ticked in a fresh input, which is all this case needs.
    ReminderInput w = input(Kind::Weekly);
    cases.push_back({"no weekday", w, "请选择星期几提醒！", Icon::Warning, ReminderField::Weekdays});

    ReminderInput m = input(Kind::Monthly);
    for (const char *day : {"", "0", "32", "1x"}) {
        m.monthDay = QString::fromUtf8(day);
        cases.push_back({"monthly day", m, "提醒的日期只能是从1~31日！", Icon::Warning, ReminderField::MonthDay});
    }

    // The month is still empty here, so with a valid day the month message is expected.
    ReminderInput y = input(Kind::Yearly);
    y.yearDay = QStringLiteral("1");
    cases.push_back({"month empty", y, "请选择每年提醒的月份！", Icon::Warning, ReminderField::YearMonth});
    y.yearMonth = QStringLiteral("1");
    y.yearDay = QString();
    cases.push_back({"day empty", y, "请选择每年提醒的日期！", Icon::Warning, ReminderField::YearDay});
    y.yearMonth = QStringLiteral("13");
    y.yearDay = QStringLiteral("1");
    cases.push_back({"month 13", y, "每年提醒的月份只能是从1~12月！", Icon::Warning, ReminderField::YearMonth});
    y.yearMonth = QStringLiteral("0");
    cases.push_back({"month 0", y, "每年提醒的月份只能是从1~12月！", Icon::Warning, ReminderField::YearMonth});
    y.yearMonth = QStringLiteral("1");
    // January has 31 days, yet 32 gets the general 1 to 31 message: that range is checked before
    // the length of the month.
    y.yearDay = QStringLiteral("32");
    cases.push_back({"day 32", y, "每年提醒的日期只能是从1~31日！", Icon::Warning, ReminderField::YearDay});
    // 30 passes the general range and fails only against February, whose limit is 29 rather than
    // 28 because no year is known at this point.
    y.yearMonth = QStringLiteral("2");
    y.yearDay = QStringLiteral("30");
    cases.push_back({"30 February", y, "2月份最多只有29天！", Icon::Warning, ReminderField::YearDay});
    // A day that month never has would never come due.
    y.yearMonth = QStringLiteral("04");
    y.yearDay = QStringLiteral("31");
    cases.push_back({"31 April", y, "4月份最多只有30天！", Icon::Warning, ReminderField::YearDay});

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ReminderEncoding e = EncodeReminder(c.in);
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.refusal->text, QString::fromUtf8(c.text));
        EXPECT_EQ(e.refusal->icon, c.icon);
        EXPECT_EQ(e.refusal->field, c.field);
    }
}

// ---------------------------------------------------------------- due days

struct Stored {
    // Selects how txsj is read: 0 one-off, 1 birthday, 2 weekly, 3 monthly, 4 yearly.
    int txfs;
    // Month and day as MM/DD, a mask of seven characters starting on Sunday, or a day number,
    // depending on txfs.
    const char *txsj;
    // A label for display, except for a one-off, where the date in it ties the reminder to a
    // single year.
    const char *txsjmc;
};

TEST(ReminderDue, KindsOverDates)
{
    // Each row pairs stored columns with one day. Besides the regular kinds it has texts that can
    // never match: an empty or non-numeric day, an unknown txfs, and a mask of two characters
    // asked for Saturday, the seventh position.
    const struct {
        const char *name;
        Stored r;
        QDate day;
        bool due;
    } cases[] = {
        // A one-off comes due on its date only, not in the years after.
        {"one-off on its day", {0, "03/15", "2024-03-15"}, QDate(2024, 3, 15), true},
        {"one-off a year later", {0, "03/15", "2024-03-15"}, QDate(2025, 3, 15), false},
        {"one-off a year before", {0, "03/15", "2024-03-15"}, QDate(2023, 3, 15), false},
        {"one-off the next day", {0, "03/15", "2024-03-15"}, QDate(2024, 3, 16), false},
        {"one-off on 29 February", {0, "02/29", "2024-02-29"}, QDate(2024, 2, 29), true},
        // Birthday and yearly: the month and day, every year.
        {"birthday in December", {1, "12/29", "生日前5天"}, QDate(2024, 12, 29), true},
        {"birthday the next year", {1, "12/29", "生日前5天"}, QDate(2031, 12, 29), true},
        {"birthday the day after", {1, "12/29", "生日前5天"}, QDate(2024, 12, 30), false},
        {"yearly 29 Feb, leap year", {4, "02/29", "2月29号"}, QDate(2024, 2, 29), true},
        {"yearly 29 Feb, 2100", {4, "02/29", "2月29号"}, QDate(2100, 2, 28), false},
        {"yearly 29 Feb, other year 28th", {4, "02/29", "2月29号"}, QDate(2025, 2, 28), false},
        {"yearly 29 Feb, other year 1 March", {4, "02/29", "2月29号"}, QDate(2025, 3, 1), false},
        {"yearly 31 Dec", {4, "12/31", "12月31号"}, QDate(2025, 12, 31), true},
        {"yearly 1 Jan", {4, "01/01", "1月1号"}, QDate(2026, 1, 1), true},
        // Weekly: the mask starts on Sunday; both of its ends.
        {"weekly Sunday", {2, "1000001", "六日"}, QDate(2024, 3, 17), true},
        {"weekly Saturday", {2, "1000001", "六日"}, QDate(2024, 3, 16), true},
        {"weekly Monday", {2, "1000001", "六日"}, QDate(2024, 3, 18), false},
        {"weekly Friday", {2, "1000001", "六日"}, QDate(2024, 3, 15), false},
        {"weekly only Monday on Monday", {2, "0100000", "一"}, QDate(2024, 3, 18), true},
        {"weekly only Monday on Sunday", {2, "0100000", "一"}, QDate(2024, 3, 17), false},
        {"weekly short mask", {2, "01", "一"}, QDate(2024, 3, 16), false},
        // Monthly: the day as a number; day 31 never in a 30-day month.
        {"monthly 5th", {3, "5", "5号"}, QDate(2024, 3, 5), true},
        {"monthly 05 on the 5th", {3, "05", "05号"}, QDate(2024, 4, 5), true},
        {"monthly 5 on the 15th", {3, "5", "5号"}, QDate(2024, 3, 15), false},
        {"monthly 31 in March", {3, "31", "31号"}, QDate(2024, 3, 31), true},
        {"monthly 31 on 30 April", {3, "31", "31号"}, QDate(2024, 4, 30), false},
        {"monthly 30 on 29 Feb", {3, "30", "30号"}, QDate(2024, 2, 29), false},
        {"monthly 29 on 29 Feb", {3, "29", "29号"}, QDate(2024, 2, 29), true},
        {"monthly empty", {3, "", "号"}, QDate(2024, 3, 1), false},
        {"monthly not a number", {3, "1x", ""}, QDate(2024, 3, 1), false},
        {"unknown kind", {7, "03/15", "2024-03-15"}, QDate(2024, 3, 15), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ReminderDueOn(c.r.txfs, QString::fromUtf8(c.r.txsj), QString::fromUtf8(c.r.txsjmc), c.day), c.due)
            << c.name;
    }
    // Positions count from 1. Qt numbers Monday 1 to Sunday 7, so Sunday has to wrap round to 1
    // and Saturday's 6 has to become 7.
    EXPECT_EQ(WeekMaskPosition(QDate(2024, 3, 17)), 1); // Sunday
    EXPECT_EQ(WeekMaskPosition(QDate(2024, 3, 16)), 7); // Saturday
}

// ---------------------------------------------------------------- rows and statements

class Reminders : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // One plain card number, one with a quote and one with both LIKE wildcards, so statements
        // that paste or fail to escape text give wrong results. The mobile numbers contain the
        // same characters.
        for (const char *card : {"A001", "B'2", "C%_3"})
            runQuery(db(),
                     QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyzt, hyklx, hykjb, mobile, phone, birthday) "
                                    "values (?, ?, 'X', '可用', '折扣卡', '无卡客户', ?, '', '1990-01-03')"),
                     {QString::fromUtf8(card), QStringLiteral("会员") + QString::fromUtf8(card),
                      QStringLiteral("139") + QString::fromUtf8(card)});
    }
    // Stores a reminder without going through EncodeReminder, so tests can also save texts that it
    // would refuse, and returns the new key.
    qint64 add(const char *card, int txfs, const QString &txsj, const QString &txsjmc)
    {
        ReminderEncoding e;
        // birthday_ts stays unset, even for birthdays: the due day is taken from txsj.
        e.timing = {txfs == 1 ? 0 : 1, txfs, ReminderKindNames().value(txfs), txsj, txsjmc, std::nullopt};
        e.txnr = QStringLiteral("内容");
        return AddReminder(db(), QString::fromUtf8(card), e);
    }
    // The keys a statement lists, in its order.
    QList<qint64> keys(const criteria::SqlText &s) const
    {
        QSqlQuery q = prepareQuery(db(), s.sql);
        for (const QVariant &v : s.binds)
            q.addBindValue(v);
        execQuery(q);
        QList<qint64> out;
        while (q.next())
            out << q.value(QStringLiteral("id")).toLongLong();
        return out;
    }
};

// ReminderDueOn serves as the reference here: for each day the SQL must list the very keys for
// which it returns true.
TEST_F(Reminders, TodaysStatementListsExactlyWhatIsDueOnEveryDayOfTwoYears)
{
    // Every kind with its ends: masks of one day each and their ends, each day
    // of the month, month ends, 29 February, one-offs in two years.
    struct Row {
        int txfs;
        QString txsj;
        QString txsjmc;
    };
    std::vector<Row> stored;
    // One mask per weekday, so a shift by one position in the SQL would show up on the first day
    // compared.
    for (int pos = 0; pos < 7; ++pos) {
        QString mask = QStringLiteral("0000000");
        mask[pos] = QLatin1Char('1');
        stored.push_back({2, mask, QString()});
    }
    stored.push_back({2, QStringLiteral("1000001"), QStringLiteral("六日")});
    stored.push_back({2, QStringLiteral("0000000"), QString()});
    for (int d = 1; d <= 31; ++d)
        stored.push_back({3, QString::number(d), QString()});
    // Odd day texts, including a leading blank and values outside 1 to 31. SQL and C++ convert
    // text to numbers by different rules, and both sides must still agree on each of these.
    for (const char *t : {"05", " 7", "", "x", "0", "32"})
        stored.push_back({3, QString::fromLatin1(t), QString()});
    // Each text is stored as a birthday and as a yearly reminder. 04/31 names a day that no year
    // has.
    for (const char *t : {"01/01", "02/28", "02/29", "03/01", "04/30", "04/31", "12/31", "06/15"}) {
        stored.push_back({1, QString::fromLatin1(t), QStringLiteral("生日前1天")});
        stored.push_back({4, QString::fromLatin1(t), QString()});
    }
    // Cuts month and day out of the ISO date, so 2024-02-29 becomes 02/29. Two dates share 06/15
    // and differ in the year only; the one in 2023 lies before the days tested and must never be
    // listed.
    for (const char *t : {"2024-02-29", "2024-12-31", "2025-01-01", "2025-06-15", "2023-06-15"}) {
        const QString date = QString::fromLatin1(t);
        stored.push_back({0, date.mid(5, 2) + QLatin1Char('/') + date.mid(8, 2), date});
    }
    std::map<qint64, Row> byId;
    const char *cards[] = {"A001", "B'2", "C%_3"};
    int n = 0;
    // Hands the reminders to the three cards in turn, so the join also meets the card numbers with
    // special characters.
    for (const Row &s : stored)
        byId[add(cards[n++ % 3], s.txfs, s.txsj, s.txsjmc)] = s;

    int dueDays = 0;
    for (QDate day(2024, 1, 1); day <= QDate(2025, 12, 31); day = day.addDays(1)) {
        std::set<qint64> expected;
        for (const auto &[id, s] : byId)
            if (ReminderDueOn(s.txfs, s.txsj, s.txsjmc, day))
                expected.insert(id);
        const QList<qint64> listed = keys(DailyDueReminders(day));
        // Compared as a set first, because the reference has no order of its own; the order is
        // checked separately below.
        const std::set<qint64> got(listed.begin(), listed.end());
        ASSERT_EQ(got, expected) << day.toString(Qt::ISODate).toStdString();
        // The general list with the due condition must return the same keys in the same order as
        // the daily statement.
        ASSERT_EQ(keys(ReminderList(ReminderDueCondition(day))), listed);
        // Newest first.
        ASSERT_TRUE(std::is_sorted(listed.rbegin(), listed.rend()));
        dueDays += expected.empty() ? 0 : 1;
    }
    // 366 days of 2024 and 365 of 2025. Something is due on each of them, so the comparison above
    // never passes by matching two empty sets.
    EXPECT_EQ(dueDays, 731);
}

TEST_F(Reminders, ListJoinsMembersAndLeavesOutReminderOfCardsNoLongerThere)
{
    const qint64 a = add("A001", 3, QStringLiteral("1"), QStringLiteral("1号"));
    const qint64 b = add("B'2", 3, QStringLiteral("1"), QStringLiteral("1号"));
    // No member has this card number. The reminder is stored all the same, but the join with hyxx
    // keeps it out of the list.
    add("GONE", 3, QStringLiteral("1"), QStringLiteral("1号"));
    EXPECT_EQ(keys(ReminderList()), (QList<qint64>{b, a}));
    runQuery(db(), QStringLiteral("delete from hyxx where hykh=?"), {QStringLiteral("B'2")});
    EXPECT_EQ(keys(ReminderList()), (QList<qint64>{a}));
    // Deleting the member hides its reminder without removing it: all three rows are still in
    // sjtx.
    EXPECT_EQ(count(QStringLiteral("sjtx")), 3);
    // A contacted reminder is still due on its day.
    runQuery(db(), QStringLiteral("update sjtx set txzt=1, ztmc='已联系'"));
    // All three rows are now marked as contacted and fall on the 1st, yet only A001 still has a
    // member to join.
    EXPECT_EQ(keys(DailyDueReminders(QDate(2024, 5, 1))), (QList<qint64>{a}));
}

// One-offs are compared by full date, birthdays and yearly reminders by month and day, monthly
// ones by day number. Weekly ones follow the weekday of the third argument, not the days within
// the range.
TEST_F(Reminders, TimeRangeSearch)
{
    const qint64 oneOff = add("A001", 0, QStringLiteral("03/20"), QStringLiteral("2024-03-20"));
    const qint64 oneOffOld = add("A001", 0, QStringLiteral("03/20"), QStringLiteral("2023-03-20"));
    const qint64 yearly = add("A001", 4, QStringLiteral("03/18"), QStringLiteral("3月18号"));
    const qint64 birthday = add("A001", 1, QStringLiteral("12/30"), QStringLiteral("生日前4天"));
    const qint64 weeklyFri = add("A001", 2, QStringLiteral("0000010"), QStringLiteral("五"));
    // 16 March 2024 is a Saturday inside the first two ranges, but this reminder is expected in
    // none of the lists because the day passed in is a Friday.
    const qint64 weeklySat = add("A001", 2, QStringLiteral("0000001"), QStringLiteral("六"));
    const qint64 monthly = add("A001", 3, QStringLiteral("19"), QStringLiteral("19号"));
    // Stays the same for all cases, which is why weeklyFri appears even for the range of the
    // single Monday 30 December 2024.
    const QDate friday(2024, 3, 15);
    const struct {
        QDate from, to;
        QList<qint64> expected;
    } cases[] = {
        {QDate(2024, 3, 15), QDate(2024, 3, 20), {monthly, weeklyFri, yearly, oneOff}},
        {QDate(2024, 3, 15), QDate(2024, 3, 17), {weeklyFri}},
        {QDate(2023, 3, 1), QDate(2023, 3, 31), {monthly, weeklyFri, yearly, oneOffOld}},
        // Across New Year: no birthday or yearly reminder, nor a monthly one (day 28 > day 2).
        {QDate(2023, 12, 28), QDate(2024, 1, 2), {weeklyFri}},
        {QDate(2024, 12, 30), QDate(2024, 12, 30), {weeklyFri, birthday}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(keys(ReminderList(ReminderTimeRangeCondition(c.from, c.to, friday))), c.expected)
            << c.from.toString(Qt::ISODate).toStdString();
    }
    Q_UNUSED(weeklySat);
}

// Follows a yearly reminder from input to row, back to input and through a modification, then
// repeats the way back for the other kinds.
TEST_F(Reminders, AddEditRoundTripKeepsLeadingZeros)
{
    ReminderInput in = input(Kind::Yearly);
    in.yearMonth = QStringLiteral("03");
    in.yearDay = QStringLiteral("15");
    const qint64 id = AddReminder(db(), QStringLiteral("A001"), EncodeReminder(in));
    // The columns come joined by '|'. A new reminder starts as not contacted, with an empty lxjg,
    // and an unset birthday_ts is stored as 0.
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select hykh, txlx, txfs, txfsmc, txsj, txsjmc, txnr, txzt, "
                                                    "ztmc, lxjg, birthday_ts from sjtx")),
              QStringList{QStringLiteral("A001|1|4|每年|03/15|03月15号|回访|0|未联系||0")});

    const std::optional<StoredReminder> stored = LoadReminder(db(), id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->hyxm, QStringLiteral("会员A001"));
    const ReminderInput edit = ReminderInputOf(*stored, QDate(2024, 1, 1));
    EXPECT_EQ(edit.yearMonth, QStringLiteral("03"));
    EXPECT_EQ(edit.yearDay, QStringLiteral("15"));
    // Status 1 must set both txzt and its text ztmc, and the typed result is trimmed, while the
    // timing columns stay as they were.
    ModifyReminder(db(), id, EncodeReminder(edit), 1, QStringLiteral(" 已约好 "));
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select txfs, txsj, txsjmc, txzt, ztmc, lxjg from sjtx")),
              QStringList{QStringLiteral("4|03/15|03月15号|1|已联系|已约好")});

    // Every kind comes back into its panel as it was saved.
    struct Case {
        const char *name;
        ReminderInput in;
    };
    ReminderInput oneOff = input(Kind::OneOff);
    oneOff.date = QDate(2023, 7, 9);
    ReminderInput birthday = input(Kind::Birthday);
    // The same birth date that SetUp stores for A001, so encoding the reloaded input again gives
    // the same day, 12 days before 3 January: 12/22.
    birthday.birthday = QStringLiteral("1990-01-03");
    birthday.days = QStringLiteral("12");
    ReminderInput weekly = input(Kind::Weekly);
    weekly.weekdays = {false, true, false, false, false, false, true};
    ReminderInput monthly = input(Kind::Monthly);
    monthly.monthDay = QStringLiteral("07");
    for (const Case &c :
         {Case{"one-off", oneOff}, Case{"birthday", birthday}, Case{"weekly", weekly}, Case{"monthly", monthly}}) {
        SCOPED_TRACE(c.name);
        const ReminderEncoding first = EncodeReminder(c.in);
        const qint64 key = AddReminder(db(), c.in.hykh, first);
        const ReminderInput back = ReminderInputOf(*LoadReminder(db(), key), QDate(2024, 1, 1));
        // Compares the encoded timing instead of the inputs, since the stored columns are what has
        // to survive loading and saving unchanged.
        EXPECT_EQ(EncodeReminder(back).timing, first.timing);
    }
}

TEST_F(Reminders, MemberLookUpBindsTheText)
{
    // Runs the search and returns the card numbers in the order of the statement.
    auto cards = [&](const QString &text) {
        const criteria::SqlText s = ReminderMemberSearch(text);
        QSqlQuery q = prepareQuery(db(), s.sql);
        for (const QVariant &v : s.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("hykh")).toString();
        return out;
    };
    // An empty text finds everybody, including the member 0000 that DbTest provides, sorted by
    // card number.
    EXPECT_EQ(cards(QString()), (QStringList{"0000", "A001", "B'2", "C%_3"}));
    EXPECT_EQ(cards(QStringLiteral("'")), (QStringList{"B'2"}));
    // Taken as a wildcard, either sign would match all four members; as a plain character it
    // occurs only in C%_3.
    EXPECT_EQ(cards(QStringLiteral("%")), (QStringList{"C%_3"}));
    EXPECT_EQ(cards(QStringLiteral("_")), (QStringList{"C%_3"}));
    // The three added members have 无卡客户 in hykjb and still do not match, so the search leaves that
    // column out.
    EXPECT_EQ(cards(QStringLiteral("无卡")), (QStringList{"0000"}));
    // Blanks around the text are dropped and letter case is ignored.
    EXPECT_EQ(cards(QStringLiteral(" a0 ")), (QStringList{"A001"}));

    // The dialog's look-up stops at its limit.
    const QList<ReminderMember> two = FindReminderMembers(db(), QString(), 2);
    // Guards the access to the second element; the first is 0000, so A001 comes second.
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].hykh, QStringLiteral("A001"));
    EXPECT_EQ(two[1].hyxm, QStringLiteral("会员A001"));
    EXPECT_EQ(two[1].birthday, QStringLiteral("1990-01-03"));
    EXPECT_EQ(two[1].mobile, QStringLiteral("139A001"));
    EXPECT_TRUE(FindReminderMembers(db(), QStringLiteral("nobody"), 2).isEmpty());
}

// ---------------------------------------------------------------- daily window

TEST_F(Reminders, DailyTabsExpiryAndThreshold)
{
    // Expiry dates lie on the day before, on and after 15 March. The balances are -1, 4.9999 and 5
    // yuan in stored units, which puts two cards right at the threshold of 5.
    runQuery(db(), QStringLiteral("update hyxx set dqrq=?, knye_cs=? where hykh=?"),
             {QStringLiteral("2024-03-14"), -10000, QStringLiteral("A001")});
    runQuery(db(), QStringLiteral("update hyxx set dqrq=?, knye_cs=? where hykh=?"),
             {QStringLiteral("2024-03-15"), 49999, QStringLiteral("B'2")});
    runQuery(db(), QStringLiteral("update hyxx set dqrq=?, knye_cs=? where hykh=?"),
             {QStringLiteral("2024-03-16"), 50000, QStringLiteral("C%_3")});
    auto cards = [&](const criteria::SqlText &s) {
        QSqlQuery q = prepareQuery(db(), s.sql);
        for (const QVariant &v : s.binds)
            q.addBindValue(v);
        execQuery(q);
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("hykh")).toString();
        return out;
    };
    // Expired yesterday is listed; expiring today is not; '' never.
    EXPECT_EQ(cards(ExpiredCards(QDate(2024, 3, 15))), (QStringList{"A001"}));
    EXPECT_EQ(cards(ExpiredCards(QDate(2024, 3, 16))), (QStringList{"A001", "B'2"}));
    // Below the threshold, every card kind (the walk-in discount card holds 0).
    EXPECT_EQ(cards(LowBalanceCards(0)), (QStringList{"A001"}));
    // 5 stands for 50000 stored units and the comparison is strict: B'2 with 49999 is listed, C%_3
    // with exactly 50000 only from 6 on.
    EXPECT_EQ(cards(LowBalanceCards(5)), (QStringList{"0000", "A001", "B'2"}));
    EXPECT_EQ(cards(LowBalanceCards(6)), (QStringList{"0000", "A001", "B'2", "C%_3"}));

    // Blank or non-numeric text gives 0, leading zeros do not matter, and a number beyond the
    // 32-bit range gives 0 as well instead of a wrapped value.
    const struct {
        const char *text;
        qint64 value;
    } thresholds[] = {{"", 0}, {"  ", 0}, {"0", 0}, {"12", 12}, {"007", 7}, {"1x", 0}, {"9999999999", 0}};
    for (const auto &t : thresholds)
        EXPECT_EQ(ThresholdFromText(QString::fromUtf8(t.text)), t.value) << t.text;
}

TEST_F(Reminders, DailySettingsRoundTrip)
{
    SaveDailyReminderSettings(db(), {true, 25});
    DailyReminderSettings s = ReadDailyReminderSettings(db());
    EXPECT_TRUE(s.showAtStart);
    EXPECT_EQ(s.threshold, 25);
    // The second save changes both values, so reading them back shows that it replaced the first
    // one and that false and 0 are stored like other values.
    SaveDailyReminderSettings(db(), {false, 0});
    s = ReadDailyReminderSettings(db());
    EXPECT_FALSE(s.showAtStart);
    EXPECT_EQ(s.threshold, 0);
}

} // namespace

} // namespace reminders_test
