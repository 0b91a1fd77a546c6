/*
 * Checks how the next document, goods and card numbers are worked out from the rows already
 * stored, and how a drawn document number is checked again when it is saved. Drawing reserves
 * nothing: a number is taken only once a row holds it, so two workstations can draw the same one,
 * and the recheck at saving moves the later one on. Cases that store rows run in a Transaction
 * that is never committed, which keeps them apart. The last tests cover the workstation name and
 * the key that marks a workstation's unsaved lines.
 */
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/numbers.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "dbfixture.h"

#include <QSqlQuery>
#include <vector>

namespace numbers_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{

// Table and column names can't be bound as values, so they are put into the statement text; the
// number itself is bound. No other column is filled.
void insertNumber(const QSqlDatabase &db, const DocumentSeries &s, const QString &number)
{
    runQuery(db, QStringLiteral("insert into %1 (%2) values (?)").arg(QLatin1String(s.table), QLatin1String(s.column)),
             {number});
}

// Later entries of stored get higher ids, so the last one is the newest row, whatever its serial.
struct DrawCase {
    const char *name;
    DocumentSeries series;
    std::vector<const char *> stored; // in insertion order
    QDate date;
    const char *expected;
};

} // namespace

using DocumentNumbers = DbTest;

TEST_F(DocumentNumbers, DrawsTheNextSerialOfThePrefixAndDate)
{
    const QDate day(2024, 1, 1);
    // A number is a two-letter prefix, the date as eight digits and a four-digit serial. In the
    // skipping case the newest row 0003 suggests 0004, but 0004 and 0005 are stored, so 0006
    // results. In the malformed case the two newest rows have no usable serial, and the count goes
    // on from 0002.
    const std::vector<DrawCase> cases{
        {"empty table starts at 0001", series::Receipt, {}, day, "RK202401010001"},
        {"follows the day's document", series::Receipt, {"RK202401010007"}, day, "RK202401010008"},
        {"newest by id decides, not the highest serial",
         series::Receipt,
         {"RK202401010007", "RK202401010003"},
         day,
         "RK202401010004"},
        {"other days do not count", series::Return, {"TH202312310005", "TH202401020009"}, day, "TH202401010001"},
        {"back-dated document continues its own day",
         series::Payment,
         {"FK202401010004", "FK202312300002", "FK202401010005"},
         QDate(2023, 12, 30),
         "FK202312300003"},
        {"future-dated document continues its own day",
         series::Refund,
         {"TK202401010001", "TK202412310011"},
         QDate(2024, 12, 31),
         "TK202412310012"},
        {"a serial already stored is skipped",
         series::Bill,
         {"XF202401010004", "XF202401010005", "XF202401010003"},
         day,
         "XF202401010006"},
        {"a malformed newest number is passed over",
         series::Bill,
         {"XF202401010002", "XF20240101", "XF20240101abcd"},
         day,
         "XF202401010003"},
        {"serial 9998 still gives 9999", series::Receipt, {"RK202401019998"}, day, "RK202401019999"},
        {"the month's end", series::Receipt, {"RK202402280001"}, QDate(2024, 2, 29), "RK202402290001"},
    };
    for (const DrawCase &c : cases) {
        SCOPED_TRACE(c.name);
        Transaction t(db()); // each case sees only its own rows
        for (const char *n : c.stored)
            insertNumber(db(), c.series, QString::fromLatin1(n));
        // The first draw stores nothing, which is why the second one below can expect the same
        // number.
        EXPECT_EQ(NextDocumentNumber(db(), c.series, c.date), QString::fromLatin1(c.expected));
        // The plain form with names gives the same.
        EXPECT_EQ(NextDocumentNumber(db(), QString::fromLatin1(c.series.prefix), QString::fromLatin1(c.series.table),
                                     QString::fromLatin1(c.series.column), c.date),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(DocumentNumbers, ReceiptDateAndTodayShareOnePaymentSequencePerDay)
{
    Clock::setFixed(QDateTime(QDate(2024, 3, 10), QTime(9, 0)));
    // The row for the 5th goes in last and is the newest overall, so the draw for the 10th has to
    // look past it to reach 0002.
    insertNumber(db(), series::Payment, QStringLiteral("FK202403100002"));
    insertNumber(db(), series::Payment, QStringLiteral("FK202403050001"));
    // The payment dialog draws for today, the receipt window for its receipt date.
    EXPECT_EQ(NextDocumentNumber(db(), series::Payment), QStringLiteral("FK202403100003"));
    EXPECT_EQ(NextDocumentNumber(db(), series::Payment, QDate(2024, 3, 5)), QStringLiteral("FK202403050002"));
}

TEST_F(DocumentNumbers, TodayComesFromTheClockAcrossMidnight)
{
    Clock::setFixed(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    const QString first = NextDocumentNumber(db(), series::Bill);
    EXPECT_EQ(first, QStringLiteral("XF202402290001"));
    insertNumber(db(), series::Bill, first);
    // The first bill has to be stored before this draw, or 0001 would come out again.
    EXPECT_EQ(NextDocumentNumber(db(), series::Bill), QStringLiteral("XF202402290002"));
    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0)));
    // The new date starts its own sequence at 0001, although the newest bill is from the day
    // before.
    EXPECT_EQ(NextDocumentNumber(db(), series::Bill), QStringLiteral("XF202403010001"));
}

TEST_F(DocumentNumbers, NeverRunsPastSerial9999)
{
    insertNumber(db(), series::Receipt, QStringLiteral("RK202401019999"));
    try {
        NextDocumentNumber(db(), series::Receipt, QDate(2024, 1, 1));
        FAIL() << "a number past 9999 was drawn";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("2024-01-01"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("9999"))) << e.text().toStdString();
    }
    // The next day is not affected.
    EXPECT_EQ(NextDocumentNumber(db(), series::Receipt, QDate(2024, 1, 2)), QStringLiteral("RK202401020001"));

    // Skipping stored numbers stops at 9999 as well.
    insertNumber(db(), series::Return, QStringLiteral("TH202401019999"));
    // The newest row, 9998, suggests 9999, which the row before it already holds, so no serial is
    // left for that day.
    insertNumber(db(), series::Return, QStringLiteral("TH202401019998"));
    EXPECT_THROW(NextDocumentNumber(db(), series::Return, QDate(2024, 1, 1)), UserError);
    EXPECT_THROW(RecheckDocumentNumber(db(), series::Return, QStringLiteral("TH202401019998")), UserError);
    // The two rows are the ones inserted above; the refused calls added none.
    EXPECT_EQ(count(QStringLiteral("thd")), 2);
}

