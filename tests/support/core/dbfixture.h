#pragma once
#include "core/util/refusal.h"
#include "core/util/zvdata.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace zv::test
{

// Every row of a statement as "cell|cell|..." text (NULL as "<null>"), for comparing table contents.
QStringList rowsOf(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});

// The integer of the first row of a statement, read on a connection opened
// on file for it alone (so that nothing cached by the program's is seen).
qint64 readFreshly(const QString &file, const char *sql);

// A fresh pair of database files, built by the real schema code, in a
// temporary folder, with the administrator logged in for the test.
class DbTest : public ::testing::Test
{
public:
    // What a test program adds to every fixture: the window tests install the
    // data module and the operator as the program's own.
    struct Hooks {
        std::function<void(TDM *)> dataModule;         // null when the fixture closes it
        std::function<void(const QString &)> loggedIn; // the operator of loginAs()
    };
    static Hooks &hooks();

protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() const { return m_dm->ADOC1(); }
    TDM &dm() { return *m_dm; }
    QString folder() const { return m_dir.path(); }
    // Reopens the data module on the same files.
    void reopen();
    // The program's file moved aside with its log (its path returned) and a
    // copy of it put at its path, which the data module then opens: what a
    // restore or a copy by hand does behind a connection still open on the old one.
    QString putCopyAtItsPath();

    // First column of the first row of a statement with bound values.
    QVariant value(const QString &sql, std::initializer_list<QVariant> values = {}) const;
    int count(const QString &table) const;
    // Logs in an operator for the test; operatorName() is the one logged in.
    void loginAs(const QString &name);
    QString operatorName() const { return m_operator; }

    QTemporaryDir m_dir;
    std::unique_ptr<TDM> m_dm;

private:
    void install(TDM *dm);
    QString m_operator;
};

// The value of an operation the test expects to pass its checks (a refusal
// fails the test, naming its text).
template <class T, class Field> T passed(const OrRefusal<T, Field> &result)
{
    EXPECT_FALSE(result.refused()) << (result.refusal ? result.refusal->text.toStdString() : std::string());
    return result.value;
}

} // namespace zv::test
