/*
 * Checks how operator accounts are added, authenticated, given rights, deleted and logged, in a
 * database where the DbTest base class has already placed the administrator row. A test creates
 * accounts through a helper, calls the function under test, and then compares the result code with
 * what the operator table holds. The table is read with plain SQL, so writing and reading
 * functions that share the same mistake can't hide it from the comparison. Refusals are listed in
 * case tables, where a case with two wrong inputs fixes which check comes first. Log rows are read
 * back from rzinfo.
 */
#include "core/app/cipher.h"
#include "core/app/operators.h"
#include "core/util/clock.h"
#include "core/util/oplog.h"
#include "core/util/permissions.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"

#include <QSqlQuery>
#include <stdexcept>

namespace operators_test
{

using namespace zv;
using zv::test::DbTest;

namespace
{

// Name of the account that exists before a test adds anything. Its row is included in the counts
// below, so one added operator makes two rows.
const QString Admin = QStringLiteral("系统管理员");
// The apostrophe would end a string literal if the name were pasted into SQL text instead of being
// bound.
const QString Quoted = QStringLiteral("O'Neil");

class Operators : public DbTest
{
protected:
    // ASSERT_EQ needs a function that returns void, and on failure it leaves just this helper. The
    // calling test goes on, so later failures may follow from this one.
    void addOperator(const QString &name, const QString &password)
    {
        ASSERT_EQ(AddOperator(db(), name, password), AddOperatorResult::Added) << name.toStdString();
    }
    // Returns the column as stored, which is the encrypted text. Tests compare it with
    // EncryptOperatorPassword of the expected plain text.
    QString storedPass(const QString &name) const
    {
        return value(QStringLiteral("select pass from operator where czy=?"), {name}).toString();
    }
    // The 93 rights as stored, in tree order.
    QList<bool> storedRights(const QString &name) const
    {
        QList<bool> out;
        // A column name can't be a bound parameter, so it is put into the text; it comes from
        // permissionColumns(), while the operator name stays bound. One query runs per right, and
        // a non-zero number counts as granted.
        for (const QString &column : permissionColumns())
            out << (value(QStringLiteral("select %1 from operator where czy=?").arg(column), {name}).toInt() != 0);
        return out;
    }
};

// Gives a rights list with a single true. The position i counts right columns from 0 and must be
// below permissionColumns().size(); it is not the index of a tree node, because group nodes have
// no column.
QList<bool> onlyRight(int i)
{
    QList<bool> rights(permissionColumns().size(), false);
    rights[i] = true;
    return rights;
}

} // namespace

TEST(OperatorText, TrimTypedRemovesBlanksAndControlCharacters)
{
    EXPECT_EQ(TrimTyped(QStringLiteral("  \t888\r\n ")), QStringLiteral("888"));
    // 0x01 and 0x1f are control characters that QString::trimmed() would leave in place. The blank
    // between a and b stays, since just the two ends are cut.
    EXPECT_EQ(TrimTyped(QString(QChar(0x01)) + QStringLiteral("a b") + QChar(0x1f)), QStringLiteral("a b"));
    EXPECT_EQ(TrimTyped(QStringLiteral("   ")), QString());
    // The administrator is recognised after trimming, but the name must match as a whole: the
    // shortened name in the next check is refused.
    EXPECT_TRUE(IsAdministrator(QStringLiteral(" 系统管理员 ")));
    EXPECT_FALSE(IsAdministrator(QStringLiteral("系统管理")));
}

TEST_F(Operators, AddStoresTrimmedNameAndEncryptedTrimmedPassword)
{
    addOperator(QStringLiteral("  收银员  "), QStringLiteral("  p w1 "));
    EXPECT_EQ(value(QStringLiteral("select count(*) from operator where czy=?"), {QStringLiteral("收银员")}).toInt(),
              1);
    // Comparing cipher texts works because equal plain text encrypts to equal text. The blank
    // inside "p w1" is part of the password; the outer ones are not.
    EXPECT_EQ(storedPass(QStringLiteral("收银员")), EncryptOperatorPassword(QStringLiteral("p w1")));
    // A new operator has no right until one is granted.
    EXPECT_EQ(storedRights(QStringLiteral("收银员")), QList<bool>(permissionColumns().size(), false));
    // The new name is listed after the administrator.
    EXPECT_EQ(OperatorNames(db()), (QStringList{Admin, QStringLiteral("收银员")}));
}

TEST_F(Operators, AddRefusesMissingValuesAndDuplicates)
{
    addOperator(QStringLiteral("Clerk"), QStringLiteral("1"));
    struct Case {
        const char *label;
        QString name;
        QString password;
        AddOperatorResult expected;
    };
    // The first failing check decides the result. A blank name with an empty password gives
    // NameMissing, and a name is looked up for duplicates after trimming and without regard to
    // case, so "  Clerk " and "CLERK" both meet the existing row.
    const Case cases[] = {
        {"empty name", QString(), QStringLiteral("1"), AddOperatorResult::NameMissing},
        {"blank name", QStringLiteral("   "), QStringLiteral("1"), AddOperatorResult::NameMissing},
        {"name checked before password", QStringLiteral(" "), QString(), AddOperatorResult::NameMissing},
        {"empty password", QStringLiteral("new"), QString(), AddOperatorResult::PasswordMissing},
        {"blank password", QStringLiteral("new"), QStringLiteral(" \t "), AddOperatorResult::PasswordMissing},
        {"same name with blanks", QStringLiteral("  Clerk "), QStringLiteral("2"), AddOperatorResult::DuplicateName},
        {"same name other case", QStringLiteral("CLERK"), QStringLiteral("2"), AddOperatorResult::DuplicateName},
        {"administrator", Admin, QStringLiteral("2"), AddOperatorResult::DuplicateName},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AddOperator(db(), c.name, c.password), c.expected) << c.label;
        // Two rows are the administrator and Clerk; a refused add must not leave a third one
        // behind.
        EXPECT_EQ(count(QStringLiteral("operator")), 2) << c.label;
    }
    // A refused duplicate carried the password "2", so this shows that the existing row was not
    // overwritten.
    EXPECT_EQ(storedPass(QStringLiteral("Clerk")), EncryptOperatorPassword(QStringLiteral("1")));
}

