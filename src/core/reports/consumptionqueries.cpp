/*
 * Builds the SQL text and bind values for the lists of bills, bill lines and sums per goods or
 * category, and fills the form that prints one bill again. A search turns the chosen criterion
 * into a condition through plainCondition and places it in the list's own select; the searches
 * over lines and sums go through CategoryCondition instead when the criterion's column is the
 * category rule. A refused input is handed back before any statement is put together. Typed values
 * travel as binds, while columns and comparison signs are spliced into the text, so a criterion's
 * column must belong to a table its statement joins. Only the category lookup, the company name
 * and the reprint query the database.
 */
#include "core/reports/consumptionqueries.h"

#include "core/members/memberrecord.h"
#include "core/util/capitals.h"
#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QSqlQuery>

namespace zv::reports
{
namespace
{

using criteria::Criterion;
using criteria::Field;
using criteria::Kind;
using criteria::MissingChoice;
using criteria::NumberKind;
using criteria::RefusedValue;
using criteria::Search;
using criteria::SearchInput;
using criteria::SqlText;

// The column goes into the SQL text as it stands, so it carries its table's name: several joined
// tables share column names such as xfid and hykh.
Criterion makeCriterion(const QString &caption, const QString &column, Kind kind)
{
    Criterion c;
    c.caption = caption;
    c.column = column;
    c.kind = kind;
    return c;
}

Criterion cardKinds(const QString &column)
{
    Criterion c = makeCriterion(QStringLiteral("会员卡类型"), column, Kind::Choice);
    c.items = {members::cardkind::Discount, members::cardkind::StoredValue, members::cardkind::Count};
    return c;
}

// Offers the values of tableColumn in table as choices. Unlike the fixed items of cardKinds, only
// the names of the source are stored here; nothing is queried.
Criterion fromTable(const QString &caption, const QString &column, const QString &table, const QString &tableColumn)
{
    Criterion c = makeCriterion(caption, column, Kind::Choice);
    c.itemsTable = table;
    c.itemsColumn = tableColumn;
    return c;
}

// The kind decides how plainCondition scales the typed number: an Integer is compared as typed,
// any other kind is first multiplied by Currency::Scale.
Criterion number(const QString &caption, const QString &column, NumberKind kind)
{
    Criterion c = makeCriterion(caption, column, Kind::Number);
    c.number = kind;
    return c;
}

// Bound to the date of the bill line, so it fits only statements that select from xfsp. The bill
// list has no xfsp in its from clause and uses xfxx.xfrq instead.
Criterion period(const QString &caption)
{
    return makeCriterion(caption, QStringLiteral("xfsp.xfrq"), Kind::Moment);
}

// The choices are category names, but the column is the category rule, which CategoryCondition
// compares with a splb id. The searches recognise this column and look the name up first.
Criterion category()
{
    return fromTable(QStringLiteral("商品类别"), CategoryRuleColumn, QStringLiteral("splb"), QStringLiteral("lb_name"));
}

Criterion operators(const QString &column)
{
    return fromTable(QStringLiteral("操作员"), column, QStringLiteral("operator"), QStringLiteral("czy"));
}

// A whole number as typed in a number box: digits with an optional minus sign.
std::optional<qint64> wholeNumber(const QString &t)
{
    // With at most 15 characters the value stays below 10^15, well inside a qint64, so the
    // conversion at the end cannot overflow.
    if (t.isEmpty() || t.size() > 15)
        return std::nullopt;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        // A minus sign counts only in first place and with something after it: "-5" passes, while
        // "-", "5-", "+5" and "1.5" are refused.
        if (!(c >= '0' && c <= '9') && !(i == 0 && c == '-' && t.size() > 1))
            return std::nullopt;
    }
    return t.toLongLong();
}

// One criterion's condition. A fuzzy match finds the typed text anywhere in
// the value (an empty text matches every value that is set); an exact match
// takes the whole value (an empty text matches only empty values).
Search plainCondition(const SearchInput &in)
{
    // Later code relies on this check: once a search has passed here unrefused, its criterion may
    // be dereferenced.
    if (!in.criterion)
        return {MissingChoice(criteria::NoCriterion, Field::Criterion)};
    const Criterion &c = *in.criterion;
    const QString t = in.text.trimmed();
    switch (c.kind) {
    case Kind::Text:
    case Kind::Choice:
        // The escape clause makes a backslash in the bound pattern take away the special meaning
        // of a following % or _. The pattern from criteria::containing and this clause have to
        // agree on that character.
        if (in.fuzzy)
            return {std::nullopt, {c.column + QStringLiteral(" like ? escape '\\'"), {criteria::containing(t)}}};
        return {std::nullopt, {c.column + QStringLiteral("=?"), {t}}};
    case Kind::Date:
        // Both ends belong to the range; a from later than to matches no row.
        return {std::nullopt, {c.column + QStringLiteral(" between ? and ?"), {dateText(in.from), dateText(in.to)}}};
    case Kind::Moment:
        // The column holds a time of day as well, so the bounds are widened to whole days. With
        // the same day as from and to, everything from 00:00:00 to 23:59:59 of that day is found;
        // bare dates would lose the last day's sales.
        return {std::nullopt,
                {c.column + QStringLiteral(" between ? and ?"),
                 {dateText(in.from) + QStringLiteral(" 00:00:00"), dateText(in.to) + QStringLiteral(" 23:59:59")}}};
    case Kind::Number: {
        // A comparison sign cannot be a bind value. It is looked up in the known list and the
        // list's own entry is spliced in below, so text outside that list never reaches the SQL.
        const qsizetype op = criteria::comparisons().indexOf(in.comparison);
        if (op < 0)
            return {MissingChoice(criteria::NoComparison, Field::Comparison)};
        const std::optional<qint64> n = wholeNumber(t);
        if (!n)
            return {RefusedValue(criteria::NotValid)};
        // An amount too large to be held in the stored unit is no amount at all.
        qint64 bound = *n;
        // For an Integer the multiplication is skipped and bound keeps the typed value. Otherwise
        // bound receives the scaled value, so a typed 12 is compared as 12 times Currency::Scale,
        // matching the raw stored amounts.
        if (c.number != NumberKind::Integer && __builtin_mul_overflow(*n, Currency::Scale, &bound))
            return {RefusedValue(criteria::NotValid)};
        return {
            std::nullopt,
            {c.column + criteria::comparisons()[op] + QStringLiteral("?"), {QVariant::fromValue<qlonglong>(bound)}}};
    }
    }
    return {};
}

QString fixed2(const QVariant &v)
{
    return Currency::fromDb(v).toFixed2();
}

QString shortest(const QVariant &v)
{
    return Currency::fromDb(v).toShortest();
}

QString companyName(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select gs_name from baseset order by id limit 1")).toString();
}

// The left join keeps bills whose card number has no hyxx row; their member columns are null.
// Goods lines are not joined here, which is why a goods search needs a subquery.
const QString BillSelect =
    QStringLiteral("select xfxx.*, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb from xfxx left join hyxx on xfxx.hykh=hyxx.hykh");
// Kept apart from the select because a where clause has to stand between the two.
const QString BillOrder = QStringLiteral(" order by xfxx.xfid desc");

} // namespace

