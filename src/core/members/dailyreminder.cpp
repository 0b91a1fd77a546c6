/*
 * Builds the three select statements behind the reminder lists as SQL text with bind values,
 * leaving it to the caller to run them. It also turns the typed threshold into a number and passes
 * the two settings to and from the base settings.
 */
#include "core/members/dailyreminder.h"

#include "core/members/reminders.h"
#include "core/util/currency.h"
#include "core/util/settings.h"

namespace zv::members
{

criteria::SqlText DailyDueReminders(const QDate &day)
{
    const criteria::SqlText due = ReminderDueCondition(day);
    return {QStringLiteral("select sjtx.*,hyxx.hyxm,hyxx.phone,hyxx.mobile from sjtx join hyxx "
                           "on sjtx.hykh=hyxx.hykh where ") +
                due.sql + QStringLiteral(" order by sjtx.id desc"),
            due.binds};
}

criteria::SqlText ExpiredCards(const QDate &day)
{
    // Zero-padded year-month-day text sorts in date order. The empty text would sort before every
    // date, so it is excluded first.
    return {QStringLiteral("select * from hyxx where dqrq<>'' and dqrq<? order by id"),
            {day.toString(QStringLiteral("yyyy-MM-dd"))}};
}

criteria::SqlText LowBalanceCards(qint64 threshold)
{
    // The comparison is strict: with a threshold of 5, a card holding exactly 5 is not listed.
    return {QStringLiteral("select * from hyxx where knye_cs<? order by id"), {Currency::fromInt(threshold).toDb()}};
}

qint64 ThresholdFromText(const QString &text)
{
    const QString t = text.trimmed();
    // Nine digits, 999999999, is the longest text accepted; a longer one reads as 0 instead of
    // being cut.
    if (t.isEmpty() || t.size() > 9)
        return 0;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return 0;
    return t.toLongLong();
}

DailyReminderSettings ReadDailyReminderSettings(const QSqlDatabase &db)
{
    const BaseSet s = ReadBaseSet(db);
    return {s.mrsjtx_alert, s.hyyetx_hyye};
}

void SaveDailyReminderSettings(const QSqlDatabase &db, const DailyReminderSettings &settings)
{
    WriteBaseSet(db, {{"mrsjtx_alert", settings.showAtStart},
                      {"hyyetx_hyye", QVariant::fromValue<qlonglong>(settings.threshold)}});
}

} // namespace zv::members