TEST_F(Operators, PasswordCheckTrimsTypedTextAndNeverMatchesAMissingOperator)
{
    addOperator(QStringLiteral("Clerk"), QStringLiteral("abc"));
    struct Case {
        QString name;
        QString typed;
        bool matches;
    };
    // Outer blanks and tabs are dropped from both name and password, but case and inner blanks of
    // the password count: "ABC" and "a bc" fail against "abc".
    const Case cases[] = {
        {QStringLiteral("Clerk"), QStringLiteral("abc"), true},
        {QStringLiteral("Clerk"), QStringLiteral("  abc\t"), true},
        {QStringLiteral(" Clerk "), QStringLiteral("abc"), true},
        {QStringLiteral("Clerk"), QStringLiteral("ABC"), false},
        {QStringLiteral("Clerk"), QStringLiteral("a bc"), false},
        {QStringLiteral("Clerk"), QString(), false},
        {Admin, texts::InitialAdminPassword, true},
        {Admin, QStringLiteral("abc"), false},
        // No row must not give an empty password that an empty box matches.
        {QStringLiteral("nobody"), QString(), false},
        {QString(), QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CheckOperatorPassword(db(), c.name, c.typed), c.matches)
            << c.name.toStdString() << " / " << c.typed.toStdString();
}

TEST_F(Operators, DeletionRefusalsComeFirstAndOnlyTheRowGoes)
{
    addOperator(QStringLiteral("Clerk"), QStringLiteral("1"));
    addOperator(QStringLiteral("Night"), QStringLiteral("1"));
    // Gives Night a log row before its deletion, so that the test can show the log outlives the
    // account.
    AppendOperationLog(db(), QStringLiteral("登陆系统"), QStringLiteral("Night"));

    // This check takes no database: it decides from the two names alone, the operator to delete
    // first and the one logged in second. DeleteOperator must give the same refusal.
    EXPECT_EQ(CheckOperatorDeletion(QStringLiteral("Clerk"), QStringLiteral("Clerk")),
              DeleteOperatorResult::IsCurrentOperator);
    EXPECT_EQ(DeleteOperator(db(), QStringLiteral("Clerk"), QStringLiteral("Clerk")),
              DeleteOperatorResult::IsCurrentOperator);
    // The administrator deleting itself is refused as the current operator first.
    EXPECT_EQ(DeleteOperator(db(), Admin, Admin), DeleteOperatorResult::IsCurrentOperator);
    // With Clerk logged in, the current-operator check passes and the administrator check is
    // reached.
    EXPECT_EQ(DeleteOperator(db(), Admin, QStringLiteral("Clerk")), DeleteOperatorResult::IsAdministrator);
    // All refusals so far must have left the administrator, Clerk and Night in place.
    EXPECT_EQ(count(QStringLiteral("operator")), 3);

    EXPECT_EQ(DeleteOperator(db(), QStringLiteral("Night"), QStringLiteral("Clerk")), DeleteOperatorResult::Deleted);
    EXPECT_EQ(OperatorNames(db()), (QStringList{Admin, QStringLiteral("Clerk")}));
    EXPECT_EQ(value(QStringLiteral("select czy from rzinfo")).toString(), QStringLiteral("Night"));
    // The row went with the first call, so deleting the same name again reports NotFound and not
    // Deleted.
    EXPECT_EQ(DeleteOperator(db(), QStringLiteral("Night"), QStringLiteral("Clerk")), DeleteOperatorResult::NotFound);
}

TEST_F(Operators, GrantWritesExactlyTheNamedOperator)
{
    addOperator(QStringLiteral("A"), QStringLiteral("1"));
    addOperator(QStringLiteral("B"), QStringLiteral("1"));
    const QList<bool> none(permissionColumns().size(), false);
    for (int i = 0; i < permissionColumns().size(); ++i) {
        // A grant replaces the whole set of rights. At i = 1 the right from i = 0 must be false
        // again, or the stored list would differ from onlyRight(1).
        ASSERT_EQ(GrantOperatorRights(db(), QStringLiteral("B"), onlyRight(i)), GrantRightsResult::Granted);
        ASSERT_EQ(storedRights(QStringLiteral("B")), onlyRight(i)) << permissionColumns()[i].toStdString();
        // LoadOperatorRights returns an optional; an empty one is unequal to every list, so a
        // missing operator would fail here too.
        ASSERT_EQ(LoadOperatorRights(db(), QStringLiteral("B")), onlyRight(i));
    }
    // A was added next to B and never granted anything; a grant without a condition on the name
    // would show in this row or in the administrator's.
    EXPECT_EQ(storedRights(QStringLiteral("A")), none);
    EXPECT_EQ(storedRights(Admin), QList<bool>(permissionColumns().size(), true));
}

TEST_F(Operators, GrantRefusesTheAdministratorAndMissingOperators)
{
    const QList<bool> none(permissionColumns().size(), false);
    EXPECT_EQ(GrantOperatorRights(db(), Admin, none), GrantRightsResult::IsAdministrator);
    // The leading blank must not get past the administrator check.
    EXPECT_EQ(GrantOperatorRights(db(), QStringLiteral(" 系统管理员"), none), GrantRightsResult::IsAdministrator);
    EXPECT_EQ(storedRights(Admin), QList<bool>(permissionColumns().size(), true));
    EXPECT_EQ(GrantOperatorRights(db(), QStringLiteral("nobody"), none), GrantRightsResult::NotFound);
    EXPECT_FALSE(LoadOperatorRights(db(), QStringLiteral("nobody")).has_value());
    // The length of the list is checked before the operator is looked up: nobody has no row, yet
    // five rights raise the exception instead of returning NotFound.
    EXPECT_THROW(GrantOperatorRights(db(), QStringLiteral("nobody"), QList<bool>(5, true)), std::invalid_argument);
}

TEST_F(Operators, PasswordChangeChecksInOrderAndChangesNothingOnRefusal)
{
    addOperator(QStringLiteral("Clerk"), QStringLiteral("old"));
    // Kept as cipher text so that each refusal can be compared with the exact stored value.
    const QString before = storedPass(QStringLiteral("Clerk"));
    struct Case {
        const char *label;
        QString oldPass, newPass, confirm;
        PasswordChangeResult expected;
    };
    // The cases follow the order of the checks: old password, new password, confirmation, then
    // equality. Where all three fields are empty, the wrong old password is reported; a blank new
    // password is reported even though the confirmation is filled.
    const Case cases[] = {
        {"wrong old, new filled", QStringLiteral("olD"), QStringLiteral("n"), QStringLiteral("n"),
         PasswordChangeResult::WrongOldPassword},
        {"wrong old, new empty", QString(), QString(), QString(), PasswordChangeResult::WrongOldPassword},
        {"new missing", QStringLiteral("old"), QStringLiteral("  "), QStringLiteral("n"),
         PasswordChangeResult::NewPasswordMissing},
        {"confirmation missing", QStringLiteral("old"), QStringLiteral("n"), QString(),
         PasswordChangeResult::ConfirmationMissing},
        {"mismatch", QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n2"), PasswordChangeResult::Mismatch},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ChangeOperatorPassword(db(), QStringLiteral("Clerk"), c.oldPass, c.newPass, c.confirm), c.expected)
            << c.label;
        EXPECT_EQ(storedPass(QStringLiteral("Clerk")), before) << c.label;
    }
    // All three texts are trimmed before use, so the new password with outer blanks equals the
    // confirmation without them.
    EXPECT_EQ(ChangeOperatorPassword(db(), QStringLiteral("Clerk"), QStringLiteral(" old "), QStringLiteral(" 新密码 "),
                                     QStringLiteral("新密码")),
              PasswordChangeResult::Changed);
    EXPECT_EQ(storedPass(QStringLiteral("Clerk")), EncryptOperatorPassword(QStringLiteral("新密码")));
    EXPECT_TRUE(CheckOperatorPassword(db(), QStringLiteral("Clerk"), QStringLiteral("新密码")));
    EXPECT_FALSE(CheckOperatorPassword(db(), QStringLiteral("Clerk"), QStringLiteral("old")));
    // Other operators keep theirs.
    EXPECT_TRUE(CheckOperatorPassword(db(), Admin, texts::InitialAdminPassword));
}

TEST_F(Operators, NamesWithQuotesAndPatternCharactersAreBoundEverywhere)
{
    // The names hold an apostrophe, a complete second statement with a comment mark, and the LIKE
    // wildcards % and _ followed by a single backslash.
    const QStringList names = {Quoted, QStringLiteral("a'; drop table operator; --"), QStringLiteral("50%_off\\")};
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        addOperator(name, QStringLiteral("p'w"));
        EXPECT_EQ(AddOperator(db(), name, QStringLiteral("x")), AddOperatorResult::DuplicateName);
        EXPECT_TRUE(CheckOperatorPassword(db(), name, QStringLiteral("p'w")));
        ASSERT_EQ(GrantOperatorRights(db(), name, onlyRight(7)), GrantRightsResult::Granted);
        EXPECT_EQ(LoadOperatorRights(db(), name), onlyRight(7));
        EXPECT_EQ(ChangeOperatorPassword(db(), name, QStringLiteral("p'w"), QStringLiteral("n'"), QStringLiteral("n'")),
                  PasswordChangeResult::Changed);
        EXPECT_TRUE(CheckOperatorPassword(db(), name, QStringLiteral("n'")));
    }
    // Only the operator "50%_off\" matches its own name; no pattern reached another row.
    EXPECT_EQ(count(QStringLiteral("operator")), 4);
    // Read as a LIKE pattern, the stored name "50%_off\" would match this one, with % taking one x
    // and _ the other. No result means names are compared literally.
    EXPECT_EQ(LoadOperatorRights(db(), QStringLiteral("50xxoff\\")), std::nullopt);
    for (const QString &name : names)
        EXPECT_EQ(DeleteOperator(db(), name, Admin), DeleteOperatorResult::Deleted);
    EXPECT_EQ(OperatorNames(db()), QStringList{Admin});
}

TEST_F(Operators, LoginAndChangeOfOperatorLogRows)
{
    // The time must be fixed before the log calls, since the rows take their moment and date from
    // it.
    Clock::setFixed(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)));
    LogLogin(db(), Quoted);
    // The former operator comes first, the new one second. The row is booked under the new
    // operator, and the former one appears just in the text.
    LogOperatorChange(db(), QStringLiteral("早班"), Quoted);
    // Ordering by rowid gives the rows in the order they were written, even when their times are
    // equal.
    QSqlQuery q = runQuery(db(), QStringLiteral("select rzsj, sj_date, czy, rzsx from rzinfo order by rowid"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("2024-02-29 23:59:58"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(q.value(2).toString(), Quoted);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("登陆系统"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toString(), Quoted);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("由原操作员：早班，现更换操作员：O'Neil，重新登陆系统"));
    // A change of operator writes one row; no separate login row comes with it.
    EXPECT_FALSE(q.next());
}

} // namespace operators_test
