#pragma once
#include "util/schemapart.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <vector>

// The schema of both database files: every subsystem's part, created in one
// order, and the version kept in each file (PRAGMA user_version) with the
// steps that bring an older file up to it.
namespace zv::schema
{

// Version kept in the file. Raise it with each change of the tables and add
// the step that brings an older file up to it (see upgradeSteps() in schema.cpp).
constexpr int Version = 2;

// The subsystems' parts in creation order: app, members, goods, counter, points, reports.
const std::vector<const Part *> &parts();

// The whole schema, every part's lists joined in that order.
// CREATE TABLE statements of the main file zvmember.db, in creation order.
const QStringList &mainTableStatements();
// CREATE [UNIQUE] INDEX statements of the main file.
const QStringList &mainIndexStatements();
// CREATE TABLE and CREATE INDEX statements of the scratch file temp.db (unqualified names).
const QStringList &scratchStatements();
// INSERT statements of the seed rows of a new main file. The administrator's
// `pass` is left empty here: createMainDatabase stores the enciphered initial password.
const QStringList &mainSeedStatements();
const QStringList &mainTableNames();
const QStringList &scratchTableNames();

enum class File { Main, Scratch };

// One step of the upgrade: brings a file of version `from` to version from + 1.
// Either function may be empty when that file does not change.
struct UpgradeStep {
    int from;
    std::function<void(const QSqlDatabase &)> main;
    std::function<void(const QSqlDatabase &)> scratch;
};
const std::vector<UpgradeStep> &upgradeSteps();

// Creates every table, index and seed row of a new main file in one transaction.
void createMainDatabase(const QSqlDatabase &db);
// Creates the scratch tables of a new scratch file in one transaction.
void createScratchDatabase(const QSqlDatabase &db);
// Reads the file's version: throws UserError for a file newer than this
// program (nothing is changed), upgrades an older one in one transaction.
void checkVersion(const QSqlDatabase &db, const QString &fileName, File file = File::Main);
int fileVersion(const QSqlDatabase &db);

} // namespace zv::schema
