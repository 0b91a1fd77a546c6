/*
 * Checks how the single row of baseset is read by ReadBaseSet and changed by WriteBaseSet, which
 * takes pairs of column name and value. Many tests take a raw copy of the row, call WriteBaseSet
 * and compare copies, so a change to a column that was not named shows up as well. Together they
 * fix the contract of a write: it changes the named columns or, when it throws, nothing at all.
 * Bad names and a missing row raise DbError, while values a user can correct raise UserError.
 */
#include "core/util/errors.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <vector>

namespace settings_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{
// Every stored value of the row, by column, as the database holds it.
QVariantMap rawRow(const QSqlDatabase &db)
{
    // Goes around ReadBaseSet on purpose, so that columns and types show as stored. Without a row
    // the map is empty. QVariantMap sorts its keys, which lets two copies be compared directly.
    QSqlQuery q = runQuery(db, QStringLiteral("select * from baseset"));
    QVariantMap out;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            out.insert(q.record().fieldName(i), q.value(i));
    return out;
}
} // namespace

using SettingsRow = DbTest;

TEST_F(SettingsRow, DeliveredRowReads)
{
    const BaseSet s = ReadBaseSet(db());
    EXPECT_EQ(s.BackPath, texts::BackPathPlaceholder);
    EXPECT_TRUE(s.LastBackDate.isEmpty());
    EXPECT_TRUE(s.LastRestoreDate.isEmpty());
    EXPECT_FALSE(s.gs_name.isEmpty());
    // Both lengths must lie between 1 and 10 in the delivered row; the next test writes the two
    // ends of that range.
    EXPECT_GE(s.spid_length, 1);
    EXPECT_LE(s.spid_length, 10);
    EXPECT_GE(s.hyid_length, 1);
    EXPECT_LE(s.hyid_length, 10);
    EXPECT_EQ(s.caption(), s.softname + QStringLiteral("    [") + s.gs_name + QStringLiteral("]"));
}

TEST_F(SettingsRow, EveryFieldReadsBackAsWritten)
{
    // The values are picked to show damage: a quote, percent sign and underscore in the shop name,
    // quotes in kzf, and two blanks inside LastRestoreDate that must not be merged. The baud rate
    // is given as text and has to come back as the number 19200.
    WriteBaseSet(db(), {
                           {"softname", QStringLiteral("小店会员")},
                           {"gs_name", QStringLiteral("O'Neil 100% _店")},
                           {"gs_fr", QStringLiteral("张三")},
                           {"gs_dh", QStringLiteral("0571-88888888")},
                           {"gs_dz", QStringLiteral("杭州市")},
                           {"dk", 5},
                           {"btl", QStringLiteral("19200")},
                           {"kzf", QStringLiteral("Chr(27)+'p'+Chr(7)")},
                           {"printtype", 1},
                           {"isprintxiaopiao", true},
                           {"ismoneybox", true},
                           {"printtitle", QStringLiteral("欢迎")},
                           {"printend1", QStringLiteral("谢谢")},
                           {"printend2", QStringLiteral("再见")},
                           {"spid_length", 10},
                           {"hyid_length", 1},
                           {"hyxf_money_select", true},
                           {"DownZdsj", true},
                           {"mrsjtx_alert", true},
                           {"rz_alert", false},
                           {"rz_alert_num", 100},
                           {"hyyetx_hyye", 25},
                           {"BackPath", QStringLiteral("/srv/备份/")},
                           {"LastBackDate", QStringLiteral("2024-01-02 03:04:05")},
                           {"zdbf", true},
                           {"zdbf_hours", 0},
                           {"LastRestoreDate", QStringLiteral("2024-01-02  03:04:05")},
                       });
    reopen(); // what was written is on disk, not only in a cache
    const BaseSet s = ReadBaseSet(db());
    EXPECT_EQ(s.softname, QStringLiteral("小店会员"));
    EXPECT_EQ(s.gs_name, QStringLiteral("O'Neil 100% _店"));
    EXPECT_EQ(s.gs_fr, QStringLiteral("张三"));
    EXPECT_EQ(s.gs_dh, QStringLiteral("0571-88888888"));
    EXPECT_EQ(s.gs_dz, QStringLiteral("杭州市"));
    EXPECT_EQ(s.dk, 5);
    EXPECT_EQ(s.btl, 19200);
    EXPECT_EQ(s.kzf, QStringLiteral("Chr(27)+'p'+Chr(7)"));
    EXPECT_EQ(s.printtype, 1);
    EXPECT_TRUE(s.isprintxiaopiao);
    EXPECT_TRUE(s.ismoneybox);
    EXPECT_EQ(s.printtitle, QStringLiteral("欢迎"));
    EXPECT_EQ(s.printend1, QStringLiteral("谢谢"));
    EXPECT_EQ(s.printend2, QStringLiteral("再见"));
    EXPECT_EQ(s.spid_length, 10);
    EXPECT_EQ(s.hyid_length, 1);
    EXPECT_TRUE(s.hyxf_money_select);
    EXPECT_TRUE(s.DownZdsj);
    EXPECT_TRUE(s.mrsjtx_alert);
    EXPECT_FALSE(s.rz_alert);
    EXPECT_EQ(s.rz_alert_num, 100);
    EXPECT_EQ(s.hyyetx_hyye, 25);
    EXPECT_EQ(s.BackPath, QStringLiteral("/srv/备份/"));
    EXPECT_EQ(s.LastBackDate, QStringLiteral("2024-01-02 03:04:05"));
    EXPECT_TRUE(s.zdbf);
    EXPECT_EQ(s.zdbf_hours, 0);
    EXPECT_EQ(s.LastRestoreDate, QStringLiteral("2024-01-02  03:04:05"));
    EXPECT_EQ(s.caption(), QStringLiteral("小店会员    [O'Neil 100% _店]"));
    // Switches are stored as 0/1, still one row.
    EXPECT_EQ(value(QStringLiteral("select zdbf from baseset")).toInt(), 1);
    EXPECT_EQ(count(QStringLiteral("baseset")), 1);
}

