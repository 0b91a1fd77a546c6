/*
 * Keeps the two tables of points standards and turns the text of a form's points-standard box into
 * a rate. One set of functions serves both tables: StandardTable chooses the table name, the
 * stored form of the value and the wording. Adding, modifying and deleting each open a
 * transaction, run their checks, write and then commit, and a refusal returns before the commit.
 * On the form side, LoadPointsStandardBox supplies the choices, ParsePointsStandard accepts what
 * ValidatePointsStandard lets through, and PointsForAmount applies the resulting rate.
 */
#include "core/points/standards.h"

#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

namespace zv::points
{
namespace
{

// SQL cannot bind identifiers as parameters, so these names are put into the statement text while
// values are still bound.
struct TableNames {
    QString table;
    QString column;
};

// Table and column names are constants of this file only.
TableNames names(StandardTable table)
{
    return table == StandardTable::AmountPerPoint ? TableNames{QStringLiteral("jfmoney"), QStringLiteral("jfmoney")}
                                                  : TableNames{QStringLiteral("jfcs"), QStringLiteral("jfcs")};
}

bool money(StandardTable table)
{
    return table == StandardTable::AmountPerPoint;
}

// Money keeps its scaled form, while a count is divided by the scale and stored as a plain
// integer. The seed rows show the difference: one yuan is stored as 10000, one point as 1.
QVariant toDb(StandardTable table, Currency value)
{
    return money(table) ? value.toDb() : QVariant::fromValue<qlonglong>(value.raw() / Currency::Scale);
}

// Must stay the exact inverse of toDb, or ModifyStandard would take an unchanged value for a
// changed one.
Currency fromDb(StandardTable table, const QVariant &v)
{
    return money(table) ? Currency::fromDb(v) : Currency::fromInt(v.toLongLong());
}

// The dialog's checks of the value, without the table; the value when it passes.
std::optional<StandardRefusal> checkValue(StandardTable table, const QString &typed, Currency &out)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return StandardRefusal(money(table) ? QStringLiteral("请填写金额！") : QStringLiteral("请填写积分标准！"),
                               texts::CaptionHint, RefusalIcon::Information, StandardField::Value);
    // The box refuses such text when it is left; a save that starts in the
    // box must not store what the box would have refused.
    const std::optional<Currency> v = BoxValue(text, !money(table));
    // The box's own rule decides here, so the bounds of BoxValue apply to saving as well.
    if (!v)
        return StandardRefusal(money(table) ? texts::NotMoney : texts::NotValid, texts::CaptionHint, RefusalIcon::Error,
                               StandardField::Value);
    // An amount per point is a divisor in PointsForAmount, so zero is refused; zero points per use
    // is a valid standard.
    if (money(table) && v->isZero())
        return StandardRefusal(QStringLiteral("金额不能为0！"), texts::CaptionHint, RefusalIcon::Information,
                               StandardField::Value);
    // Written only on success; after a refusal the caller's value is untouched.
    out = *v;
    return std::nullopt;
}

qint64 countValue(const QSqlDatabase &db, StandardTable table, Currency value)
{
    const TableNames n = names(table);
    // The value is compared in its stored form, so 1.5 and 1.50 count as the same standard.
    return scalar(db, QStringLiteral("select count(*) from %1 where %2=?").arg(n.table, n.column), {toDb(table, value)})
        .toLongLong();
}

qint64 countDefaults(const QSqlDatabase &db, StandardTable table)
{
    return scalar(db, QStringLiteral("select count(*) from %1 where isselect<>0").arg(names(table).table)).toLongLong();
}

StandardRefusal secondDefault()
{
    return StandardRefusal(QStringLiteral("默认的积分标准只能有一个！"), texts::CaptionRemind, RefusalIcon::Warning);
}

} // namespace

QString StandardText(StandardTable table, Currency value)
{
    return money(table) ? value.toShortest() : QString::number(value.raw() / Currency::Scale);
}

