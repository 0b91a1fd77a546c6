#pragma once
#include <QSqlDatabase>
#include <QStringList>
#include <functional>

// Column conventions of every table of every subsystem:
// - money, points and balances (knye_cs included) are INTEGER ten-thousandths
//   (1 yuan = 10000); quantities, counts, points per count-card use
//   (jfcs.jfcs) and gift points per unit (dhsp.dhjf) are plain whole INTEGERs;
// - Boolean switches are INTEGER 0/1;
// - dates are TEXT "yyyy-MM-dd", moments TEXT "yyyy-MM-dd HH:mm:ss", so that
//   ranges compare as text; they keep the binary collation;
// - other texts (keys, names, numbers, remarks) compare without regard to
//   case, except the two passwords, which must match exactly;
// - a column that later statements add to ("yf=yf+...") is NOT NULL DEFAULT 0;
//   a money column that a document leaves unwritten on purpose (the payment
//   columns of a bill, the income or expense amount of a journal entry) has no
//   default and stays NULL, and every sum treats it as 0;
// - every table has a row key named id.
namespace zv::schema
{

// What one subsystem puts into a new database file: the tables it
// owns, their indexes and their first rows. The schema code runs the parts in
// a fixed order (app/schema.cpp), all in one transaction.
struct Part {
    QString owner; // "app", "members", ...

    // Main file zvmember.db: table names in creation order, one CREATE TABLE
    // statement per name in the same order, CREATE [UNIQUE] INDEX statements,
    // and the INSERT statements of the seed rows.
    QStringList mainTableNames;
    QStringList mainTables;
    QStringList mainIndexes;
    QStringList mainSeeds;
    // CREATE TRIGGER statements of the main file, run after every part's indexes.
    QStringList mainTriggers;
    // Seed rows whose values are computed (bound, never pasted in); run after mainSeeds.
    std::function<void(const QSqlDatabase &)> seedValues;

    // Pending lines (picked or rung up, not yet booked): table names, and
    // CREATE TABLE / CREATE INDEX statements with unqualified names. They live
    // in the main file beside the documents, so that booking the lines and
    // clearing them is one commit; they are created after every part's tables.
    QStringList pendingTableNames;
    QStringList pendingStatements;
};

} // namespace zv::schema
