#pragma once
#include <QSqlDatabase>

namespace zv::schema {

// Version kept in the file (PRAGMA user_version). Raise it with each change of
// the tables and add the step that brings an older file up to it.
constexpr int Version = 1;

// Creates every table, index and seed row of a new main file in one transaction.
void createMainDatabase(const QSqlDatabase &db);
// Creates the scratch tables of a new scratch file in one transaction.
void createScratchDatabase(const QSqlDatabase &db);
// Reads the file's version: throws UserError for a file newer than this
// program (nothing is changed), upgrades an older one in one transaction.
void checkVersion(const QSqlDatabase &db, const QString &fileName);
int fileVersion(const QSqlDatabase &db);

} // namespace zv::schema
