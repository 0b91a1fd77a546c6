/*
 * Turns the choices made in a search dialog into a SQL statement with its values held apart for
 * binding, or into a refusal naming the input at fault. buildSearch() drives this: condition()
 * picks the builder for the criterion's kind, and the result goes through compose() into the
 * list's statement or into the criterion's own template. An empty condition means no restriction
 * and is not an error. Only choiceItems() runs a query.
 */
#include "core/util/criteria.h"

#include "core/util/currency.h"
#include "core/util/sql.h"

#include <QSqlQuery>

namespace zv::criteria
{
namespace
{

const QString TemplateWhere = QStringLiteral("{where}");

SqlText dateCondition(const Criterion &c, const QDate &from, const QDate &to)
{
    // One unset day drops the whole range, so the search is then not limited by date at all.
    if (!from.isValid() || !to.isValid())
        return {};
    const QString f = from.toString(QStringLiteral("yyyy-MM-dd"));
    const QString t = to.toString(QStringLiteral("yyyy-MM-dd"));
    // The text format sorts in time order, so 2024-03-01 to 2024-03-01 covers 00:00:00 to 23:59:59
    // of that day. A range whose first day is the later one matches nothing.
    if (c.kind == Kind::Moment)
        return {c.column + QStringLiteral(" between ? and ?"),
                {f + QStringLiteral(" 00:00:00"), t + QStringLiteral(" 23:59:59")}};
    return {c.column + QStringLiteral(" between ? and ?"), {f, t}};
}

Search numberCondition(const Criterion &c, const QString &comparison, const QString &value)
{
    if (comparison.isEmpty())
        return {MissingChoice(NoComparison, Field::Comparison)};
    // Only one of the five fixed comparisons ever reaches the statement.
    const qsizetype op = comparisons().indexOf(comparison);
    if (op < 0)
        return {MissingChoice(NoComparison, Field::Comparison)};
    // Checked after the comparison, so an empty box with no comparison chosen is still refused.
    if (value.isEmpty())
        return {};
    const QString message = c.number == NumberKind::Money ? NotMoney : NotValid;
    const std::optional<Currency> n = Currency::parse(value);
    if (!n)
        return {RefusedValue(message)};
    QVariant bound;
    switch (c.number) {
    case NumberKind::Money:
    case NumberKind::Points:
        bound = n->toDb();
        break;
    case NumberKind::Integer:
        // 3 is bound as the integer 3, but 2.5 stays a double: "> 2.5" must find a quantity of 3
        // and leave out 2, which rounding the bound could change.
        if (n->raw() % Currency::Scale == 0)
            bound = QVariant::fromValue<qlonglong>(n->raw() / Currency::Scale);
        else
            bound = n->toDouble();
        break;
    }
    return {std::nullopt, {c.column + comparisons()[op] + QStringLiteral("?"), {bound}}};
}

} // namespace

CriteriaRefusal MissingChoice(const QString &text, Field field)
{
    return CriteriaRefusal(text, texts::CaptionHint, RefusalIcon::Information, field);
}

CriteriaRefusal RefusedValue(const QString &text)
{
    return CriteriaRefusal(text, texts::CaptionHint, RefusalIcon::Error, Field::Value);
}

const QStringList &comparisons()
{
    static const QStringList list = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"),
                                     QStringLiteral(">="), QStringLiteral("<=")};
    return list;
}

Search condition(const SearchInput &input)
{
    if (!input.criterion)
        return {MissingChoice(NoCriterion, Field::Criterion)};
    const Criterion &c = *input.criterion;
    switch (c.kind) {
    case Kind::Text:
    case Kind::Choice:
        return {std::nullopt, textMatch(c.column, input.text.trimmed(), input.fuzzy)};
    case Kind::Date:
    case Kind::Moment:
        return {std::nullopt, dateCondition(c, input.from, input.to)};
    case Kind::Number:
        return numberCondition(c, input.comparison, input.text.trimmed());
    }
    return {};
}

SqlText compose(const ListStatement &list, const SqlText &cond)
{
    SqlText out;
    out.sql = list.select;
    QStringList parts;
    // Binds are positional, so they are added in the same order as the parts. The parts are joined
    // without parentheses; one with an "or" at its top level must bring its own.
    if (!cond.isEmpty()) {
        parts << cond.sql;
        out.binds << cond.binds;
    }
    if (!list.baseCondition.isEmpty()) {
        parts << list.baseCondition;
        out.binds << list.baseBinds;
    }
    if (!parts.isEmpty())
        out.sql += QStringLiteral(" where ") + parts.join(QStringLiteral(" and "));
    if (!list.tail.isEmpty())
        out.sql += QLatin1Char(' ') + list.tail;
    return out;
}

QString containing(const QString &typed)
{
    // The outer % signs are added after escaping, so they remain wildcards.
    return QStringLiteral("%") + likeEscape(typed) + QStringLiteral("%");
}

SqlText textMatch(const QString &column, const QString &value, bool fuzzy)
{
    if (value.isEmpty())
        return {};
    if (fuzzy)
        return {column + QStringLiteral(" like ? escape '\\'"), {containing(value)}};
    return {column + QStringLiteral("=?"), {value}};
}

SqlText allOf(const QList<SqlText> &conditions)
{
    SqlText out;
    QStringList parts;
    for (const SqlText &c : conditions) {
        if (c.isEmpty())
            continue;
        parts << c.sql;
        out.binds << c.binds;
    }
    out.sql = parts.join(QStringLiteral(" and "));
    return out;
}

Search buildSearch(const ListStatement &list, const SearchInput &input)
{
    const Search searched = condition(input);
    if (searched.refused())
        return searched;
    const SqlText &cond = searched.value;
    const Criterion &c = *input.criterion;
    // Without a restriction the list's own statement is used, even when the criterion has a
    // template.
    if (c.statement.isEmpty() || cond.isEmpty())
        return {std::nullopt, compose(list, cond)};
    SqlText out;
    // The template must hold {where} exactly once, because every occurrence is replaced but the
    // values are bound once. The list's base condition is not added here.
    out.sql = QString(c.statement).replace(TemplateWhere, cond.sql);
    out.binds = cond.binds;
    if (!list.tail.isEmpty())
        out.sql += QLatin1Char(' ') + list.tail;
    return {std::nullopt, out};
}

QStringList choiceItems(const QSqlDatabase &db, const Criterion &c)
{
    // The same test as in choiceItemsStatement(), so an empty statement is never run.
    if (!c.items.isEmpty() || c.itemsTable.isEmpty() || c.itemsColumn.isEmpty())
        return c.items;
    QStringList out;
    QSqlQuery q = runQuery(db, choiceItemsStatement(c));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QString choiceItemsStatement(const Criterion &c)
{
    if (!c.items.isEmpty() || c.itemsTable.isEmpty() || c.itemsColumn.isEmpty())
        return QString();
    // Needs a table that has a rowid; repeated values are kept.
    return QStringLiteral("select %1 from %2 order by rowid").arg(c.itemsColumn, c.itemsTable);
}

} // namespace zv::criteria