// Turns a category name into a condition on its id. The root category, and a name that splb does
// not hold, both give allLines. That text is spliced in without binds, so it must be a complete
// condition that fits the caller's statement.
SqlText CategoryCondition(const QSqlDatabase &db, const QString &name, const QString &allLines)
{
    const QString t = name.trimmed();
    if (t != texts::RootCategory) {
        const QVariant id = scalar(db, QStringLiteral("select id from splb where lb_name=?"), {t});
        if (id.isValid())
            return {CategoryRuleColumn + QStringLiteral("=?"), {id.toLongLong()}};
    }
    return {allLines, {}};
}

// --- Bills ---

SqlText BillListStatement()
{
    return {BillSelect + BillOrder, {}};
}

// Built on the first call and shared afterwards, so the reference stays valid. The column prefix
// matters beyond the SQL: BillSearchStatement tells goods and member searches apart by "xfsp." and
// "hyxx.", so a new entry needs the prefix of the table it reads.
const QList<FieldCriterion> &BillCriteria()
{
    static const QList<FieldCriterion> list = {
        {QString(), makeCriterion(QStringLiteral("商品编号"), QStringLiteral("xfsp.spid"), Kind::Text)},
        {QString(), makeCriterion(QStringLiteral("商品名称"), QStringLiteral("xfsp.spmc"), Kind::Text)},
        {QString(), makeCriterion(QStringLiteral("会员姓名"), QStringLiteral("hyxx.hyxm"), Kind::Text)},
        {QString(), cardKinds(QStringLiteral("hyxx.hyklx"))},
        {QString(), fromTable(QStringLiteral("会员卡级别"), QStringLiteral("hyxx.hykjb"), QStringLiteral("hyjb"),
                              QStringLiteral("hyjb"))},
        {QStringLiteral("hykh"), makeCriterion(QStringLiteral("会员卡号"), QStringLiteral("xfxx.hykh"), Kind::Text)},
        {QStringLiteral("xfid"), makeCriterion(QStringLiteral("消费单号"), QStringLiteral("xfxx.xfid"), Kind::Text)},
        {QStringLiteral("xfrq"), makeCriterion(QStringLiteral("消费日期"), QStringLiteral("xfxx.xfrq"), Kind::Moment)},
        {QStringLiteral("czy"), operators(QStringLiteral("xfxx.czy"))},
        {QStringLiteral("bz"), makeCriterion(QStringLiteral("备注"), QStringLiteral("xfxx.bz"), Kind::Text)},
    };
    return list;
}

