/*
 * Turns the reminder form into the timing columns of sjtx and back, decides which reminders fall
 * due on a day, and reads and writes the rows. EncodeReminder checks the input and fills the
 * timing that AddReminder and ModifyReminder store; ReminderInputOf goes the other way for
 * editing. Neither writer looks at the refusal, so the caller must check it before storing. The
 * due rule exists twice, in C++ as ReminderDueOn and in SQL as ReminderDueCondition, and both
 * depend on the exact text formats the encoder writes.
 */
#include "core/members/reminders.h"

#include "core/members/memberrecord.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <QSqlQuery>

namespace zv::members
{
namespace
{

// Both parts have two digits, so that equality and text ranges work on txsj; the yearly case below
// must build the same form.
const QString DayMonth = QStringLiteral("MM/dd");
// Year first and zero-padded, so text order is date order, which the range condition relies on.
const QString DateForm = QStringLiteral("yyyy-MM-dd");

// The weekday characters of txsjmc, Monday to Saturday.
const QString WeekdayNames = QStringLiteral("一二三四五六");
const QString SundayName = QStringLiteral("日");

// The timing keeps its default values in a refused result; only the refusal has meaning.
ReminderEncoding refused(const QString &text, RefusalIcon icon, ReminderField field)
{
    ReminderEncoding e;
    e.refusal = ReminderRefusal{text, texts::CaptionHint, icon, field};
    return e;
}

ReminderEncoding warned(const QString &text, ReminderField field)
{
    return refused(text, RefusalIcon::Warning, field);
}

// A box of digits as a whole number; nothing for an empty box, other
// characters or a number too large to be a day or a count.
std::optional<int> wholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    // Nine digits reach at most 999999999, which fits an int, so toInt below cannot overflow.
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    // isDigit also accepts digits of other scripts, such as full-width ones; the limit of 127
    // leaves 0 to 9. A sign is refused too, so "-3" is no number.
    for (QChar c : t)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    return t.toInt();
}

// 2000 was a leap year, so February gives 29. The month must be 1 to 12.
int daysInMonthOfLeapYear(int month)
{
    return QDate(2000, month, 1).daysInMonth();
}

// The database's trim(): blanks only.
QString trimBlanks(const QString &text)
{
    // QString::trimmed would also drop tabs and line breaks, and ReminderDueOn would then accept
    // text that the SQL condition rejects.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

// A monthly reminder's day, compared as a number: digits only.
const QString MonthlyDayIsNumber =
    QStringLiteral("trim(sjtx.txsj)<>'' and trim(sjtx.txsj) not glob '*[^0-9]*' and cast(trim(sjtx.txsj) as integer)");

// The inner join leaves out a reminder whose card number has no row in hyxx.
const QString ListColumns =
    QStringLiteral("select sjtx.*,hyxx.hyxm,hyxx.birthday,hyxx.phone,hyxx.mobile,hyxx.dwzy,hyxx.qtxx,hyxx.dzyx "
                   "from sjtx join hyxx on sjtx.hykh=hyxx.hykh");

} // namespace

// A name's position is the number stored in txfs and the value of ReminderKind; the SQL conditions
// spell out the same numbers, so the order is fixed.
const QStringList &ReminderKindNames()
{
    static const QStringList names = {QStringLiteral("一次性提醒"), QStringLiteral("生日提醒"), QStringLiteral("每周"),
                                      QStringLiteral("每月"), QStringLiteral("每年")};
    return names;
}

// Checks run in order and the first failure is returned, with the field it concerns.
ReminderEncoding EncodeReminder(const ReminderInput &in)
{
    if (in.hykh.trimmed().isEmpty())
        return refused(QStringLiteral("请输入会员资料！"), RefusalIcon::Information, ReminderField::Member);
    // Guards both the index into the names and the cast to ReminderKind below.
    if (in.kind < 0 || in.kind >= ReminderKindNames().size())
        return refused(QStringLiteral("请选择提醒方式！"), RefusalIcon::Information, ReminderField::Kind);

    ReminderEncoding e;
    e.txnr = CutToColumn(in.content.trimmed(), QStringLiteral("txnr"));
    ReminderTiming &t = e.timing;
    t.txfs = in.kind;
    t.txfsmc = ReminderKindNames()[in.kind];
    // Holds for every kind except the birthday one, which sets 0.
    t.txlx = 1;

    switch (static_cast<ReminderKind>(in.kind)) {
    case ReminderKind::OneOff:
        if (!in.date.isValid())
            return refused(texts::NotValid, RefusalIcon::Error, ReminderField::None);
        // txsj carries no year, so the full date goes into txsjmc, and that is the column a
        // one-off reminder is matched on: 7 March 2024 gives "03/07" and "2024-03-07".
        t.txsj = in.date.toString(DayMonth);
        t.txsjmc = in.date.toString(DateForm);
        break;

    case ReminderKind::Birthday: {
        // Checked before the number of days, since no number could help a member without a
        // readable birthday.
        const QDate born = DateFromText(in.birthday.trimmed());
        if (!born.isValid())
            return warned(QStringLiteral("该会员没有填写生日，不能设置生日提醒！"), ReminderField::None);
        if (in.days.trimmed().isEmpty())
            return warned(QStringLiteral("提前天数不能为空！"), ReminderField::Days);
        const std::optional<int> days = wholeNumber(in.days);
        if (!days)
            return refused(texts::NotValid, RefusalIcon::Error, ReminderField::Days);
        if (*days == 0)
            return warned(QStringLiteral("提前天数不能为零！"), ReminderField::Days);
        // Counted back from the birth date, after which only month and day are kept: born
        // 1990-03-05 with 7 days gives "02/26".
        const QDate due = born.addDays(-*days);
        if (!due.isValid())
            return refused(texts::NotValid, RefusalIcon::Error, ReminderField::Days);
        t.txlx = 0;
        t.txsj = due.toString(DayMonth);
        t.txsjmc = QStringLiteral("生日前") + QString::number(*days) + QStringLiteral("天");
        // Set for this kind alone; ModifyReminder uses its presence to decide whether to write the
        // column.
        t.birthday_ts = *days;
        break;
    }

    case ReminderKind::Weekly: {
        // The boxes run Monday to Sunday; the mask Sunday to Saturday.
        QString mask = QStringLiteral("0000000");
        QString shown;
        // Box 0 (Monday) sets mask place 1 and box 5 (Saturday) place 6. Monday and Sunday
        // together give "1100000", shown as "一日".
        for (int i = 0; i < 6; ++i) {
            if (in.weekdays[i]) {
                mask[i + 1] = QLatin1Char('1');
                shown += WeekdayNames[i];
            }
        }
        // Sunday stands apart because it comes first in the mask but last in the shown text.
        if (in.weekdays[6]) {
            mask[0] = QLatin1Char('1');
            shown += SundayName;
        }
        if (shown.isEmpty())
            return warned(QStringLiteral("请选择星期几提醒！"), ReminderField::Weekdays);
        t.txsj = mask;
        t.txsjmc = shown;
        break;
    }

    case ReminderKind::Monthly: {
        const std::optional<int> day = wholeNumber(in.monthDay);
        if (!day || *day < 1 || *day > 31)
            return warned(QStringLiteral("提醒的日期只能是从1~31日！"), ReminderField::MonthDay);
        // Kept as typed, so "07" stays "07"; the due checks compare it as a number.
        t.txsj = in.monthDay.trimmed();
        t.txsjmc = t.txsj + QStringLiteral("号");
        break;
    }

    case ReminderKind::Yearly: {
        const QString monthText = in.yearMonth.trimmed();
        const QString dayText = in.yearDay.trimmed();
        if (monthText.isEmpty())
            return warned(QStringLiteral("请选择每年提醒的月份！"), ReminderField::YearMonth);
        if (dayText.isEmpty())
            return warned(QStringLiteral("请选择每年提醒的日期！"), ReminderField::YearDay);
        // Empty boxes were refused above with their own text, so a failure here means other
        // characters or a number out of range.
        const std::optional<int> month = wholeNumber(monthText);
        if (!month || *month < 1 || *month > 12)
            return warned(QStringLiteral("每年提醒的月份只能是从1~12月！"), ReminderField::YearMonth);
        const std::optional<int> day = wholeNumber(dayText);
        if (!day || *day < 1 || *day > 31)
            return warned(QStringLiteral("每年提醒的日期只能是从1~31日！"), ReminderField::YearDay);
        // February gets its own wording ahead of the general check, which then catches cases such
        // as 31 April. 29 February is accepted and matches only in leap years.
        if (*month == 2 && *day > 29)
            return warned(QStringLiteral("2月份最多只有29天！"), ReminderField::YearDay);
        // A day the month never has would be stored and never come due.
        if (*day > daysInMonthOfLeapYear(*month))
            return warned(QString::number(*month) + QStringLiteral("月份最多只有") +
                              QString::number(daysInMonthOfLeapYear(*month)) + QStringLiteral("天！"),
                          ReminderField::YearDay);
        // Month 3 and day 7 become "03/07", the form DayMonth gives for a date, while the shown
        // text keeps the digits as typed.
        t.txsj = QStringLiteral("%1/%2").arg(*month, 2, 10, QLatin1Char('0')).arg(*day, 2, 10, QLatin1Char('0'));
        t.txsjmc = monthText + QStringLiteral("月") + dayText + QStringLiteral("号");
        break;
    }
    }
    return e;
}

// Gives 1 for Sunday to 7 for Saturday, counted from 1 as SQL substr does. A Wednesday is 3 in Qt,
// so 3 % 7 + 1 = 4.
int WeekMaskPosition(const QDate &day)
{
    // Qt counts Monday 1 .. Sunday 7; the mask starts on Sunday.
    return day.dayOfWeek() % 7 + 1;
}

// Takes the stored columns as they are. An invalid day or an unknown txfs is not due. A change
// here must also be made in ReminderDueCondition.
bool ReminderDueOn(int txfs, const QString &txsj, const QString &txsjmc, const QDate &day)
{
    if (!day.isValid())
        return false;
    switch (txfs) {
    case static_cast<int>(ReminderKind::OneOff):
        return txsjmc == day.toString(DateForm);
    case static_cast<int>(ReminderKind::Birthday):
    case static_cast<int>(ReminderKind::Yearly):
        return txsj == day.toString(DayMonth);
    case static_cast<int>(ReminderKind::Weekly): {
        // Back to an index from 0. A mask too short for the day counts as not set.
        const int at = WeekMaskPosition(day) - 1;
        return at < txsj.size() && txsj[at] == QLatin1Char('1');
    }
    case static_cast<int>(ReminderKind::Monthly): {
        const QString t = trimBlanks(txsj);
        if (t.isEmpty())
            return false;
        for (QChar c : t)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        // Leading zeros do not count; a number too long for a day never matches.
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        return ok && n == day.day();
    }
    default:
        return false;
    }
}

// The binds follow the order of the question marks. For Thursday, 7 March 2024 they are
// "2024-03-07", "03/07", 5 and 7. The shared monthly fragment ends in a bare cast, so the "=?"
// added here compares only that number, after the digit checks joined by "and". The outer brackets
// let the condition be combined with others.
criteria::SqlText ReminderDueCondition(const QDate &day)
{
    return {QStringLiteral("((sjtx.txfs=0 and sjtx.txsjmc=?) or "
                           "((sjtx.txfs=1 or sjtx.txfs=4) and sjtx.txsj=?) or "
                           "(sjtx.txfs=2 and substr(sjtx.txsj,?,1)='1') or "
                           "(sjtx.txfs=3 and ") +
                MonthlyDayIsNumber + QStringLiteral("=?))"),
            {day.toString(DateForm), day.toString(DayMonth), WeekMaskPosition(day), day.day()}};
}

// Has the shape of ReminderDueCondition, with "between" including both ends. The weekly branch
// does not look at the range: it asks whether the mask has today's weekday set.
criteria::SqlText ReminderTimeRangeCondition(const QDate &from, const QDate &to, const QDate &today)
{
    return {QStringLiteral("((sjtx.txfs=0 and sjtx.txsjmc between ? and ?) or "
                           "((sjtx.txfs=1 or sjtx.txfs=4) and sjtx.txsj between ? and ?) or "
                           "(sjtx.txfs=2 and substr(sjtx.txsj,?,1)='1') or "
                           "(sjtx.txfs=3 and ") +
                MonthlyDayIsNumber + QStringLiteral(" between ? and ?))"),
            {from.toString(DateForm), to.toString(DateForm), from.toString(DayMonth), to.toString(DayMonth),
             WeekMaskPosition(today), from.day(), to.day()}};
}

// An empty condition lists everything. Otherwise its text goes in unchanged after "where", with
// its binds in the same order, and the highest ids come first.
criteria::SqlText ReminderList(const criteria::SqlText &condition)
{
    criteria::SqlText out;
    out.sql = ListColumns;
    if (!condition.isEmpty()) {
        out.sql += QStringLiteral(" where ") + condition.sql;
        out.binds = condition.binds;
    }
    out.sql += QStringLiteral(" order by sjtx.id desc");
    return out;
}

// Gives nothing when the id is unknown and also when the reminder's card has no member, because of
// the join. The values are read by position, so the column list and the indexes below must change
// together.
std::optional<StoredReminder> LoadReminder(const QSqlDatabase &db, qint64 id)
{
    QSqlQuery q = runQuery(db,
                           QStringLiteral("select sjtx.id,sjtx.hykh,hyxx.hyxm,hyxx.birthday,hyxx.mobile,sjtx.txlx,"
                                          "sjtx.txfs,sjtx.txfsmc,sjtx.txsj,sjtx.txsjmc,sjtx.txnr,sjtx.txzt,sjtx.ztmc,"
                                          "sjtx.lxjg,sjtx.birthday_ts from sjtx join hyxx on sjtx.hykh=hyxx.hykh "
                                          "where sjtx.id=?"),
                           {id});
    if (!q.next())
        return std::nullopt;
    StoredReminder r;
    r.id = q.value(0).toLongLong();
    r.hykh = q.value(1).toString();
    r.hyxm = q.value(2).toString();
    r.birthday = q.value(3).toString();
    r.mobile = q.value(4).toString();
    r.txlx = q.value(5).toInt();
    r.txfs = q.value(6).toInt();
    r.txfsmc = q.value(7).toString();
    r.txsj = q.value(8).toString();
    r.txsjmc = q.value(9).toString();
    r.txnr = q.value(10).toString();
    r.txzt = q.value(11).toInt();
    r.ztmc = q.value(12).toString();
    r.lxjg = q.value(13).toString();
    r.birthday_ts = q.value(14).toInt();
    return r;
}

ReminderInput ReminderInputOf(const StoredReminder &r, const QDate &today)
{
    ReminderInput in;
    in.hykh = r.hykh;
    // An unknown stored kind becomes -1, which matches no case below and which EncodeReminder
    // refuses until a kind is chosen.
    in.kind = r.txfs >= 0 && r.txfs < ReminderKindNames().size() ? r.txfs : -1;
    in.content = r.txnr;
    // Text that is no date is shown as empty, so that encoding a birthday reminder again is
    // refused for lack of a birthday.
    in.birthday = DateFromText(r.birthday).isValid() ? r.birthday : QString();
    // Defaults for the boxes the stored kind does not use; the switch overwrites only its own.
    in.date = today;
    in.monthDay = QStringLiteral("1");
    in.yearMonth = QStringLiteral("1");
    in.yearDay = QStringLiteral("1");
    switch (static_cast<ReminderKind>(in.kind)) {
    case ReminderKind::OneOff: {
        // Read from txsjmc, because txsj lacks the year; today stays when the text is no date.
        const QDate d = DateFromText(r.txsjmc);
        if (d.isValid())
            in.date = d;
        break;
    }
    case ReminderKind::Birthday:
        in.days = QString::number(r.birthday_ts);
        break;
    case ReminderKind::Weekly:
        // Undoes the encoder's shift: mask place 1 goes back to box 0. Places beyond a short mask
        // read as unchecked.
        for (int i = 0; i < 6; ++i)
            in.weekdays[i] = i + 1 < r.txsj.size() && r.txsj[i + 1] == QLatin1Char('1');
        in.weekdays[6] = !r.txsj.isEmpty() && r.txsj[0] == QLatin1Char('1');
        break;
    case ReminderKind::Monthly:
        in.monthDay = r.txsj;
        break;
    case ReminderKind::Yearly:
        // "03/07" splits into "03" and "07" around the slash at position 2.
        in.yearMonth = r.txsj.mid(0, 2);
        in.yearDay = r.txsj.mid(3, 2);
        break;
    }
    return in;
}

// A new row starts as not contacted, state 0 with its matching name and an empty result.
// birthday_ts is stored as 0 for the other kinds.
qint64 AddReminder(const QSqlDatabase &db, const QString &hykh, const ReminderEncoding &e)
{
    const ReminderTiming &t = e.timing;
    QSqlQuery q = runQuery(db,
                           QStringLiteral("insert into sjtx (hykh,txlx,txfs,txfsmc,txsj,txsjmc,txnr,txzt,ztmc,lxjg,"
                                          "birthday_ts) values (?,?,?,?,?,?,?,0,?,'',?)"),
                           {CutToColumn(hykh.trimmed(), QStringLiteral("hykh")), t.txlx, t.txfs, t.txfsmc, t.txsj,
                            t.txsjmc, CutToColumn(e.txnr, QStringLiteral("txnr")), ReminderNotContacted,
                            t.birthday_ts ? QVariant(*t.birthday_ts) : QVariant(0)});
    return q.lastInsertId().toLongLong();
}

void ModifyReminder(const QSqlDatabase &db, qint64 id, const ReminderEncoding &e, int txzt, const QString &lxjg)
{
    const ReminderTiming &t = e.timing;
    // Any value but 1 becomes 0, and the name is derived from the result so that txzt and ztmc
    // agree.
    const int state = txzt == 1 ? 1 : 0;
    const QString stateName = state == 1 ? ReminderContacted : ReminderNotContacted;
    const QString txnr = CutToColumn(e.txnr, QStringLiteral("txnr"));
    const QString result = CutToColumn(lxjg.trimmed(), QStringLiteral("lxjg"));
    // Without a day count the column keeps what it held, unlike in AddReminder, which writes 0.
    // ReminderInputOf uses the column only for birthday reminders. An id that matches no row
    // changes nothing and raises no error.
    if (t.birthday_ts) {
        runQuery(db,
                 QStringLiteral("update sjtx set txlx=?,txfs=?,txfsmc=?,txsj=?,txnr=?,txzt=?,ztmc=?,lxjg=?,txsjmc=?,"
                                "birthday_ts=? where id=?"),
                 {t.txlx, t.txfs, t.txfsmc, t.txsj, txnr, state, stateName, result, t.txsjmc, *t.birthday_ts, id});
    } else {
        runQuery(db,
                 QStringLiteral("update sjtx set txlx=?,txfs=?,txfsmc=?,txsj=?,txnr=?,txzt=?,ztmc=?,lxjg=?,txsjmc=? "
                                "where id=?"),
                 {t.txlx, t.txfs, t.txfsmc, t.txsj, txnr, state, stateName, result, t.txsjmc, id});
    }
}

void DeleteReminder(const QSqlDatabase &db, qint64 id)
{
    // An unknown id deletes nothing and raises no error.
    runQuery(db, QStringLiteral("delete from sjtx where id=?"), {id});
}

// Blank text lists all members. Otherwise the same pattern is bound three times, and a match in
// card number, pyjm or name is enough. The escape clause makes a backslash in the pattern take the
// next character literally.
criteria::SqlText ReminderMemberSearch(const QString &text)
{
    const QString t = text.trimmed();
    const QString columns = QStringLiteral("select id,hykh,hyxm,birthday,mobile from hyxx");
    if (t.isEmpty())
        return {columns + QStringLiteral(" order by id"), {}};
    const QString pattern = criteria::containing(t);
    return {columns + QStringLiteral(" where (hykh like ? escape '\\') or (pyjm like ? escape '\\') or "
                                     "(hyxm like ? escape '\\') order by id"),
            {pattern, pattern, pattern}};
}

QList<ReminderMember> FindReminderMembers(const QSqlDatabase &db, const QString &text, int limit)
{
    const criteria::SqlText s = ReminderMemberSearch(text);
    // The limit's placeholder comes last in the text, so it must be bound after the search's own
    // values.
    QSqlQuery q = prepareQuery(db, s.sql + QStringLiteral(" limit ?"));
    q.setForwardOnly(true);
    for (const QVariant &v : s.binds)
        q.addBindValue(v);
    q.addBindValue(limit);
    execQuery(q);
    QList<ReminderMember> out;
    // Column 0 is the key and is left out; the rest fill the struct by position.
    while (q.next())
        out.append({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString()});
    return out;
}

} // namespace zv::members