TEST_F(DocumentNumbers, RefusesTablesColumnsAndPrefixesOutsideTheFixedSet)
{
    const QDate day(2024, 1, 1);
    struct Bad {
        const char *prefix, *table, *column;
    };
    // Table and column names end up in statement text, so only known combinations may pass. The
    // list tries a wrong column, a wrong table, names carrying extra SQL, and prefixes with the
    // wrong case, a quote or a third letter.
    for (const Bad &b : {Bad{"RK", "rkd", "ghs"}, Bad{"RK", "hyxx", "hykh"}, Bad{"RK", "rkd; drop table rkd", "rkid"},
                         Bad{"RK", "rkd", "rkid from rkd --"}, Bad{"rk", "rkd", "rkid"}, Bad{"R'", "rkd", "rkid"},
                         Bad{"RKX", "rkd", "rkid"}}) {
        SCOPED_TRACE(std::string(b.prefix) + " " + b.table + " " + b.column);
        EXPECT_THROW(NextDocumentNumber(db(), QString::fromUtf8(b.prefix), QString::fromUtf8(b.table),
                                        QString::fromUtf8(b.column), day),
                     DbError);
    }
    EXPECT_THROW(RecheckDocumentNumber(db(), QStringLiteral("rkd"), QStringLiteral("ghs"), QStringLiteral("x")),
                 DbError);
    // An invalid date is reported as UserError, unlike the refused names above, which give
    // DbError.
    EXPECT_THROW(NextDocumentNumber(db(), series::Receipt, QDate()), UserError);
    // This also shows that the table is still there after the attempt to drop it.
    EXPECT_EQ(count(QStringLiteral("rkd")), 0);
}

