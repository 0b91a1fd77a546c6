#pragma once
#include "util/zvdata.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace zv::test
{

// A fresh pair of database files, built by the real schema code, in a
// temporary folder; installed as the program's data module for the test.
// Every row of a statement as "cell|cell|..." text (NULL as "<null>"), for comparing table contents.
QStringList rowsOf(const QSqlDatabase &db, const QString &sql);

class DbTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QSqlDatabase db() const { return m_dm->ADOC1(); }
    TDM &dm() { return *m_dm; }
    QString folder() const { return m_dir.path(); }
    // Reopens the data module on the same files.
    void reopen();

    // First column of the first row of a statement with bound values.
    QVariant value(const QString &sql, std::initializer_list<QVariant> values = {}) const;
    int count(const QString &table) const;
    // Logs in an operator for the test (CurrentOperator).
    void loginAs(const QString &name);

    QTemporaryDir m_dir;
    std::unique_ptr<TDM> m_dm;
};

} // namespace zv::test
