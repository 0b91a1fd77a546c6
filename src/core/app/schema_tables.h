#pragma once
#include <QStringList>

// The tables, indexes and seed rows of both database files.
namespace zv::schema {

// CREATE TABLE statements of the main file zvmember.db, in creation order.
const QStringList &mainTableStatements();
// CREATE [UNIQUE] INDEX statements of the main file.
const QStringList &mainIndexStatements();
// CREATE TABLE and CREATE INDEX statements of the scratch file temp.db (unqualified names).
const QStringList &scratchStatements();
// INSERT statements of the seed rows of a new main file. The administrator's
// `pass` is left empty here: the schema code stores the enciphered initial password.
const QStringList &mainSeedStatements();

const QStringList &mainTableNames();
const QStringList &scratchTableNames();

} // namespace zv::schema