std::optional<PointsStandard> LoadStandard(const QSqlDatabase &db, StandardTable table, qint64 id)
{
    const TableNames n = names(table);
    QSqlQuery q = runQuery(db, QStringLiteral("select id, %1, isselect from %2 where id=?").arg(n.column, n.table),
                           {QVariant::fromValue<qlonglong>(id)});
    if (!q.next())
        return std::nullopt;
    return PointsStandard{q.value(0).toLongLong(), fromDb(table, q.value(1)), q.value(2).toInt() != 0};
}

StandardSaveResult AddStandard(const QSqlDatabase &db, StandardTable table, const StandardInput &input)
{
    // Opened before the checks so that the counts and the insert belong to one transaction.
    Transaction t(db);
    Currency value;
    if (auto refused = checkValue(table, input.value, value))
        return {refused, 0};
    if (countValue(db, table, value) > 0)
        return {StandardRefusal(money(table) ? QStringLiteral("添加的这个金额标准已经存在！")
                                             : QStringLiteral("添加的这个积分标准已经存在！"),
                                texts::CaptionRemind, RefusalIcon::Information, StandardField::Value),
                0};
    // The count matters only when the new row asks for the mark; an unmarked row can be added
    // whatever the others carry.
    if (input.isDefault && countDefaults(db, table) > 0)
        return {secondDefault(), 0};
    const TableNames n = names(table);
    QSqlQuery q = runQuery(db, QStringLiteral("insert into %1 (%2, isselect) values (?, ?)").arg(n.table, n.column),
                           {toDb(table, value), input.isDefault ? 1 : 0});
    const qint64 id = q.lastInsertId().toLongLong();
    t.commit();
    return {std::nullopt, id};
}

StandardSaveResult ModifyStandard(const QSqlDatabase &db, StandardTable table, qint64 id, const StandardInput &input)
{
    Transaction t(db);
    // The old row is needed for more than its existence: the checks below compare the input with
    // its value and mark.
    const std::optional<PointsStandard> old = LoadStandard(db, table, id);
    if (!old)
        return {StandardRefusal(money(table) ? QStringLiteral("没有要修改的金额标准数据！")
                                             : QStringLiteral("没有要修改的积分标准数据！"),
                                texts::CaptionHint, RefusalIcon::Information),
                0};
    Currency value;
    if (auto refused = checkValue(table, input.value, value))
        return {refused, 0};
    // An unchanged value skips the count, because the row would find itself: saving 10 over 10
    // would count one match and be refused.
    if (value != old->value && countValue(db, table, value) > 0)
        return {StandardRefusal(money(table) ? QStringLiteral("所修改的金额标准已经存在！")
                                             : QStringLiteral("所修改的积分标准已经存在！"),
                                texts::CaptionRemind, RefusalIcon::Information, StandardField::Value),
                0};
    // Likewise, a row that already holds the mark may keep it; only a newly set mark has to find
    // the table without a default.
    if (!old->isDefault && input.isDefault && countDefaults(db, table) > 0)
        return {secondDefault(), 0};
    const TableNames n = names(table);
    runQuery(db, QStringLiteral("update %1 set %2=?, isselect=? where id=?").arg(n.table, n.column),
             {toDb(table, value), input.isDefault ? 1 : 0, QVariant::fromValue<qlonglong>(id)});
    t.commit();
    return {std::nullopt, id};
}

QString StandardDeleteQuestion(StandardTable table, Currency value)
{
    if (money(table))
        return QStringLiteral("确实要删除金额积分标准“每消费") + StandardText(table, value) +
               QStringLiteral("元，积1分”吗？");
    return QStringLiteral("确实要删除积分标准“每消费1次，积") + StandardText(table, value) + QStringLiteral("分”吗？");
}

