#pragma once
#include "core/util/criteria.h"
#include "core/util/refusal.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Event reminders (table sjtx): whom to contact on which day. A reminder's
// kind decides how txsj says when it is due; the reminder window, its "today"
// list, its time-range search and the daily window all ask the same rule.
// Reminder changes write no log row.
namespace zv::members
{

// Kinds, as their position in the kind list (txfs).
enum class ReminderKind { OneOff = 0, Birthday = 1, Weekly = 2, Monthly = 3, Yearly = 4 };

// The kinds' texts in list order, stored as txfsmc.
const QStringList &ReminderKindNames();

// Contact states (txzt 0 and 1), stored as ztmc.
inline const QString ReminderNotContacted = QStringLiteral("未联系");
inline const QString ReminderContacted = QStringLiteral("已联系");

// What the add and edit dialogs hold: the member, the kind and the boxes of
// the kind's panel (only that panel is read).
struct ReminderInput {
    QString hykh;     // the chosen member's card; empty: none chosen
    int kind = -1;    // position in the kind list; -1: none chosen
    QString content;  // "提醒内容" as typed
    QDate date;       // one-off: the day
    QString birthday; // birthday: the member's birthday as shown
    QString days;     // birthday: days ahead, as typed
    // Weekly: the boxes as the panel lays them out, Monday first, Sunday last.
    std::array<bool, 7> weekdays{};
    QString monthDay;  // monthly: the day, as typed
    QString yearMonth; // yearly: the month, as typed
    QString yearDay;   // yearly: the day, as typed
};

// The box a refusal sends the focus to.
enum class ReminderField { None, Member, Kind, Days, Weekdays, MonthDay, YearMonth, YearDay };

using ReminderRefusal = Refusal<ReminderField>;

// The columns that say what kind of reminder it is and when it is due.
struct ReminderTiming {
    int txlx = 1; // 0 birthday, 1 any other kind
    int txfs = 0;
    QString txfsmc;
    QString txsj;
    QString txsjmc;
    std::optional<int> birthday_ts; // birthday reminders only
    bool operator==(const ReminderTiming &) const = default;
};

// A reminder's row as the dialogs would write it, or why not.
struct ReminderEncoding {
    std::optional<ReminderRefusal> refusal;
    ReminderTiming timing;
    QString txnr; // the trimmed content
    bool ok() const { return !refusal.has_value(); }
};

// The checks of the add and edit dialogs in their order, then the row:
//   one-off:  txsj "MM/dd" of the date, txsjmc the date "yyyy-MM-dd";
//   birthday: txsj "MM/dd" of the full birth date less the days (a reminder
//             before a 1 January birthday falls in December of the year before),
//             txsjmc "生日前{days}天", birthday_ts the days;
//   weekly:   txsj seven "1"/"0" from Sunday to Saturday, txsjmc the ticked
//             days "一".."六" Monday first, "日" last;
//   monthly:  txsj the trimmed day text, txsjmc that text + "号";
//   yearly:   txsj "MM/dd" built from the two numbers (so 29 February can be
//             saved in any year), txsjmc month + "月" + day + "号" as typed.
ReminderEncoding EncodeReminder(const ReminderInput &input);

// Position of a day in the weekly mask: 1 Sunday, 2 Monday .. 7 Saturday.
int WeekMaskPosition(const QDate &day);

// Whether a reminder stored so is due on a day:
//   one-off: on its full date (txsjmc) only, not in other years;
//   birthday and yearly: txsj equals the day's "MM/dd", every year;
//   weekly: the mask's character at the day's position is "1";
//   monthly: txsj, a whole number, equals the day of the month.
// The contact state does not count.
bool ReminderDueOn(int txfs, const QString &txsj, const QString &txsjmc, const QDate &day);

// The same rule as a condition on the table sjtx, values bound.
criteria::SqlText ReminderDueCondition(const QDate &day);

// The search's "提醒时间" from one day to another: one-off reminders whose
// date lies in the range; birthday and yearly ones whose "MM/dd" does (a range
// across New Year takes none of these); weekly ones due today; monthly ones
// whose day lies between the two days of the month.
criteria::SqlText ReminderTimeRangeCondition(const QDate &from, const QDate &to, const QDate &today);

// The reminder window's rows, joined with their members (reminders of cards
// no member holds any more are not listed), newest first, with a condition on
// sjtx or none.
criteria::SqlText ReminderList(const criteria::SqlText &condition = {});

// A stored reminder with what the edit dialog shows of its member.
struct StoredReminder {
    qint64 id = 0;
    QString hykh;
    QString hyxm;
    QString birthday;
    QString mobile;
    int txlx = 1;
    int txfs = 0;
    QString txfsmc;
    QString txsj;
    QString txsjmc;
    QString txnr;
    int txzt = 0;
    QString ztmc;
    QString lxjg;
    int birthday_ts = 0;
};

// The reminder with this key, joined with its member; nothing when either is gone. Throws DbError.
std::optional<StoredReminder> LoadReminder(const QSqlDatabase &db, qint64 id);

// The panels of the edit dialog for a stored reminder: the one-off date from
// txsjmc, the days ahead, the weekday boxes from the mask, the monthly day
// and the yearly month and day as stored ("03" and "15"). Panels of other
// kinds keep their defaults (today, "1").
ReminderInput ReminderInputOf(const StoredReminder &reminder, const QDate &today);

// A new reminder, not contacted yet; returns its key. Throws DbError.
qint64 AddReminder(const QSqlDatabase &db, const QString &hykh, const ReminderEncoding &reminder);
// The edit's save: kind and timing, content, contact state (0 or 1) and the
// trimmed result; a birthday reminder also its days. Throws DbError.
void ModifyReminder(const QSqlDatabase &db, qint64 id, const ReminderEncoding &reminder, int txzt, const QString &lxjg);
// Throws DbError.
void DeleteReminder(const QSqlDatabase &db, qint64 id);

// The member look-up of the add dialog: card number, initials or name
// containing the trimmed text; every member when it is empty. Columns id,
// hykh, hyxm, birthday, mobile, in key order.
criteria::SqlText ReminderMemberSearch(const QString &text);

// A member the look-up found.
struct ReminderMember {
    QString hykh;
    QString hyxm;
    QString birthday;
    QString mobile;
};
// The first members of the look-up, at most limit of them. Throws DbError.
QList<ReminderMember> FindReminderMembers(const QSqlDatabase &db, const QString &text, int limit);

} // namespace zv::members