Search BillSearchStatement(const SearchInput &in)
{
    const Search searched = plainCondition(in);
    // Returning here also covers a missing criterion, which the next lines dereference.
    if (searched.refused())
        return searched;
    const SqlText &cond = searched.value;
    const QString column = in.criterion->column;
    const bool goods = column.startsWith(QLatin1String("xfsp."));
    const bool member = column.startsWith(QLatin1String("hyxx."));
    // A fuzzy goods or member search with nothing typed lists every bill.
    if ((goods || member) && in.fuzzy && in.text.trimmed().isEmpty())
        return {std::nullopt, BillListStatement()};
    SqlText out;
    if (goods)
        // A bill is listed once however many of its lines match.
        out.sql = BillSelect + QStringLiteral(" where exists (select 1 from xfsp where xfsp.xfid=xfxx.xfid and ") +
                  cond.sql + QLatin1Char(')');
    else
        out.sql = BillSelect + QStringLiteral(" where ") + cond.sql;
    out.sql += BillOrder;
    out.binds = cond.binds;
    return {std::nullopt, out};
}

// Lines come in the order of their ids. The left join with coalesce keeps a line whose category is
// unset or deleted and gives it an empty name.
SqlText BillLinesStatement(const QString &xfid)
{
    return {QStringLiteral("select xfsp.*, coalesce(splb.lb_name, '') as lb_name from xfsp left join splb on "
                           "xfsp.lbid=splb.id where xfsp.xfid=? order by xfsp.id"),
            {xfid}};
}

