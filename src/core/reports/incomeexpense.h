#pragma once
#include "core/util/criteria.h"
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Income and expense items (szlx) and the journal of entries booked under
// them (szjl): money taken in or paid out besides sales and recharges.
namespace zv::reports
{

inline const QString KindIncome = QStringLiteral("收入");
inline const QString KindExpense = QStringLiteral("支出");
// The item the member windows book card fees under; it is neither renamed nor deleted.
inline const QString CardFeeItem = QStringLiteral("会员卡工本费");

// ---------------------------------------------------------------- items

// Which box a refusal concerns, so the window can put the focus there.
enum class ItemField { Name, Kind };

// A refused item: the duplicate name with the error icon, the others as notices.
using ItemRefusal = Refusal<ItemField>;

struct ItemSaveResult {
    std::optional<ItemRefusal> refusal;
    qint64 id = 0; // the row added or changed
};

// Whether an item is the card-fee item (kept by the system).
bool IsFixedIncomeItem(const QString &szxm);
// "“会员卡工本费”为系统默认项目，不能被修改！" / "…不能被删除！"
QString FixedItemNotModified();
QString FixedItemNotDeleted();

// Adds an item: the name and kind trimmed; an empty name, no kind or a name
// already used is refused and nothing is written. Throws DbError.
ItemSaveResult AddIncomeItem(const QSqlDatabase &db, const QString &name, const QString &kind);
// Changes the item of key id; a new name that another item has is refused
// (its own name, in any letter case, is not a duplicate). The card-fee item
// is refused as it is stored now. Throws DbError.
ItemSaveResult ModifyIncomeItem(const QSqlDatabase &db, qint64 id, const QString &name, const QString &kind);
// Deletes the item of key id; refused (nothing deleted) for the card-fee item.
// Entries that name the item stay as they are. Throws DbError.
std::optional<ItemRefusal> DeleteIncomeItem(const QSqlDatabase &db, qint64 id);

// The items as the list shows them, in table order.
criteria::ListStatement IncomeItemList();
// The search: items whose name contains the typed text (taken literally) and
// of the chosen kind; empty boxes restrict nothing.
criteria::SqlText IncomeItemSearch(const QString &name, const QString &kind);

// ---------------------------------------------------------------- entries

// The entry window's boxes at the moment of booking; texts as typed.
struct EntryInput {
    QString item;   // chosen item
    QString kind;   // the kind shown for it
    QString amount; // amount as typed
    QString remark;
};

enum class EntryField { Item, Amount };

// A refused entry: a missing choice as a notice, an amount that is no money with the error icon.
using EntryRefusal = Refusal<EntryField>;

// The checks before the question: an item, an amount, an amount that is money (0 included, never negative).
std::optional<EntryRefusal> CheckIncomeExpense(const EntryInput &input);
// "收支项目【item】，收支金额〖amount〗元，确认吗？"
QString IncomeExpenseQuestion(const EntryInput &input);
// "收支项目《item》，收支金额：amount元"
QString IncomeExpenseLogText(const EntryInput &input);

struct EntryResult {
    std::optional<EntryRefusal> refusal;
    qint64 id = 0;
    bool booked() const { return !refusal.has_value(); }
};

// Books one entry for operator czy at the clock's moment: the szjl row (the
// amount in srje for an income item, else in zcje, the other left NULL) and
// its operation-log row in one transaction; a failure leaves neither. Throws DbError.
EntryResult BookIncomeExpense(const QSqlDatabase &db, const EntryInput &input, const QString &czy);

// The kind stored for an item; empty when there is no such item. Throws DbError.
QString IncomeItemKind(const QSqlDatabase &db, const QString &item);

// The journal: every entry, newest first.
criteria::ListStatement IncomeExpenseJournal();
// The journal's search on one criterion, newest first. An item and a kind are
// matched whole either way. Nothing typed in a text box: a fuzzy search finds
// every entry whose field is filled, an exact one those whose field is empty.
criteria::Search IncomeExpenseJournalSearch(const criteria::SearchInput &input);
// Deletes one entry (any entry, card fees included), without a log row. Throws DbError.
void DeleteIncomeExpenseEntry(const QSqlDatabase &db, qint64 id);

} // namespace zv::reports
