/*
 * Keeps the income and expense items in szlx and the journal entries in szjl, and builds the lists
 * and searches over both. Writers return a result whose refusal, when set, means that nothing was
 * written. An entry holds its item's name and kind as text rather than the item's id, so later
 * changes to szlx do not reach it. Booking relies on CheckIncomeExpense having passed the input.
 */
#include "core/reports/incomeexpense.h"

#include "core/util/clock.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

#include <QSqlQuery>

namespace zv::reports
{
namespace
{

const QString NoItemName = QStringLiteral("请填写收支项目名称！");
const QString NoItemKind = QStringLiteral("请填写收支类型！");
const QString DuplicateItem = QStringLiteral("收支项目名称重复！请检查。");

// Expects trimmed texts. The name is tested before the kind, so with both boxes wrong the refusal
// points at the name. Kind must equal one of the two constants exactly; other text is refused like
// an empty box.
std::optional<ItemRefusal> checkItemInput(const QString &name, const QString &kind)
{
    if (name.isEmpty())
        return ItemRefusal{NoItemName, texts::CaptionHint, RefusalIcon::Information, ItemField::Name};
    if (kind != KindIncome && kind != KindExpense)
        return ItemRefusal{NoItemKind, texts::CaptionHint, RefusalIcon::Information, ItemField::Kind};
    return std::nullopt;
}

// Leaves the row exceptId out of the count, so an item being changed does not collide with itself.
bool nameTaken(const QSqlDatabase &db, const QString &name, qint64 exceptId)
{
    return scalar(db, QStringLiteral("select count(*) from szlx where szxm=? and id<>?"), {name, exceptId})
               .toLongLong() > 0;
}

} // namespace

// The trim lets a name stored with blanks around it still count as the fixed item.
bool IsFixedIncomeItem(const QString &szxm)
{
    return szxm.trimmed() == CardFeeItem;
}

QString FixedItemNotModified()
{
    return QStringLiteral("“会员卡工本费”为系统默认项目，不能被修改！");
}

QString FixedItemNotDeleted()
{
    return QStringLiteral("“会员卡工本费”为系统默认项目，不能被删除！");
}

ItemSaveResult AddIncomeItem(const QSqlDatabase &db, const QString &name, const QString &kind)
{
    // Trimmed and cut before the checks, so the duplicate test compares the very text the insert
    // would store.
    const QString n = CutToColumn(name.trimmed(), QStringLiteral("szxm"));
    const QString k = kind.trimmed();
    ItemSaveResult r;
    // Assigns and tests in one step: an empty optional means the input passed and the code goes
    // on.
    if ((r.refusal = checkItemInput(n, k)))
        return r;
    // There is no row to leave out for a new item, hence -1 as an id that no item carries.
    if (nameTaken(db, n, -1)) {
        r.refusal = ItemRefusal{DuplicateItem, texts::CaptionHint, RefusalIcon::Error, ItemField::Name};
        return r;
    }
    QSqlQuery q = runQuery(db, QStringLiteral("insert into szlx (szxm, lx) values (?, ?)"), {n, k});
    r.id = q.lastInsertId().toLongLong();
    return r;
}

ItemSaveResult ModifyIncomeItem(const QSqlDatabase &db, qint64 id, const QString &name, const QString &kind)
{
    const QString n = CutToColumn(name.trimmed(), QStringLiteral("szxm"));
    const QString k = kind.trimmed();
    ItemSaveResult r;
    r.id = id;
    // The stored name decides both questions below: whether the item is fixed, and whether the
    // typed name is new at all.
    const QString stored = scalar(db, QStringLiteral("select szxm from szlx where id=?"), {id}).toString();
    // Comes before the input checks, so the fixed item gets its own message even when the boxes
    // are empty or wrong.
    if (IsFixedIncomeItem(stored)) {
        r.refusal = ItemRefusal{FixedItemNotModified()};
        return r;
    }
    if ((r.refusal = checkItemInput(n, k)))
        return r;
    // Only another item's name is a duplicate: the item may keep its own.
    if (n != stored && nameTaken(db, n, id)) {
        r.refusal = ItemRefusal{DuplicateItem, texts::CaptionHint, RefusalIcon::Error, ItemField::Name};
        return r;
    }
    runQuery(db, QStringLiteral("update szlx set szxm=?, lx=? where id=?"), {n, k, id});
    return r;
}

std::optional<ItemRefusal> DeleteIncomeItem(const QSqlDatabase &db, qint64 id)
{
    // The caller passes only the key, so the name has to be fetched before the row may be deleted.
    const QString stored = scalar(db, QStringLiteral("select szxm from szlx where id=?"), {id}).toString();
    if (IsFixedIncomeItem(stored))
        return ItemRefusal{FixedItemNotDeleted()};
    runQuery(db, QStringLiteral("delete from szlx where id=?"), {id});
    return std::nullopt;
}

criteria::ListStatement IncomeItemList()
{
    return {QStringLiteral("select * from szlx"), QString(), {}, QStringLiteral("order by id")};
}

criteria::SqlText IncomeItemSearch(const QString &name, const QString &kind)
{
    // Only filled boxes add a part, each with its own bind, so the order of values follows the
    // order of placeholders. Typing "费" and choosing 支出 gives a like condition on szxm followed by
    // an equality on lx.
    QList<criteria::SqlText> parts;
    const QString n = CutToColumn(name.trimmed(), QStringLiteral("szxm"));
    const QString k = kind.trimmed();
    if (!n.isEmpty())
        parts.append({QStringLiteral("szxm like ? escape '\\'"), {criteria::containing(n)}});
    if (!k.isEmpty())
        parts.append({QStringLiteral("lx=?"), {k}});
    return criteria::compose(IncomeItemList(), criteria::allOf(parts));
}

// Stops at the first failing test. An empty amount is caught before MoneyBox sees it, so it gets
// the milder notice instead of the error for text that is not money. The kind is not checked here.
std::optional<EntryRefusal> CheckIncomeExpense(const EntryInput &input)
{
    if (input.item.trimmed().isEmpty())
        return EntryRefusal{QStringLiteral("请选择收支项目！"), texts::CaptionHint, RefusalIcon::Information,
                            EntryField::Item};
    const QString amount = input.amount.trimmed();
    if (amount.isEmpty())
        return EntryRefusal{QStringLiteral("请输入收支金额！"), texts::CaptionHint, RefusalIcon::Information,
                            EntryField::Amount};
    if (!MoneyBox(amount))
        return EntryRefusal{texts::NotMoney, texts::CaptionHint, RefusalIcon::Error, EntryField::Amount};
    return std::nullopt;
}

QString IncomeExpenseQuestion(const EntryInput &input)
{
    return QStringLiteral("收支项目【") + input.item.trimmed() + QStringLiteral("】，收支金额〖") +
           input.amount.trimmed() + QStringLiteral("〗元，确认吗？");
}

QString IncomeExpenseLogText(const EntryInput &input)
{
    return QStringLiteral("收支项目《") + input.item.trimmed() + QStringLiteral("》，收支金额：") +
           input.amount.trimmed() + QStringLiteral("元");
}

EntryResult BookIncomeExpense(const QSqlDatabase &db, const EntryInput &input, const QString &czy)
{
    EntryResult r;
    // Has to run before the amount is dereferenced below, because MoneyBox gives an empty optional
    // for text that is not money.
    if ((r.refusal = CheckIncomeExpense(input)))
        return r;
    const Currency amount = *MoneyBox(input.amount);
    const QString kind = input.kind.trimmed();
    // Picks the column for the amount. With 收入 an amount of 50 goes to srje and zcje stays NULL;
    // with any other kind, an empty one included, it goes to zcje and srje stays NULL.
    const bool income = kind == KindIncome;
    // An empty remark is stored as empty text, as the column's default, never as NULL.
    const QString remark = CutToColumn(input.remark.trimmed().isNull() ? QStringLiteral("") : input.remark.trimmed(),
                                       QStringLiteral("bz"));
    Transaction t(db);
    QSqlQuery q = runQuery(db,
                           QStringLiteral("insert into szjl (szid, szxm, szlx, srje, zcje, czy, bz) "
                                          "values (?, ?, ?, ?, ?, ?, ?)"),
                           {Clock::nowText(), input.item.trimmed(), kind, income ? amount.toDb() : QVariant(),
                            income ? QVariant() : amount.toDb(), czy, remark});
    // Read before the log row is written: SQLite remembers the last inserted id per connection, so
    // afterwards this could give the log row's id.
    r.id = q.lastInsertId().toLongLong();
    AppendOperationLog(db, IncomeExpenseLogText(input), czy);
    // Commits only after the log call, so an exception from it skips the commit and the journal
    // row is not kept without its log text.
    t.commit();
    return r;
}

// Should several rows share the name, the one with the lowest id decides.
QString IncomeItemKind(const QSqlDatabase &db, const QString &item)
{
    return scalar(db, QStringLiteral("select lx from szlx where szxm=? order by id limit 1"), {item}).toString();
}

criteria::ListStatement IncomeExpenseJournal()
{
    return {QStringLiteral("select * from szjl"), QString(), {}, QStringLiteral("order by id desc")};
}

criteria::Search IncomeExpenseJournalSearch(const criteria::SearchInput &input)
{
    // Works on a copy because the fuzzy flag may be changed below.
    criteria::SearchInput in = input;
    if (!in.criterion)
        return criteria::buildSearch(IncomeExpenseJournal(), in);
    const criteria::Criterion &c = *in.criterion;
    // Runs before the test for empty text, so the changed flag also governs that case: empty text
    // on these two columns selects entries whose field is empty.
    if (c.column == QLatin1String("szxm") || c.column == QLatin1String("szlx"))
        in.fuzzy = false;
    const bool text = c.kind == criteria::Kind::Text || c.kind == criteria::Kind::Choice;
    if (text && in.text.trimmed().isEmpty()) {
        // The column name goes into the SQL text itself and cannot be bound, so it must come from
        // the program's own criteria. NULL meets neither comparison; an empty remark is found by
        // the exact form because BookIncomeExpense stores it as empty text.
        const criteria::SqlText cond = in.fuzzy ? criteria::SqlText{c.column + QStringLiteral("<>''"), {}}
                                                : criteria::SqlText{c.column + QStringLiteral("=''"), {}};
        return {std::nullopt, criteria::compose(IncomeExpenseJournal(), cond)};
    }
    return criteria::buildSearch(IncomeExpenseJournal(), in);
}

void DeleteIncomeExpenseEntry(const QSqlDatabase &db, qint64 id)
{
    runQuery(db, QStringLiteral("delete from szjl where id=?"), {id});
}

} // namespace zv::reports