std::optional<StandardRefusal> CheckStandardDeletion(qint64 rowsInTable)
{
    // DeleteStandard also passes 0 when the chosen row no longer exists, so this message covers
    // both cases.
    if (rowsInTable <= 0)
        return StandardRefusal(QStringLiteral("表格内没有要删除的数据！"), texts::CaptionHint,
                               RefusalIcon::Information);
    if (rowsInTable == 1)
        return StandardRefusal(QStringLiteral("至少要保留一个积分标准！"), texts::CaptionHint, RefusalIcon::Warning);
    return std::nullopt;
}

std::optional<StandardRefusal> DeleteStandard(const QSqlDatabase &db, StandardTable table, qint64 id)
{
    Transaction t(db);
    const TableNames n = names(table);
    // Checking the row first means an id that is already gone gets the nothing-to-delete message,
    // even when one other row is left.
    if (!LoadStandard(db, table, id))
        return CheckStandardDeletion(0);
    if (auto refused =
            CheckStandardDeletion(scalar(db, QStringLiteral("select count(*) from %1").arg(n.table)).toLongLong()))
        return refused;
    runQuery(db, QStringLiteral("delete from %1 where id=?").arg(n.table), {QVariant::fromValue<qlonglong>(id)});
    t.commit();
    return std::nullopt;
}

// ---------------------------------------------------------------- points-standard box

std::optional<StandardRefusal> ValidatePointsStandard(const QString &typed, const QString &noPointsWord)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return StandardRefusal(QStringLiteral("请选择消费积分标准！"), texts::CaptionRemind, RefusalIcon::Warning,
                               StandardField::Value);
    // A text that parses never reaches the comparison with the no-points word. A negative number
    // or one above MaxMoneyInput passes neither test inside and falls through to the final
    // refusal.
    if (const std::optional<Currency> v = Currency::parse(text)) {
        if (v->isZero())
            return StandardRefusal(QStringLiteral("消费积分标准不能为零！"), texts::CaptionRemind, RefusalIcon::Warning,
                                   StandardField::Value);
        // A negative amount per point would take points away on every sale.
        if (*v > Currency() && *v <= MaxMoneyInput)
            return std::nullopt;
    } else if (text == noPointsWord) {
        return std::nullopt;
    }
    return StandardRefusal(QStringLiteral("输入的消费积分标准不合法！请检查。"), texts::CaptionHint,
                           RefusalIcon::Warning, StandardField::Value);
}

std::optional<PointsRate> ParsePointsStandard(const QString &text, const QString &noPointsWord)
{
    // A returned refusal means the text is unusable. After this check it is either the no-points
    // word or a parsable number above zero, which is what makes the dereference below valid.
    if (ValidatePointsStandard(text, noPointsWord))
        return std::nullopt;
    const QString t = text.trimmed();
    if (t == noPointsWord)
        return PointsRate{true, {}};
    return PointsRate{false, *Currency::parse(t)};
}

Currency PointsForAmount(Currency amount, const PointsRate &rate)
{
    if (rate.noPoints)
        return {};
    // Fractions of a point are kept: an amount of 25 at 10 per point gives 2.5.
    return amount / rate.perPoint;
}

PointsStandardBox LoadPointsStandardBox(const QSqlDatabase &db, const QString &noPointsWord)
{
    PointsStandardBox box;
    QString preselected;
    QSqlQuery q = runQuery(db, QStringLiteral("select jfmoney, isselect from jfmoney order by id"));
    while (q.next()) {
        const QString text = Currency::fromDb(q.value(0)).toShortest();
        box.items << text;
        // The first marked row in id order wins; further marks are ignored.
        if (preselected.isEmpty() && q.value(1).toInt() != 0)
            preselected = text;
    }
    // Appended before first() is called, so the list has an item even when the table is empty, and
    // the no-points word is then preselected.
    box.items << noPointsWord;
    box.preselected = preselected.isEmpty() ? box.items.first() : preselected;
    return box;
}

} // namespace zv::points
