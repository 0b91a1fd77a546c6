#pragma once
#include "core/util/errors.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// Suppliers (ghsxx). A supplier is known everywhere by its name: documents,
// ledger rows, payments, refunds and the account row hold it in their column
// ghs, so a rename is carried into all of them in the same transaction.
namespace zv::goods
{

// What the supplier dialogs edit; stored trimmed.
struct SupplierFields {
    QString ghsmc; // name
    QString pyjm;  // pinyin initials
    QString lxr;   // contact
    QString dh;    // telephone
    QString cz;    // fax
    QString yhzh;  // bank account
    QString lxdz;  // address
};

// The box of the supplier dialogs a refusal sends the focus back to.
enum class SupplierField { None, Name };

// A refused supplier change: the name missing or taken, the supplier gone.
using SupplierRefusal = Refusal<SupplierField>;

// The fields with every text trimmed and kept within its column's limit.
SupplierFields TrimmedSupplier(const SupplierFields &fields);

// Appends a supplier; returns its key (ghsxx.id). Throws DbError.
OrRefusal<qint64, SupplierField> AddSupplier(const QSqlDatabase &db, const SupplierFields &fields);

// Writes the supplier row with this key and, in the same transaction and on
// every save, carries the name into the account row (with the contact,
// telephone and bank account copies), payments, refunds, receipts and their
// lines, the goods ledger and returns and their lines. The duplicate test runs
// only when the name changes and never counts the supplier itself. Throws
// DbError; a refusal or a failure leaves every table as it was.
std::optional<SupplierRefusal> ModifySupplier(const QSqlDatabase &db, qint64 id, const SupplierFields &fields);

// Deletes the supplier with this key together with its payments, refunds and
// account row, in one transaction. Receipts, returns, their lines and the
// goods ledger keep the name. Refused when the supplier is gone. Throws DbError.
std::optional<SupplierRefusal> DeleteSupplier(const QSqlDatabase &db, qint64 id);

// Every supplier name in table order.
QStringList SupplierNames(const QSqlDatabase &db);

} // namespace zv::goods
