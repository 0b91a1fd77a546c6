/*
 * Runs a table of SQL statements through withoutOrder and compares each returned text with the
 * expected one. Where input and expected text are equal, the statement has no order that may be
 * cut, and it must come back unchanged to the last character. A single loop handles the whole
 * table, so a new rule is covered by adding a row.
 */
#include "core/util/sql.h"

#include <gtest/gtest.h>

#include <vector>

namespace statementorder_test
{

using namespace zv;

namespace
{

struct OrderCase {
    const char *name;
    const char *sql;
    const char *without;
};

} // namespace

// A keyed list counts, sums and sorts its rows over its statement without the
// order that ends it: only the statement's own closing ORDER BY goes, and only
// where no LIMIT or OFFSET follows it.
TEST(WithoutOrder, TakesOffOnlyTheStatementsOwnClosingOrder)
{
    // The inputs pair near misses with real hits. A limit inside a subquery must not protect the
    // outer order, so "(... order by a limit 5) order by a desc" loses only its tail. Quotes,
    // brackets, backquotes and comments hide the words from the search, and a doubled quote does
    // not end its text: in 'it''s order by a' the first match that counts is the one after "from
    // t".
    const std::vector<OrderCase> cases{
        {"no order", "select a from t where b = ?", "select a from t where b = ?"},
        {"its order", "select a from t where b = ? order by a desc, c", "select a from t where b = ?"},
        {"any case and spacing", "select a from t ORDER\n  By a", "select a from t"},
        {"the space before it", "select a from t   order by a", "select a from t"},
        {"a limit keeps it", "select a from t order by a limit 10", "select a from t order by a limit 10"},
        {"an offset keeps it", "select a from t order by a limit 10 offset 5",
         "select a from t order by a limit 10 offset 5"},
        {"a subquery's order", "select * from (select a from t order by a) where a > 1",
         "select * from (select a from t order by a) where a > 1"},
        {"a subquery's limit", "select * from (select a from t order by a limit 5) order by a desc",
         "select * from (select a from t order by a limit 5)"},
        {"a window's order", "select row_number() over (order by a) from t",
         "select row_number() over (order by a) from t"},
        {"in a text", "select 'order by a' from t", "select 'order by a' from t"},
        {"a doubled quote", "select 'it''s order by a' as s from t order by s",
         "select 'it''s order by a' as s from t"},
        {"in a quoted name", "select \"order by\" from t", "select \"order by\" from t"},
        {"in a bracketed name", "select [order by] from t", "select [order by] from t"},
        {"in a backquoted name", "select `order by` from t", "select `order by` from t"},
        {"in a line comment", "select a from t -- order by a\nwhere b = 1",
         "select a from t -- order by a\nwhere b = 1"},
        {"in a block comment", "select a from t /* order by a */", "select a from t /* order by a */"},
        {"words that hold it", "select border, bylaw from t", "select border, bylaw from t"},
        {"a union's order", "select a from t union all select a from u order by 1",
         "select a from t union all select a from u"},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides become std::string so that contents are compared, not pointers, and a
        // mismatch is printed readably.
        EXPECT_EQ(withoutOrder(QString::fromUtf8(c.sql)).toStdString(), std::string(c.without));
    }
}

} // namespace statementorder_test
