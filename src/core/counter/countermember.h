#pragma once
#include "core/members/memberrecord.h"
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

// The counter works for one member at a time: the member the cashier found by
// card, pinyin initials or name, or took from the browser, or the walk-in
// customer. The window keeps that member as a value and hands it to every
// command; the commands' results say how its figures changed.
namespace zv::counter
{

// The member the counter shows, as figures (the window formats them).
struct CurrentMember {
    QString hykh;
    QString hyxm;
    QString hyklx;
    QString hykjb;
    QString hyzt;
    QString dqrq;
    QString dwzy;
    QString birthday;
    QString hyzjmc;
    QString zjhm;
    QString phone;
    QString mobile;
    QString qtxx;
    Currency knye_cs; // balance of a stored-value card, uses left on a count card
    Currency ljxf;    // total consumption
    Currency hyjf;    // points
    qint64 xfcs = 0;  // visit count
    // The panel shows the balance and the total as their writer left them:
    // a lookup the total with two decimals and the balance in its shortest
    // form, a sale and a count-card use both shortest, a return and a
    // deletion the ones they change with two decimals. A reprint prints them
    // as shown.
    bool balanceTwoDecimals = false;
    bool totalTwoDecimals = true;

    bool isEmpty() const { return hykh.isEmpty(); }
    QString balanceText() const;
    QString totalText() const;
    bool isCountCard() const;
    // "剩余次数" for a count card, else "卡内余额" (no colon).
    QString balanceCaption() const;
};

CurrentMember CurrentMemberFrom(const members::MemberRecord &m);

// The counter's lookup: the first member (lowest id) whose card number equals
// the trimmed text; else the first whose pinyin initials equal it; else the
// first whose name contains it (the text matched literally, % and _
// included). Nothing for an empty text or no match. Throws DbError.
std::optional<members::MemberRecord> FindCounterMember(const QSqlDatabase &db, const QString &text);

// Why the counter refuses a member it found: expired (from 00:00 of the
// expiry day) before a status other than "可用". fromBrowser picks the
// browser's texts, which ask for another choice.
std::optional<Refusal<>> CounterMemberRefusal(const CurrentMember &m, const QDateTime &now, bool fromBrowser = false);

// Enter in the lookup box. refusal without member: nothing to show (empty
// text, no match): the panel stays as it was. refusal with member: the panel
// shows the member but its bills are not listed and nothing can be started
// for it. member without refusal: accepted.
struct CounterLookup {
    std::optional<Refusal<>> refusal;
    std::optional<CurrentMember> member;
    bool accepted() const { return member.has_value() && !refusal.has_value(); }
};
CounterLookup LookupCounterMember(const QSqlDatabase &db, const QString &text, const QDateTime &now);

// The Home key: the walk-in member "0000", taken without checks. Nothing
// when its row is missing. Throws DbError.
std::optional<CurrentMember> WalkInCounterMember(const QSqlDatabase &db);

// The browser takes a member by card number: the same checks as the lookup,
// with the browser's texts. Nothing in member when the card has gone.
CounterLookup TakeBrowserMember(const QSqlDatabase &db, const QString &hykh, const QDateTime &now);

// The browser's list: every member whose card, name, sex, pinyin initials or
// mobile number contains the trimmed text (all members for an empty text),
// as a statement with its bound values. Columns: hykh, hyxm, hyxb, hyklx,
// hykjb, hyzt, dqrq.
struct Statement {
    QString sql;
    QVariantList values;
};
Statement CounterBrowserStatement(const QString &text);

// What starting a consumption or a return opens after its checks.
enum class StartWindow {
    None,
    ConsumptionForm,     // stored-value card without password, discount card
    StoredValuePassword, // stored-value card with a password, before the sale
    CountCardForm,       // count card without password
    CountCardPassword,   // count card with a password
    ReturnForm,          // discount card return
    ReturnPassword,      // stored-value card return: always the dialog
};
// Where the window puts the focus after a refusal.
enum class StartFocus { None, Lookup };
struct SaleStart {
    std::optional<Refusal<StartFocus>> refusal;
    StartWindow window = StartWindow::None;
    bool started() const { return !refusal.has_value() && window != StartWindow::None; }
};

// The checks of "增加消费" in their order: the operator's right base_addxf,
// a member shown, the member still stored, status "可用", not expired, a
// count card with uses left (above 0), then the window by card kind and
// password (read now). Reads only. Throws DbError.
SaleStart CheckConsumptionStart(const QSqlDatabase &db, const QString &czy, const CurrentMember &panel,
                                const QDateTime &now);
// The checks of "会员退货" in their order: right base_hyth, a member shown,
// still stored, status, expiry, not a count card, at least one bill listed.
SaleStart CheckReturnStart(const QSqlDatabase &db, const QString &czy, const CurrentMember &panel, bool billsListed,
                           const QDateTime &now);

// The level's discount factor ("select zk from hyjb where hyjb=?"); 1 when
// the level is not found. Throws DbError.
Currency LevelDiscount(const QSqlDatabase &db, const QString &hykjb);

} // namespace zv::counter