TEST_F(DocumentNumbers, RecheckMovesOnUntilTheNumberIsFree)
{
    struct Case {
        const char *name;
        std::vector<const char *> stored;
        const char *drawn;
        const char *saved;
    };
    // In the third case the drawn 0003 is taken, and so are 0004 and 0005, so the recheck ends at
    // 0006. A free number comes back unchanged.
    const std::vector<Case> cases{
        {"free number stays", {"RK202401010001"}, "RK202401010002", "RK202401010002"},
        {"taken number moves on by one", {"RK202401010002"}, "RK202401010002", "RK202401010003"},
        {"several saved meanwhile: moves past all of them",
         {"RK202401010003", "RK202401010004", "RK202401010005"},
         "RK202401010003",
         "RK202401010006"},
        {"a stored number in other letter case counts as taken",
         {"rk202401010001"},
         "RK202401010001",
         "RK202401010002"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Transaction t(db());
        for (const char *n : c.stored)
            insertNumber(db(), series::Receipt, QString::fromLatin1(n));
        EXPECT_EQ(RecheckDocumentNumber(db(), series::Receipt, QString::fromLatin1(c.drawn)),
                  QString::fromLatin1(c.saved));
    }
    // A taken number that is not of the usual form cannot be moved on.
    insertNumber(db(), series::Receipt, QStringLiteral("RK2024"));
    EXPECT_THROW(RecheckDocumentNumber(db(), series::Receipt, QStringLiteral("RK2024")), UserError);
}

namespace
{
// A receipt saved the way the receipt window saves it: recheck first, then the
// header, then the lines, all in one transaction.
QString saveReceipt(const QSqlDatabase &db, const QString &drawn, const QString &computer)
{
    Transaction t(db);
    // Another workstation may have stored the number since it was drawn. The rows below are
    // written under the result, which can differ from drawn.
    const QString number = RecheckDocumentNumber(db, series::Receipt, drawn);
    QSqlQuery header = prepareQuery(db, QStringLiteral("insert into rkd (rkid, ghs) values (?, ?)"));
    header.addBindValue(number);
    header.addBindValue(QStringLiteral("供应商"));
    InsertDocumentRow(header, number);
    // The unsaved lines are still filed under the drawn number, so the search uses drawn while the
    // new values use number. If POS-B drew 0001 and was moved to 0002, its lines change from
    // RK202405060001POS-B to RK202405060002POS-B. Searching by the new number would find none of
    // them.
    runQuery(db, QStringLiteral("update rkinfo set rkid=?, rkid_bak=? where rkid_bak=?"),
             {number, PendingKey(number, computer), PendingKey(drawn, computer)});
    t.commit();
    return number;
}
} // namespace

TEST_F(DocumentNumbers, TwoDrawersOfOneNumberAreStoredUnderTwoNumbers)
{
    const QDate day(2024, 5, 6);
    // No row is stored between the two draws, so both give 0001.
    const QString a = NextDocumentNumber(db(), series::Receipt, day);
    const QString b = NextDocumentNumber(db(), series::Receipt, day);
    ASSERT_EQ(a, b);
    // Each workstation keeps its own unsaved lines under the same number.
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid_bak, spid, sl) values (?, '01', 1)"),
             {PendingKey(a, QStringLiteral("POS-A"))});
    runQuery(db(), QStringLiteral("insert into rkinfo (rkid_bak, spid, sl) values (?, '02', 2)"),
             {PendingKey(b, QStringLiteral("POS-B"))});
    EXPECT_EQ(
        value(QStringLiteral("select spid from rkinfo where rkid_bak=?"), {PendingKey(a, QStringLiteral("POS-A"))})
            .toString(),
        QStringLiteral("01"));

    EXPECT_EQ(saveReceipt(db(), a, QStringLiteral("POS-A")), QStringLiteral("RK202405060001"));
    // The first save has taken 0001, so the recheck moves this one to 0002. The checks below make
    // sure that its line followed, in rkid as well as in the pending key.
    EXPECT_EQ(saveReceipt(db(), b, QStringLiteral("POS-B")), QStringLiteral("RK202405060002"));
    EXPECT_EQ(value(QStringLiteral("select count(distinct rkid) from rkd")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("select rkid from rkinfo where spid='02'")).toString(),
              QStringLiteral("RK202405060002"));
    EXPECT_EQ(value(QStringLiteral("select rkid_bak from rkinfo where spid='02'")).toString(),
              QStringLiteral("RK202405060002POS-B"));
}

