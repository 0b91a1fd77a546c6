#pragma once
#include "core/util/criteria.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// The daily reminder window: whom to contact today, whose card has run out
// and whose balance or uses are low; and its two settings.
namespace zv::members
{

// Tab 1: the reminders due on the day, with the member's name and numbers,
// newest first.
criteria::SqlText DailyDueReminders(const QDate &day);

// Tab 2: cards whose expiry date, compared as text, lies before the day. A
// card expiring on the day itself is not listed yet. Members in key order.
criteria::SqlText ExpiredCards(const QDate &day);

// Tab 3: cards of every kind whose balance or uses are below the threshold.
criteria::SqlText LowBalanceCards(qint64 threshold);

// The threshold box's text: an empty box counts as 0; a text that is no
// whole number (the box takes digits only) also reads as 0.
qint64 ThresholdFromText(const QString &text);

// The window's two settings, as it shows them.
struct DailyReminderSettings {
    bool showAtStart = false; // mrsjtx_alert
    qint64 threshold = 0;     // hyyetx_hyye
};
DailyReminderSettings ReadDailyReminderSettings(const QSqlDatabase &db);
// Both written on every close, changed or not. Throws DbError.
void SaveDailyReminderSettings(const QSqlDatabase &db, const DailyReminderSettings &settings);

} // namespace zv::members
