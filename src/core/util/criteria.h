#pragma once
#include "core/util/refusal.h"
#include "core/util/texts.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Statements of the search dialogs: one criterion, a matching mode and a
// value become a condition whose values are all bound. Column and table
// names come only from the window's constants.
namespace zv::criteria
{

enum class Kind {
    Text,   // typed text: like (fuzzy) or = (exact)
    Choice, // picked from a list: like (fuzzy) or = (exact)
    Date,   // TEXT "yyyy-MM-dd" column, between two days
    Moment, // TEXT "yyyy-MM-dd HH:mm:ss" column, from the first second of one day to the last of another
    Number, // a comparison and a number
};

// How a number criterion's typed value is read and stored.
enum class NumberKind {
    Money,   // money column (INTEGER ten-thousandths)
    Points,  // points column (INTEGER ten-thousandths)
    Integer, // quantities and counts (plain INTEGER)
};

struct Criterion {
    QString caption;
    QString column; // SQL column or expression (a constant of the window)
    Kind kind = Kind::Text;
    NumberKind number = NumberKind::Money;
    // Choices: fixed items, or a column of a table read in table order.
    QStringList items;
    QString itemsTable;
    QString itemsColumn;
    // Whole-statement searches: the complete statement of this criterion,
    // with {where} where its condition goes; the list's tail is appended.
    QString statement;
};

struct SqlText {
    QString sql;
    QVariantList binds;
    bool isEmpty() const { return sql.isEmpty(); }
};

// What the user chose in a search dialog.
struct SearchInput {
    const Criterion *criterion = nullptr;
    bool fuzzy = true;  // "模糊查询"; false: "精确查询"
    QString text;       // typed text, chosen item or number text
    QString comparison; // "=", ">", "<", ">=", "<=" or empty
    QDate from;
    QDate to;
};

// The input that refused a search, so the dialog can put the focus there.
enum class Field { Criterion, Comparison, Value };

// A refused search: a choice missing (information icon) or a value that is
// no number (error icon).
using CriteriaRefusal = Refusal<Field>;
CriteriaRefusal MissingChoice(const QString &text, Field field);
CriteriaRefusal RefusedValue(const QString &text);

// A search's statement, or why the dialog refuses it.
using Search = OrRefusal<SqlText, Field>;

// A window's list: select part, fixed join or base condition, order or grouping.
struct ListStatement {
    QString select;        // "select * from szjl"
    QString baseCondition; // "szxm=?" or empty
    QVariantList baseBinds;
    QString tail; // "order by id desc", "group by ...", or empty
};

// The five comparisons of a number criterion.
const QStringList &comparisons();

// Condition of one criterion without a leading "and"; empty when the value
// is empty (an empty box restricts nothing).
Search condition(const SearchInput &input);

// The list statement with an optional condition in its where part, before the base condition.
SqlText compose(const ListStatement &list, const SqlText &condition);

// The LIKE pattern (with ESCAPE '\') that finds typed anywhere in a text.
QString containing(const QString &typed);

// column like the value anywhere in it (fuzzy) or equal to it (exact); empty
// when the value is empty.
SqlText textMatch(const QString &column, const QString &value, bool fuzzy);

// Conditions joined with "and"; empty ones are left out.
SqlText allOf(const QList<SqlText> &conditions);

// The whole search: the checks, the condition and the statement; a
// criterion with a statement of its own replaces the list's select part.
Search buildSearch(const ListStatement &list, const SearchInput &input);

// The items of a choice criterion: its fixed items, else its table column in table order.
QStringList choiceItems(const QSqlDatabase &db, const Criterion &criterion);

// The statement reading a choice criterion's table column in table order;
// empty for a criterion with fixed items. A window showing a long column
// (the names of every member) reads it through this a screenful at a time.
QString choiceItemsStatement(const Criterion &criterion);

// Texts of the checks.
inline const QString NoCriterion = QStringLiteral("请选择查询依据！");
inline const QString NoComparison = QStringLiteral("请选择判断条件！");
using texts::NotMoney;
using texts::NotValid;

} // namespace zv::criteria