// Leaves out the recheck on purpose, so that the insert itself meets the number that is already
// taken.
TEST_F(DocumentNumbers, ASaveThatStillCollidesIsUndoneWholeAndSaysSo)
{
    insertNumber(db(), series::Receipt, QStringLiteral("RK202405060001")); // saved by another workstation
    try {
        Transaction t(db());
        // The line goes in before the header fails, which gives the rollback something to undo.
        // The transaction ends when the exception leaves the try block, before the counts are
        // taken.
        runQuery(db(), QStringLiteral("insert into rkinfo (rkid, spid, sl) values ('RK202405060001', '09', 3)"));
        QSqlQuery header = prepareQuery(db(), QStringLiteral("insert into rkd (rkid) values (?)"));
        header.addBindValue(QStringLiteral("RK202405060001"));
        InsertDocumentRow(header, QStringLiteral("RK202405060001"));
        t.commit();
        FAIL() << "the number was stored twice";
    } catch (const UserError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("RK202405060001"))) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(QStringLiteral("撤销"))) << e.text().toStdString();
    }
    // The one receipt left is the other workstation's; the line inserted above is gone.
    EXPECT_EQ(count(QStringLiteral("rkd")), 1);
    EXPECT_EQ(count(QStringLiteral("rkinfo")), 0);

    // Other failures keep the driver's text.
    QSqlQuery bad = prepareQuery(db(), QStringLiteral("insert into rkd (rkid) values (?)"));
    bad.addBindValue(QVariant(QMetaType(QMetaType::QString))); // NULL into NOT NULL
    EXPECT_THROW(InsertDocumentRow(bad, QString()), DbError);
}

// A missing last value stands for an empty table, a missing expected value for no suggestion. The
// length is a minimum width: 99999 at length 5 becomes 100000, uncut. Extra leading zeros go, so
// 000000000000042 at length 4 becomes 0043. Lengths are held within 1 to 10, as the rows with 0
// and 11 show. The highest last value accepted is 2147483647.
TEST(PaddedNumberRule, TableOfCases)
{
    struct Case {
        std::optional<QString> last;
        int length;
        std::optional<QString> expected;
    };
    // Wraps a literal as a value that is present: S("") is an empty stored number, not an empty
    // table.
    const auto S = [](const char *s) { return std::optional<QString>(QString::fromLatin1(s)); };
    const std::optional<QString> none;
    const std::vector<Case> cases{
        {none, 1, S("1")},
        {none, 2, S("01")},
        {none, 3, S("001")},
        {none, 4, S("0001")},
        {none, 5, S("00001")},
        {none, 6, S("000001")},
        {none, 7, S("0000001")},
        {none, 8, S("00000001")},
        {none, 9, S("000000001")},
        {none, 10, S("0000000001")},
        {S("000123"), 6, S("000124")},
        {S("9"), 1, S("10")},
        {S("99999"), 5, S("100000")},
        {S("1234567"), 6, S("1234568")},
        {S("0000"), 6, S("000001")},
        {S("000000000000042"), 4, S("0043")},
        {S("2147483646"), 10, S("2147483647")},
        {S("2147483647"), 10, S("2147483648")},
        {S("2147483648"), 10, none},
        {S("99999999999"), 10, none},
        {S(""), 6, none},
        {S("12a"), 6, none},
        {S("A001"), 6, none},
        {S("1 2"), 6, none},
        {S("-5"), 6, none},
        {S("+5"), 6, none},
        {S("1.5"), 6, none},
        {S(" 12 "), 4, S("0013")},
        {S("７"), 4, none}, // a full-width digit is not a number here
        {none, 0, S("1")},
        {none, 11, S("0000000001")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.last ? c.last->toStdString() : std::string("<empty table>")) +
                     " L=" + std::to_string(c.length));
        EXPECT_EQ(PaddedSuccessor(c.last, c.length), c.expected);
    }
}

using PaddedNumbers = DbTest;

