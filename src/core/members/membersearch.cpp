#include "core/members/membersearch.h"

#include "core/util/criteria.h"
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QList>
#include <QSqlQuery>
#include <QStringList>

namespace zv::members
{
namespace
{

const char *const TextColumns[] = {"hykh", "hyxm", "mobile", "phone", "dwzy", "hyzjmc", "zjhm", "lxdz", "qtxx", "bz"};
// The text columns with an index of their own.
const QList<MemberSearchText> IndexedTexts = {MemberSearchText::Card, MemberSearchText::Name};
const char *const ChoiceColumns[] = {"hyxb", "hyzt", "hyklx", "hykjb", "czjcyhms", "hyfz"};

struct NumberColumn {
    const char *column;
    const char *caption;
    bool fixedPoint; // INTEGER ten-thousandths (money, points, balance or uses)
};
const NumberColumn NumberColumns[] = {
    {"hyjf", "会员积分", true}, {"ljczje", "累计充值", true}, {"czcs", "充值次数", false},
    {"ljxf", "累计消费", true}, {"xfcs", "消费次数", false},  {"knye_cs", "卡内余额/次数", true},
};

const QStringList &comparisonTexts()
{
    static const QStringList c = {QStringLiteral("="), QStringLiteral(">"), QStringLiteral("<"), QStringLiteral(">="),
                                  QStringLiteral("<=")};
    return c;
}

struct Builder {
    QStringList parts;
    QStringList walkParts; // the same condition on each row
    QVariantList binds;
    void add(const QString &sql, std::initializer_list<QVariant> values) { add(sql, sql, values); }
    void add(const QString &sql, const QString &walk, std::initializer_list<QVariant> values)
    {
        parts << sql;
        walkParts << walk;
        for (const QVariant &v : values)
            binds << v;
    }
};

std::optional<MemberSearchRefusal> addNumber(Builder &b, MemberSearchNumberField field, const MemberSearchNumber &n)
{
    const QString comparison = n.comparison.trimmed();
    if (comparison.isEmpty())
        return std::nullopt; // a value without a comparison does not count
    const qsizetype op = comparisonTexts().indexOf(comparison);
    const NumberColumn &c = NumberColumns[static_cast<size_t>(field)];
    const QString caption = QString::fromUtf8(c.caption);
    if (op < 0)
        return MemberSearchRefusal(QStringLiteral("请选择%1的判断条件！").arg(caption), texts::CaptionHint,
                                   RefusalIcon::Information, field);
    QString value = n.value.trimmed();
    value.remove(QLatin1Char(','));
    if (value.isEmpty())
        return MemberSearchRefusal(QStringLiteral("请输入%1的比较数值！").arg(caption), texts::CaptionHint,
                                   RefusalIcon::Information, field);
    const std::optional<Currency> number = Currency::parse(value);
    if (!number)
        return MemberSearchRefusal(QStringLiteral("%1的比较数值不是数字！请检查。").arg(caption), texts::CaptionHint,
                                   RefusalIcon::Error, field);
    QVariant bound;
    if (c.fixedPoint)
        bound = number->toDb();
    else if (number->raw() % Currency::Scale == 0)
        bound = QVariant::fromValue<qlonglong>(number->raw() / Currency::Scale);
    else
        bound = number->toDouble();
    b.add(QString::fromLatin1(c.column) + comparisonTexts()[op] + QStringLiteral("?"), {bound});
    return std::nullopt;
}

// A ticked range of dates, both ends included. Whether it was added.
//
// The expiry date has an index of its own (indexed): a range of some weeks
// finds its few members through it, while a range that takes in most members
// would look up hundreds of thousands of rows one by one and sort their keys,
// where walking the table in key order fills a first page at once. Its
// walking form says the same in a way no index holds (a NULL date is in no
// range either way), and QuickestMemberQuery picks one of the two on a sample.
bool addRange(Builder &b, const char *column, const MemberSearchRange &r, bool indexed = false)
{
    if (!r.ticked || !r.from.isValid() || !r.to.isValid())
        return false;
    const QString c = QString::fromLatin1(column);
    const QString sql = c + QStringLiteral(" between ? and ?");
    b.add(sql, indexed ? QStringLiteral("coalesce(") + c + QStringLiteral(", '') between ? and ?") : sql,
          {r.from.toString(QStringLiteral("yyyy-MM-dd")), r.to.toString(QStringLiteral("yyyy-MM-dd"))});
    return true;
}

} // namespace

OrRefusal<MemberListQuery, MemberSearchNumberField> BuildMemberSearch(const MemberSearchForm &form)
{
    Builder b;
    bool rowsByKey = false;
    for (size_t i = 0; i < form.texts.size(); ++i) {
        const QString t = form.texts[i].trimmed();
        if (t.isEmpty())
            continue;
        const QString column = QString::fromLatin1(TextColumns[i]);
        const QString pattern = criteria::containing(t);
        if (form.exact) {
            b.add(column + QStringLiteral("=?"), {t});
        } else if (IndexedTexts.contains(static_cast<MemberSearchText>(i))) {
            // Its own index holds the column: read instead of every member's row.
            b.add(ContainedInIndexedColumns({column}), column + QStringLiteral(" like ? escape '\\'"), {pattern});
            rowsByKey = true;
        } else {
            b.add(column + QStringLiteral(" like ? escape '\\'"), {pattern});
        }
    }
    for (size_t i = 0; i < form.choices.size(); ++i) {
        const QString t = form.choices[i].trimmed();
        if (!t.isEmpty())
            b.add(QString::fromLatin1(ChoiceColumns[i]) + QStringLiteral("=?"), {t});
    }
    for (size_t i = 0; i < form.numbers.size(); ++i)
        if (auto refused = addNumber(b, static_cast<MemberSearchNumberField>(i), form.numbers[i]))
            return {refused};
    addRange(b, "birthday", form.birthday);
    addRange(b, "bkrq", form.issued);
    if (addRange(b, "dqrq", form.expires, true))
        rowsByKey = true;
    MemberListQuery query{b.parts.join(QStringLiteral(" and ")), b.binds};
    query.rowsByKey = rowsByKey;
    if (rowsByKey)
        query.walkWhere = b.walkParts.join(QStringLiteral(" and "));
    return {std::nullopt, query};
}

MemberSearchChoices LoadMemberSearchChoices(const QSqlDatabase &db)
{
    auto column = [&](const QString &sql) {
        QStringList out;
        QSqlQuery q = runQuery(db, sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    return {column(QStringLiteral("select hyjb from hyjb order by id")),
            column(QStringLiteral("select yhmc from czjcset order by id")),
            column(QStringLiteral("select fz_name from hyfz where pid>0 order by id"))};
}

} // namespace zv::members