TEST_F(SettingsRow, WritesOnlyTheNamedFields)
{
    // Each case lists the columns that its write may change. The new values must differ from what
    // the row holds at that point, or the check for a change fails.
    struct Case {
        const char *name;
        std::function<void()> write;
        QStringList changed;
    };
    // The lambdas hold this connection by reference, so it has to outlive the table of cases.
    const QSqlDatabase d = db();
    const std::vector<Case> cases{
        {"company window",
         [&] {
             WriteBaseSet(d, {{"gs_name", QStringLiteral("新店")}, {"gs_fr", QStringLiteral("李四")}});
         },
         {QStringLiteral("gs_name"), QStringLiteral("gs_fr")}},
        {"backup window",
         [&] {
             // The name backpath is in lower case here although the column is BackPath: names are
             // accepted in any case.
             WriteBaseSet(
                 d, {{"backpath", QStringLiteral("/tmp/b/")}, {"LastBackDate", QStringLiteral("2024-05-06 07:08:09")}});
         },
         {QStringLiteral("BackPath"), QStringLiteral("LastBackDate")}},
        {"reminder window",
         [&] {
             WriteBaseSet(d, {{"mrsjtx_alert", true}, {"hyyetx_hyye", 7}});
         },
         {QStringLiteral("mrsjtx_alert"), QStringLiteral("hyyetx_hyye")}},
        {"nothing named", [&] { WriteBaseSet(d, {}); }, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, because the cases run on the same row and earlier changes stay
        // in it.
        const QVariantMap before = rawRow(db());
        c.write();
        const QVariantMap after = rawRow(db());
        // Stops here if the sets of columns differ, since the loop below looks up each name in
        // both copies.
        ASSERT_EQ(before.keys(), after.keys());
        for (const QString &col : before.keys()) {
            const bool named = c.changed.contains(col, Qt::CaseInsensitive);
            if (named)
                EXPECT_NE(before.value(col), after.value(col)) << col.toStdString();
            else
                EXPECT_EQ(before.value(col), after.value(col)) << col.toStdString();
        }
    }
}

TEST_F(SettingsRow, RefusesUnknownColumnsAndWritesNothing)
{
    const QVariantMap before = rawRow(db());
    // Besides unknown names, the list holds pieces of SQL and an empty name. A name has to match a
    // permitted column as a whole, because a column name cannot be bound as a parameter the way a
    // value can.
    for (const char *bad : {"nosuch", "id", "softname=softname,gs_name", "gs_name; delete from baseset --", ""}) {
        SCOPED_TRACE(bad);
        // A valid field named before the bad one is not written either.
        EXPECT_THROW(WriteBaseSet(db(), {{"softname", QStringLiteral("改过了")}, {bad, 1}}), DbError);
    }
    // Names that differ only in case mean the same column, so naming it twice is refused rather
    // than letting one value win.
    EXPECT_THROW(WriteBaseSet(db(), {{"softname", QStringLiteral("甲")}, {"SOFTNAME", QStringLiteral("乙")}}), DbError);
    EXPECT_EQ(rawRow(db()), before);
}

TEST_F(SettingsRow, AnIntegerFieldRefusesTextThatIsNoWholeNumber)
{
    const QVariantMap before = rawRow(db());
    // The first value has two letters O in place of zeros. A fraction is refused both as text and
    // as a number, so 2.5 is not rounded, and an empty or null text does not turn into 0.
    for (const QVariant &bad : {QVariant(QStringLiteral("96OO")), QVariant(QStringLiteral("")),
                                QVariant(QStringLiteral("12.5")), QVariant(2.5), QVariant(QString())}) {
        SCOPED_TRACE(bad.toString().toStdString());
        // The valid kzf stands before the bad btl, so a write made field by field would leave a
        // trace in the comparison below.
        EXPECT_THROW(WriteBaseSet(db(), {{"kzf", QStringLiteral("不应写入")}, {"btl", bad}}), UserError);
    }
    EXPECT_EQ(rawRow(db()), before);
    // A typed number with blanks around it is still a number.
    WriteBaseSet(db(), {{"btl", QStringLiteral(" 4800 ")}});
    EXPECT_EQ(ReadBaseSet(db()).btl, 4800);
    // Asks SQLite for the storage class, because toInt would also turn a stored text into 4800 and
    // hide the difference.
    EXPECT_EQ(value(QStringLiteral("select typeof(btl) from baseset")).toString(), QStringLiteral("integer"));
}

TEST_F(SettingsRow, AnEmptyTextIsStoredAsEmptyNotNull)
{
    // Covers a null QString as well as a QVariant without any value; both have to arrive as an
    // empty text.
    WriteBaseSet(db(), {{"softname", QString()}, {"gs_dz", QString()}, {"LastBackDate", QVariant()}});
    // In SQL a comparison of NULL with '' is not true, so the row is counted only if all three
    // columns really hold empty texts.
    EXPECT_EQ(value(QStringLiteral("select count(*) from baseset where softname='' and gs_dz='' and LastBackDate=''"))
                  .toInt(),
              1);
    EXPECT_EQ(ReadBaseSet(db()).caption(), QStringLiteral("    [") + ReadBaseSet(db()).gs_name + QStringLiteral("]"));
}

TEST_F(SettingsRow, AMissingRowIsReportedNotIgnored)
{
    execSql(db(), QStringLiteral("delete from baseset"));
    EXPECT_THROW(ReadBaseSet(db()), DbError);
    // A write does not create the missing row, as the count of 0 afterwards confirms. Reporting
    // success here would lose the user's input silently.
    EXPECT_THROW(WriteBaseSet(db(), {{"gs_name", QStringLiteral("店")}}), DbError);
    EXPECT_EQ(count(QStringLiteral("baseset")), 0);
}

// Texts are kept within their columns as their boxes keep them: cut, a
// character never halved; a folder is refused instead, since a cut folder
// names another one; and a text stored longer before, written back unchanged,
// stays whole.
TEST_F(SettingsRow, TextsAreKeptWithinTheirColumns)
{
    const QString smile = QStringLiteral("\U0001F600");
    // The emoji takes two UTF-16 units, so it fills places 50 and 51. A plain cut at 50 would keep
    // half of it; the text therefore ends after 49 characters.
    const QString shortOver = QString(49, QChar(0x5E97)) + smile + QStringLiteral("尾");
    const QString longOver = QString(300, QChar(0x8DEF));
    // The limit is 50 units for the short columns and 255 for the long ones. Percent signs and
    // quotes count once each, as they are not escaped before measuring, and a line break inside a
    // text is kept. The folder has 1 + 254 = 255 characters, the longest that is accepted.
    const struct {
        const char *column;
        QString written;
        QString stored;
    } cases[] = {
        {"gs_name", QString(50, QChar(0x5E97)), QString(50, QChar(0x5E97))},
        {"gs_name", shortOver, QString(49, QChar(0x5E97))},
        {"gs_fr", QString(10000, QLatin1Char('x')), QString(50, QLatin1Char('x'))},
        {"gs_dh", QStringLiteral("1\n2"), QStringLiteral("1\n2")},
        {"gs_dz", longOver, longOver.left(255)},
        {"printend1", longOver, longOver.left(255)},
        {"softname", QString(51, QLatin1Char('%')), QString(50, QLatin1Char('%'))},
        {"kzf", QString(60, QLatin1Char('\'')), QString(50, QLatin1Char('\''))},
        {"BackPath", QLatin1Char('/') + QString(254, QLatin1Char('a')),
         QLatin1Char('/') + QString(254, QLatin1Char('a'))},
    };
    for (const auto &c : cases) {
        WriteBaseSet(db(), {{c.column, c.written}});
        // Reads the column directly, so the cut is proved on the stored text and not on something
        // ReadBaseSet may have done.
        EXPECT_EQ(scalar(db(), QStringLiteral("select %1 from baseset").arg(QString::fromLatin1(c.column))).toString(),
                  c.stored)
            << c.column << " " << c.written.size();
    }
}

TEST_F(SettingsRow, AFolderTooLongIsRefusedAndNothingIsWritten)
{
    const QVariantMap before = rawRow(db());
    // One character over the limit: 1 + 255 = 256.
    const QString tooLong = QLatin1Char('/') + QString(255, QLatin1Char('a'));
    try {
        // The folder stands between two valid fields, so neither the one before it nor the one
        // after it may be written.
        WriteBaseSet(db(), {{"gs_name", QStringLiteral("新店")}, {"BackPath", tooLong}, {"zdbf", 1}});
        FAIL() << "a folder too long was taken";
    } catch (const UserError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("备份路径太长，最多只能有255个字符！"));
    }
    EXPECT_EQ(rawRow(db()), before);
}

TEST_F(SettingsRow, ATextStoredLongerBeforeStaysWholeWhenWrittenBackUnchanged)
{
    const QString oldName(80, QChar(0x91D1));
    // This makes 302 characters, which would be refused if it were a new folder.
    const QString oldFolder = QLatin1Char('/') + QString(300, QLatin1Char('a')) + QLatin1Char('/');
    // As a database from before the limits holds them.
    runQuery(db(), QStringLiteral("update baseset set gs_name=?, gs_fr=?, BackPath=?"), {oldName, oldName, oldFolder});
    // Only gs_fr differs from its stored text, by the added mark, so it alone is held to the limit
    // and cut from 81 characters to 50. The other two equal what is stored and pass whole, which
    // lets a window save its fields again without shortening old data.
    WriteBaseSet(db(), {{"gs_name", oldName}, {"gs_fr", oldName + QStringLiteral("!")}, {"BackPath", oldFolder}});
    const BaseSet s = ReadBaseSet(db());
    EXPECT_EQ(s.gs_name, oldName);
    EXPECT_EQ(s.gs_fr, QString(50, QChar(0x91D1)));
    EXPECT_EQ(s.BackPath, oldFolder);
}

} // namespace settings_test