// Fills one of two sets of objects, depending on the card kind. The member's name, level, balance
// and totals are read from hyxx and hyjb at the time of printing, not from the bill, so a reprint
// can differ from the first print. Throws UserError when the bill is gone.
BillReprintForm BillReprint(const QSqlDatabase &db, const QString &xfid)
{
    QSqlQuery b = runQuery(db,
                           QStringLiteral("select xfxx.*, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb, hyxx.knye_cs, hyxx.ljxf, "
                                          "hyxx.xfcs, hyjb.zk as hyzk from xfxx left join hyxx on "
                                          "xfxx.hykh=hyxx.hykh left join hyjb on hyjb.hyjb=hyxx.hykjb "
                                          "where xfxx.xfid=?"),
                           {xfid});
    if (!b.next())
        throw UserError(QStringLiteral("消费单%1已不存在！").arg(xfid));
    BillReprintForm out;
    out.countCard = b.value(QStringLiteral("hyklx")).toString() == members::cardkind::Count;
    QMap<QString, QString> &o = out.form.objects;
    o[QStringLiteral("Meo_Name")] = companyName(db);
    o[QStringLiteral("Meo_xfdh")] = b.value(QStringLiteral("xfid")).toString();
    o[QStringLiteral("Meo_hykh")] = b.value(QStringLiteral("hykh")).toString();
    o[QStringLiteral("Meo_hyname")] = b.value(QStringLiteral("hyxm")).toString();
    o[QStringLiteral("Meo_hyklx")] = b.value(QStringLiteral("hyklx")).toString();
    o[QStringLiteral("Meo_hykjb")] = b.value(QStringLiteral("hykjb")).toString();
    // Without a member row the value is null and converts to 0, so "0" is printed, while the text
    // objects above stay empty.
    o[QStringLiteral("Meo_xfcs")] = QString::number(b.value(QStringLiteral("xfcs")).toLongLong());
    o[QStringLiteral("Meo_czy")] = b.value(QStringLiteral("czy")).toString();
    o[QStringLiteral("Meo_xfrq")] = b.value(QStringLiteral("xfrq")).toString();
    o[QStringLiteral("Meo_PrintTime")] = Clock::nowText();
    const QVariant xfje = b.value(QStringLiteral("xfje"));
    // A count card's form ends here: it carries no lines and no sums. The balance column knye_cs
    // appears as Meo_sycs in shortest form, whereas other cards show it as Meo_ye_cs with two
    // decimals. The keys are case-sensitive, so Meo_bz here and Meo_Bz below are different
    // objects.
    if (out.countCard) {
        o[QStringLiteral("Meo_bz")] = b.value(QStringLiteral("bz")).toString();
        o[QStringLiteral("Meo_bcxf")] = shortest(xfje);
        o[QStringLiteral("Meo_bcjf")] = shortest(b.value(QStringLiteral("sdjf")));
        o[QStringLiteral("Meo_sycs")] = shortest(b.value(QStringLiteral("knye_cs")));
        return out;
    }
    const Currency paid = Currency::fromDb(xfje);
    o[QStringLiteral("Meo_Bz")] = b.value(QStringLiteral("bz")).toString();
    // The capitals are made from the amount without its sign: a raw value of -500 is written out
    // as 500. Meo_shishou below still shows the sign.
    o[QStringLiteral("Meo_Hj")] =
        QStringLiteral("实收金额(大写)：") + AmountInCapitals(paid.raw() < 0 ? Currency::fromRaw(-paid.raw()) : paid);
    o[QStringLiteral("Meo_ye_cs")] = fixed2(b.value(QStringLiteral("knye_cs")));
    o[QStringLiteral("Meo_ljxf")] = fixed2(b.value(QStringLiteral("ljxf")));
    o[QStringLiteral("Meo_hyzk")] = shortest(b.value(QStringLiteral("hyzk")));
    o[QStringLiteral("Meo_yingshou")] = fixed2(b.value(QStringLiteral("ysje")));
    o[QStringLiteral("Meo_shishou")] = fixed2(xfje);
    o[QStringLiteral("Meo_xj")] = fixed2(b.value(QStringLiteral("xj")));
    o[QStringLiteral("Meo_czk")] = fixed2(b.value(QStringLiteral("czk")));

    const SqlText lines = BillLinesStatement(xfid);
    // The bind is given again instead of being taken from lines.binds, so a placeholder added to
    // BillLinesStatement has to be supplied here too.
    QSqlQuery l = runQuery(db, lines.sql, {xfid});
    qint64 sl = 0;
    Currency hjje, sdjf;
    while (l.next()) {
        QMap<QString, QString> line;
        line[QStringLiteral("spid")] = l.value(QStringLiteral("spid")).toString();
        line[QStringLiteral("spmc")] = l.value(QStringLiteral("spmc")).toString();
        line[QStringLiteral("lb_name")] = l.value(QStringLiteral("lb_name")).toString();
        line[QStringLiteral("dj")] = fixed2(l.value(QStringLiteral("dj")));
        line[QStringLiteral("zk")] = shortest(l.value(QStringLiteral("zk")));
        line[QStringLiteral("zhdj")] = fixed2(l.value(QStringLiteral("zhdj")));
        line[QStringLiteral("sl")] = QString::number(l.value(QStringLiteral("sl")).toLongLong());
        line[QStringLiteral("hjje")] = fixed2(l.value(QStringLiteral("hjje")));
        line[QStringLiteral("sdjf")] = Currency::fromDb(l.value(QStringLiteral("sdjf"))).toFixed3();
        line[QStringLiteral("mxbz")] = l.value(QStringLiteral("mxbz")).toString();
        out.form.lines << line;
        // The totals add up the stored values rather than the formatted texts, so formatting a
        // line does not affect them.
        sl += l.value(QStringLiteral("sl")).toLongLong();
        hjje = hjje + Currency::fromDb(l.value(QStringLiteral("hjje")));
        sdjf = sdjf + Currency::fromDb(l.value(QStringLiteral("sdjf")));
    }
    o[QStringLiteral("Meo_sumsl")] = QString::number(sl);
    o[QStringLiteral("Meo_sumhjje")] = hjje.toFixed2();
    o[QStringLiteral("Meo_sumsdjf")] = sdjf.toFixed3();
    return out;
}

