#pragma once
#include "core/util/schemapart.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <vector>

// The schema of the database file: every subsystem's part, created in one
// order, and the version kept in the file (PRAGMA user_version) with the
// steps that bring an older file up to it.
namespace zv::schema
{

// Version kept in the file. Raise it with each change of the tables and add
// the step that brings an older file up to it (see upgradeSteps() in schema.cpp).
constexpr int Version = 7;

// The subsystems' parts in creation order: app, members, goods, counter, points, reports.
const std::vector<const Part *> &parts();

// The whole schema, every part's lists joined in that order.
// CREATE TABLE statements of the main file zvmember.db, in creation order.
const QStringList &mainTableStatements();
// CREATE [UNIQUE] INDEX statements of the main file.
const QStringList &mainIndexStatements();
// CREATE TRIGGER statements of the main file, created after every index.
const QStringList &mainTriggerStatements();
// CREATE TABLE and CREATE INDEX statements of the pending-line tables, created
// in the main file after every part's tables and indexes.
const QStringList &pendingStatements();
// INSERT statements of the seed rows of a new main file. The administrator's
// `pass` is left empty here: createMainDatabase stores the enciphered initial password.
const QStringList &mainSeedStatements();
const QStringList &mainTableNames();
const QStringList &pendingTableNames();

// One step of the upgrade: brings a file of version `from` to version from + 1.
struct UpgradeStep {
    int from;
    std::function<void(const QSqlDatabase &)> main;
};

// Up to version 2 the pending lines lived in a scratch file of their own
// (temp.db), attached to the connection. The step to version 3 creates their
// tables in the main file and, when the old scratch file is attached to the
// upgrading connection under this schema name, carries its rows over.
constexpr const char *RetiredScratchSchema = "scratch";
void upgradeToVersion3(const QSqlDatabase &db);
// The step to version 4 adds the sums kept per key for the all-time rankings
// and summaries, fills them from the stored rows and lets triggers keep them.
void upgradeToVersion4(const QSqlDatabase &db);
// The step to version 5 adds the indexes a period's figures are summed on and
// the net purchases kept per goods item, filled from the ledger and kept by triggers.
void upgradeToVersion5(const QSqlDatabase &db);
// Drops the period indexes of bills and recharges that the covering ones replace.
void upgradeToVersion6(const QSqlDatabase &db);
// Indexes the members' expiry date (members::ExpiryIndexStatements).
void upgradeToVersion7(const QSqlDatabase &db);
const std::vector<UpgradeStep> &upgradeSteps();

// Creates every table, index and seed row of a new main file in one transaction.
void createMainDatabase(const QSqlDatabase &db);
// Reads the file's version: throws UserError for a file newer than this
// program (nothing is changed), upgrades an older one in one transaction.
void checkVersion(const QSqlDatabase &db, const QString &fileName);
int fileVersion(const QSqlDatabase &db);

} // namespace zv::schema
