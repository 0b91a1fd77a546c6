/*
 * Keeps the supplier records in ghsxx and the copies of their names in other tables. Adding and
 * modifying first trim and cut the fields, then test the name and write within one transaction.
 * Since other tables refer to a supplier by name and not by id, modifying and deleting first read
 * the stored name and use it to find the dependent rows. A refusal returns before the first write.
 */
#include "core/goods/suppliers.h"

#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <QSqlQuery>

namespace zv::goods
{
namespace
{

// The two name refusals carry SupplierField::Name so that the dialog can return to that box;
// SupplierGone concerns no box and names none.
const SupplierRefusal SupplierNameMissing(QStringLiteral("请填写供货商名称信息！"), texts::CaptionHint,
                                          RefusalIcon::Information, SupplierField::Name);
const SupplierRefusal SupplierNameTaken(QStringLiteral("供货商名称重复，请检查！"), texts::CaptionHint,
                                        RefusalIcon::Error, SupplierField::Name);
const SupplierRefusal SupplierGone(QStringLiteral("该供货商资料已经不存在！请刷新后再试。"));

// Leaves the row with the key except out of the count. AddSupplier has no key yet and passes -1.
bool supplierNameTaken(const QSqlDatabase &db, const QString &name, qint64 except)
{
    return scalar(db, QStringLiteral("select count(*) from ghsxx where ghsmc=? and id<>?"), {name, except}).toInt() > 0;
}

// The supplier's name as stored; nothing when the supplier is gone.
std::optional<QString> storedName(const QSqlDatabase &db, qint64 id)
{
    const QVariant name = scalar(db, QStringLiteral("select ghsmc from ghsxx where id=?"), {id});
    if (!name.isValid())
        return std::nullopt;
    return name.toString();
}

// The tables that hold the supplier's name beside the account row, in the
// order the rename carries it.
const QStringList &namedByTables()
{
    // A rename reaches just the tables listed here and the account row. A further table with a ghs
    // column must be added, or its rows would keep the old name and lose their supplier.
    static const QStringList tables = {
        QStringLiteral("ghsyfkinfo"), QStringLiteral("ghsytkinfo"), QStringLiteral("rkd"),   QStringLiteral("rkinfo"),
        QStringLiteral("spzhd"),      QStringLiteral("thd"),        QStringLiteral("thinfo")};
    return tables;
}

} // namespace

SupplierFields TrimmedSupplier(const SupplierFields &f)
{
    // Each text within its column's limit, as its box keeps it.
    const auto kept = [](const QString &typed, const char *column) {
        // Trimming comes before cutting, so leading blanks do not use up the column's limit.
        return CutToColumn(typed.trimmed(), QString::fromLatin1(column));
    };
    return {kept(f.ghsmc, "ghsmc"), kept(f.pyjm, "pyjm"), kept(f.lxr, "lxr"),  kept(f.dh, "dh"),
            kept(f.cz, "cz"),       kept(f.yhzh, "yhzh"), kept(f.lxdz, "lxdz")};
}

OrRefusal<qint64, SupplierField> AddSupplier(const QSqlDatabase &db, const SupplierFields &fields)
{
    // Works on the trimmed copy from here on: a name of blanks counts as missing, and the
    // duplicate test compares the text that will be stored.
    const SupplierFields s = TrimmedSupplier(fields);
    if (s.ghsmc.isEmpty())
        return {SupplierNameMissing};
    Transaction t(db);
    // Test and insert share the transaction, so a refusal leaves nothing behind.
    if (supplierNameTaken(db, s.ghsmc, -1))
        return {SupplierNameTaken};
    QSqlQuery q = runQuery(db,
                           QStringLiteral("insert into ghsxx (ghsmc, pyjm, lxr, dh, cz, yhzh, lxdz) "
                                          "values (?, ?, ?, ?, ?, ?, ?)"),
                           {s.ghsmc, s.pyjm, s.lxr, s.dh, s.cz, s.yhzh, s.lxdz});
    const qint64 id = q.lastInsertId().toLongLong();
    t.commit();
    return {std::nullopt, id};
}

std::optional<SupplierRefusal> ModifySupplier(const QSqlDatabase &db, qint64 id, const SupplierFields &fields)
{
    const SupplierFields s = TrimmedSupplier(fields);
    if (s.ghsmc.isEmpty())
        return SupplierNameMissing;
    Transaction t(db);
    const std::optional<QString> stored = storedName(db, id);
    if (!stored)
        return SupplierGone;
    // The old name has to be kept, because after the update of ghsxx it is the only way to find
    // the rows in the other tables.
    const QString old = *stored;
    // Saving a supplier with just a new telephone number skips the test; renaming it to a name
    // another supplier holds is refused.
    if (s.ghsmc != old && supplierNameTaken(db, s.ghsmc, id))
        return SupplierNameTaken;
    runQuery(db, QStringLiteral("update ghsxx set ghsmc=?, pyjm=?, lxr=?, dh=?, cz=?, yhzh=?, lxdz=? where id=?"),
             {s.ghsmc, s.pyjm, s.lxr, s.dh, s.cz, s.yhzh, s.lxdz, id});
    // Also when the name is unchanged: the account row keeps copies of the
    // contact, telephone and bank account.
    runQuery(db, QStringLiteral("update ghsyfyt set ghs=?, lxr=?, dh=?, yhzh=? where ghs=?"),
             {s.ghsmc, s.lxr, s.dh, s.yhzh, old});
    for (const QString &table : namedByTables())
        runQuery(db, QStringLiteral("update %1 set ghs=? where ghs=?").arg(table), {s.ghsmc, old});
    t.commit();
    return std::nullopt;
}

std::optional<SupplierRefusal> DeleteSupplier(const QSqlDatabase &db, qint64 id)
{
    Transaction t(db);
    const std::optional<QString> stored = storedName(db, id);
    if (!stored)
        return SupplierGone;
    // Payments, refunds and the account are found by this name, the supplier itself by its key. If
    // a receipt left behind is paid later and the name is still unused, settling it makes a new
    // account row with empty contact details.
    const QString name = *stored;
    runQuery(db, QStringLiteral("delete from ghsyfkinfo where ghs=?"), {name});
    runQuery(db, QStringLiteral("delete from ghsytkinfo where ghs=?"), {name});
    runQuery(db, QStringLiteral("delete from ghsyfyt where ghs=?"), {name});
    runQuery(db, QStringLiteral("delete from ghsxx where id=?"), {id});
    t.commit();
    return std::nullopt;
}

QStringList SupplierNames(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q = runQuery(db, QStringLiteral("select ghsmc from ghsxx order by id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace zv::goods