// --- Line details ---

criteria::ListStatement DetailListStatement(DetailList list)
{
    // Newest lines first; the id settles the order of lines with the same moment. It is held apart
    // from the select so that a condition can go before it.
    const QString tail = QStringLiteral("order by xfsp.xfrq desc, xfsp.id desc");
    // The two lists treat a line without its bill differently: the left join here keeps it with an
    // empty operator, while the plain join on xfxx in the goods list leaves it out.
    if (list == DetailList::Members)
        return {QStringLiteral("select xfsp.*, xfxx.czy, hyxx.hyxm, hyxx.hyklx, hyxx.hykjb from xfsp "
                               "left join xfxx on xfsp.xfid=xfxx.xfid left join hyxx on xfsp.hykh=hyxx.hykh"),
                QString(),
                {},
                tail};
    return {QStringLiteral("select xfsp.*, coalesce(splb.lb_name, '') as lb_name, xfxx.czy from xfsp "
                           "left join splb on xfsp.lbid=splb.id join xfxx on xfsp.xfid=xfxx.xfid"),
            QString(),
            {},
            tail};
}

// Each list names only tables that DetailListStatement joins for it. The members' statement does
// not join splb and offers no category; the goods' statement does not join hyxx and offers no
// member fields.
const QList<FieldCriterion> &DetailCriteria(DetailList list)
{
    static const QList<FieldCriterion> members = {
        {QStringLiteral("xfrq"), period(QStringLiteral("消费日期"))},
        {QStringLiteral("hykh"), makeCriterion(QStringLiteral("会员卡号"), QStringLiteral("xfsp.hykh"), Kind::Text)},
        {QStringLiteral("hyxm"), makeCriterion(QStringLiteral("会员姓名"), QStringLiteral("hyxx.hyxm"), Kind::Text)},
        {QStringLiteral("hyklx"), cardKinds(QStringLiteral("hyxx.hyklx"))},
        {QStringLiteral("hykjb"), fromTable(QStringLiteral("会员卡级别"), QStringLiteral("hyxx.hykjb"),
                                            QStringLiteral("hyjb"), QStringLiteral("hyjb"))},
        {QStringLiteral("spid"), makeCriterion(QStringLiteral("商品编号"), QStringLiteral("xfsp.spid"), Kind::Text)},
        {QStringLiteral("spmc"), makeCriterion(QStringLiteral("商品名称"), QStringLiteral("xfsp.spmc"), Kind::Text)},
        {QStringLiteral("hjje"), number(QStringLiteral("合计金额"), QStringLiteral("xfsp.hjje"), NumberKind::Money)},
        {QStringLiteral("sdjf"), number(QStringLiteral("所得积分"), QStringLiteral("xfsp.sdjf"), NumberKind::Points)},
        {QStringLiteral("czy"), operators(QStringLiteral("xfxx.czy"))},
    };
    static const QList<FieldCriterion> goods = {
        {QStringLiteral("xfrq"), period(QStringLiteral("消费日期"))},
        {QStringLiteral("spid"), makeCriterion(QStringLiteral("商品编号"), QStringLiteral("xfsp.spid"), Kind::Text)},
        {QStringLiteral("spmc"), makeCriterion(QStringLiteral("商品名称"), QStringLiteral("xfsp.spmc"), Kind::Text)},
        {QStringLiteral("lb_name"), category()},
        {QStringLiteral("czy"), operators(QStringLiteral("xfxx.czy"))},
    };
    return list == DetailList::Members ? members : goods;
}

Search DetailSearchStatement(const QSqlDatabase &db, DetailList list, const SearchInput &in)
{
    // Checked here as well as in plainCondition, because the criterion's column is read before
    // that function is called.
    if (!in.criterion)
        return {MissingChoice(criteria::NoCriterion, Field::Criterion)};
    const Search searched =
        in.criterion->column == CategoryRuleColumn
            ? Search{std::nullopt, CategoryCondition(db, in.text, QStringLiteral("xfsp.spid is not null"))}
            : plainCondition(in);
    if (searched.refused())
        return searched;
    return {std::nullopt, criteria::compose(DetailListStatement(list), searched.value)};
}

// --- Sums ---