TEST_F(PaddedNumbers, GoodsNumberFollowsTheNewestRowAndTheSettingsLength)
{
    struct Case {
        const char *name;
        int length;
        std::vector<const char *> stored;
        std::optional<QString> expected;
    };
    // Unlike document numbers, a newest row that can't be read is not passed over: after 000001
    // and 00A2 nothing is suggested. The row inserted last decides, so 000500 followed by 000010
    // gives 000011.
    const std::vector<Case> cases{
        {"empty table", 4, {}, QStringLiteral("0001")},
        {"empty table, ten digits", 10, {}, QStringLiteral("0000000001")},
        {"last value", 6, {"000123"}, QStringLiteral("000124")},
        {"newest by id, not the highest", 6, {"000500", "000010"}, QStringLiteral("000011")},
        {"a letter gives nothing", 6, {"000001", "00A2"}, std::nullopt},
        {"longer than the length is not cut", 6, {"1234567"}, QStringLiteral("1234568")},
        {"empty value gives nothing", 6, {"000001", ""}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Transaction t(db());
        // NextGoodsNumber() takes no length, so the setting must be written before the draw.
        WriteBaseSet(db(), {{"spid_length", c.length}});
        for (const char *bh : c.stored)
            runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc) values (?, '商品')"), {QString::fromLatin1(bh)});
        EXPECT_EQ(NextGoodsNumber(db()), c.expected);
    }
}

TEST_F(PaddedNumbers, MemberCardNumberUsesItsOwnLength)
{
    // The two lengths differ so that a mix-up would show: cards must come out with eight digits,
    // goods with three.
    WriteBaseSet(db(), {{"hyid_length", 8}, {"spid_length", 3}});
    // The delivered walk-in member "0000" is the newest card.
    EXPECT_EQ(NextMemberCardNumber(db()), QStringLiteral("00000001"));
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm) values ('00000456', 'O''Neil')"));
    EXPECT_EQ(NextMemberCardNumber(db()), QStringLiteral("00000457"));
    EXPECT_EQ(NextGoodsNumber(db()), QStringLiteral("001"));
}

TEST_F(PaddedNumbers, RefusesPairsOutsideTheFixedSet)
{
    // The first entry pairs the goods column with the card length setting: names that are valid
    // elsewhere are still refused in the wrong combination.
    for (const auto &[t, c, l] :
         {std::tuple{"kcxx", "bh", "hyid_length"}, std::tuple{"hyxx", "hyxm", "hyid_length"},
          std::tuple{"kcxx; delete from kcxx", "bh", "spid_length"}, std::tuple{"operator", "czy", "spid_length"}}) {
        SCOPED_TRACE(std::string(t) + "." + c + " " + l);
        EXPECT_THROW(NextPaddedNumber(db(), QString::fromLatin1(t), QString::fromLatin1(c), QString::fromLatin1(l)),
                     DbError);
    }
}

TEST(WorkstationKeys, ComputerNameIsCutTo15BytesWithoutSplittingACharacter)
{
    struct Case {
        const char *host;
        const char *machineId;
        const char *expected;
    };
    // The limit counts UTF-8 bytes, not characters: the six characters of the fourth case take 18
    // bytes, so the last one is dropped whole. An empty host name falls back to the machine id,
    // cut to the same limit, and then to localhost. A host name of blanks counts as empty.
    const std::vector<Case> cases{
        {"POS-1", "", "POS-1"},
        {"WORKSTATION-0001-LONG", "", "WORKSTATION-000"},
        {"123456789012345", "", "123456789012345"},
        {"收银台一号机", "", "收银台一号"},   // three bytes each: five fit
        {"ab收银台一号机", "", "ab收银台一"}, // 2 + 4 * 3 = 14; the next would make 17
        {"", "0123456789abcdef0123456789abcdef", "0123456789abcde"},
        {"", "", "localhost"},
        {"  ", "", "localhost"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        const QString name = ComputerNameFrom(QString::fromUtf8(c.host), QByteArray(c.machineId));
        EXPECT_EQ(name, QString::fromUtf8(c.expected));
        EXPECT_LE(name.toUtf8().size(), 15);
    }
    // The name of the machine running the test isn't known, so only the rules that hold for any
    // name are checked.
    const QString here = LoadComputerName();
    EXPECT_FALSE(here.isEmpty());
    EXPECT_LE(here.toUtf8().size(), 15);
}

TEST(WorkstationKeys, PendingKeyIsNumberThenComputerName)
{
    // The two parts are joined without a separator, so code that builds or compares such keys must
    // not add one.
    EXPECT_EQ(PendingKey(QStringLiteral("RK202401010001"), QStringLiteral("POS-1")),
              QStringLiteral("RK202401010001POS-1"));
    // A redemption batch is marked by the moment its window opened.
    EXPECT_EQ(PendingKey(QStringLiteral("2024-01-01 08:30:00"), QStringLiteral("收银台")),
              QStringLiteral("2024-01-01 08:30:00收银台"));
}

} // namespace numbers_test