criteria::ListStatement SummaryLinesStatement(SummaryList list)
{
    // Grouping includes the goods name, so goods sold under the same number but two names give two
    // rows. Two lines of 2 and 3 pieces with equal number, name and category give one row with zsl
    // 5.
    if (list == SummaryList::Goods)
        return {QStringLiteral("select xfsp.spid, xfsp.spmc, coalesce(splb.lb_name, '') as lb_name, sum(xfsp.sl) as "
                               "zsl, sum(xfsp.hjje) as xfzje, sum(xfsp.sdjf) as sdzjf from xfsp left join splb on "
                               "xfsp.lbid=splb.id"),
                QString(),
                {},
                QStringLiteral("group by xfsp.spid, xfsp.spmc, splb.lb_name")};
    // Lines without a category (none set, or one deleted since) sum into one row with an empty category.
    return {QStringLiteral("select coalesce(splb.lb_name, '') as lb_name, sum(xfsp.hjje) as hjzje, sum(xfsp.sl) as "
                           "hjzsl, sum(xfsp.sdjf) as hjzjf from xfsp left join splb on xfsp.lbid=splb.id"),
            QString(),
            {},
            QStringLiteral("group by splb.lb_name")};
}

// Selects the same column names in the same order as SummaryLinesStatement, so both results can be
// read alike; a change to one belongs in the other. The criteria name xfsp columns, which this
// from clause lacks, so searches are composed with the lines' statement instead.
criteria::ListStatement SummaryListStatement(SummaryList list)
{
    // The sums kept per goods and category number, grouped again by the
    // category's name of today as the lines' statement groups them.
    if (list == SummaryList::Goods)
        return {QStringLiteral("select xfsp_hz.spid, xfsp_hz.spmc, coalesce(splb.lb_name, '') as lb_name, "
                               "sum(xfsp_hz.sl) as zsl, sum(xfsp_hz.hjje) as xfzje, sum(xfsp_hz.sdjf) as sdzjf "
                               "from xfsp_hz left join splb on xfsp_hz.lbid=splb.id"),
                QString(),
                {},
                QStringLiteral("group by xfsp_hz.spid, xfsp_hz.spmc, splb.lb_name")};
    return {QStringLiteral("select coalesce(splb.lb_name, '') as lb_name, sum(xfsp_hz.hjje) as hjzje, "
                           "sum(xfsp_hz.sl) as hjzsl, sum(xfsp_hz.sdjf) as hjzjf from xfsp_hz left join splb on "
                           "xfsp_hz.lbid=splb.id"),
            QString(),
            {},
            QStringLiteral("group by splb.lb_name")};
}

// The criteria restrict single lines, not finished sums, which is why all of them refer to the
// line table or the category rule.
const QList<FieldCriterion> &SummaryCriteria(SummaryList list)
{
    static const QList<FieldCriterion> goods = {
        {QString(), period(QStringLiteral("统计日期"))},
        {QStringLiteral("spid"), makeCriterion(QStringLiteral("商品编号"), QStringLiteral("xfsp.spid"), Kind::Text)},
        {QStringLiteral("spmc"), makeCriterion(QStringLiteral("商品名称"), QStringLiteral("xfsp.spmc"), Kind::Text)},
        {QStringLiteral("lb_name"), category()},
    };
    static const QList<FieldCriterion> categories = {
        {QString(), period(QStringLiteral("统计日期"))},
        {QString(), category()},
        {QString(), makeCriterion(QStringLiteral("会员卡号"), QStringLiteral("xfsp.hykh"), Kind::Text)},
    };
    return list == SummaryList::Goods ? goods : categories;
}

// The condition applies before the grouping, so the sums cover only the matching lines: a period
// of one day gives that day's sums, and goods or categories without a matching line do not appear.
Search SummarySearchStatement(const QSqlDatabase &db, SummaryList list, const SearchInput &in)
{
    if (!in.criterion)
        return {MissingChoice(criteria::NoCriterion, Field::Criterion)};
    // Used when the category search names the root category or an unknown one. The goods list then
    // takes lines with a goods number, the category list those with a card number.
    const QString allLines =
        list == SummaryList::Goods ? QStringLiteral("xfsp.spid is not null") : QStringLiteral("xfsp.hykh is not null");
    const Search searched = in.criterion->column == CategoryRuleColumn
                                ? Search{std::nullopt, CategoryCondition(db, in.text, allLines)}
                                : plainCondition(in);
    if (searched.refused())
        return searched;
    return {std::nullopt, criteria::compose(SummaryLinesStatement(list), searched.value)};
}

} // namespace zv::reports
