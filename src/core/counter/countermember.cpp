/*
 * Finds the member the counter works for and decides whether a sale or a return may start for that
 * member. Each lookup reads one row of hyxx, copies it into a CurrentMember value and, except for
 * the walk-in customer, adds a refusal when expiry or status rules the card out. The two start
 * checks take such a value back as the panel, so status, expiry and balance are judged as the
 * panel holds them, while the operator's right, the member's existence and the password are read
 * anew. No state is kept between calls, and the current time comes in as an argument.
 */
#include "core/counter/countermember.h"

#include "core/members/memberlist.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/texts.h"

#include <QSqlRecord>

namespace zv::counter
{
namespace
{

using members::cardkind::Count;
using members::cardkind::Discount;
using members::cardkind::StoredValue;
using members::cardstatus::Usable;

// The condition is spliced into the SQL text, so it must be fixed code with exactly one
// placeholder; what the cashier typed goes only into the bound value.
std::optional<members::MemberRecord> firstMember(const QSqlDatabase &db, const QString &where, const QVariant &value)
{
    // The lowest id decides among several matches, so the same text always
    // finds the same member, whatever order the database would return.
    QSqlQuery q = runQuery(db, QStringLiteral("select * from hyxx where %1 order by id limit 1").arg(where), {value});
    if (!q.next())
        return std::nullopt;
    return members::MemberFromRecord(q.record());
}

Refusal<> memberWarning(const QString &text, const QString &caption = texts::CaptionHint)
{
    return Refusal<>{text, caption, RefusalIcon::Warning};
}

// The window stays None, so started() is false; to() carries the same message over to the refusal
// type that also names a focus.
SaleStart refused(const Refusal<> &r, StartFocus focus = StartFocus::None)
{
    SaleStart s;
    s.refusal = r.to(focus);
    return s;
}

SaleStart opens(StartWindow w)
{
    SaleStart s;
    s.window = w;
    return s;
}

// A null password and a missing row both come back as an empty string, which the consumption check
// takes as a card without password.
QString storedPassword(const QSqlDatabase &db, const QString &hykh)
{
    return scalar(db, QStringLiteral("select hypass from hyxx where hykh=?"), {hykh}).toString();
}

bool memberStored(const QSqlDatabase &db, const QString &hykh)
{
    return scalar(db, QStringLiteral("select count(*) from hyxx where hykh=?"), {hykh}).toLongLong() > 0;
}

} // namespace

bool CurrentMember::isCountCard() const
{
    return hyklx == Count;
}

QString CurrentMember::balanceCaption() const
{
    return isCountCard() ? QStringLiteral("剩余次数") : QStringLiteral("卡内余额");
}

QString CurrentMember::balanceText() const
{
    return balanceTwoDecimals ? knye_cs.toFixed2() : knye_cs.toShortest();
}

QString CurrentMember::totalText() const
{
    return totalTwoDecimals ? ljxf.toFixed2() : ljxf.toShortest();
}

// The two format flags are not part of the record and keep their defaults: balance in its shortest
// form, total with two decimals.
CurrentMember CurrentMemberFrom(const members::MemberRecord &m)
{
    CurrentMember c;
    c.hykh = m.hykh;
    c.hyxm = m.hyxm;
    c.hyklx = m.hyklx;
    c.hykjb = m.hykjb;
    c.hyzt = m.hyzt;
    c.dqrq = m.dqrq;
    c.dwzy = m.dwzy;
    c.birthday = m.birthday;
    c.hyzjmc = m.hyzjmc;
    c.zjhm = m.zjhm;
    c.phone = m.phone;
    c.mobile = m.mobile;
    c.qtxx = m.qtxx;
    c.knye_cs = m.knye_cs;
    c.ljxf = m.ljxf;
    c.hyjf = m.hyjf;
    c.xfcs = m.xfcs;
    return c;
}

std::optional<members::MemberRecord> FindCounterMember(const QSqlDatabase &db, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Exact matches go first: a text that is one member's card number and another's initials finds
    // the card, and the name search runs only when both have failed.
    if (auto m = firstMember(db, QStringLiteral("hykh=?"), t))
        return m;
    if (auto m = firstMember(db, QStringLiteral("pyjm=?"), t))
        return m;
    return firstMember(db, QStringLiteral("hyxm like ? escape '\\'"),
                       QStringLiteral("%") + likeEscape(t) + QStringLiteral("%"));
}

std::optional<Refusal<>> CounterMemberRefusal(const CurrentMember &m, const QDateTime &now, bool fromBrowser)
{
    // Expiry is tested before status, so a card that is both expired and not usable gets the
    // expiry text; the start checks below test in the reverse order.
    if (members::MemberCardExpired(m.dqrq, now))
        return memberWarning(fromBrowser ? QStringLiteral("该会员已过期，不能再消费，请另外选取！")
                                         : QStringLiteral("该会员已过期，不能再消费！"));
    if (m.hyzt != Usable)
        return memberWarning(fromBrowser ? QStringLiteral("该会员卡不可用，不能消费，请另外选取！")
                                         : QStringLiteral("该会员卡不可用，不能消费！"));
    return std::nullopt;
}

CounterLookup LookupCounterMember(const QSqlDatabase &db, const QString &text, const QDateTime &now)
{
    CounterLookup out;
    if (text.trimmed().isEmpty()) {
        out.refusal = Refusal<>{QStringLiteral("请输入会员卡号/姓名/拼音简码！"), texts::CaptionHint};
        return out;
    }
    const std::optional<members::MemberRecord> found = FindCounterMember(db, text);
    if (!found) {
        out.refusal = Refusal<>{QStringLiteral("没有符合该条件的会员资料！请检查。"), texts::CaptionHint};
        return out;
    }
    // The member is filled in before the check, so a refused card still reaches the panel; only
    // the two returns above leave member empty.
    out.member = CurrentMemberFrom(*found);
    out.refusal = CounterMemberRefusal(*out.member, now);
    return out;
}

std::optional<CurrentMember> WalkInCounterMember(const QSqlDatabase &db)
{
    const std::optional<members::MemberRecord> m = members::LoadMember(db, texts::WalkInCard);
    if (!m)
        return std::nullopt;
    return CurrentMemberFrom(*m);
}

CounterLookup TakeBrowserMember(const QSqlDatabase &db, const QString &hykh, const QDateTime &now)
{
    CounterLookup out;
    // The row is read again by card number, so status and expiry are those of this moment and not
    // those the browser listed.
    const std::optional<members::MemberRecord> m = members::LoadMember(db, hykh);
    if (!m) {
        out.refusal = Refusal<>{QStringLiteral("没有会员信息，无法选择！"), texts::CaptionRemind};
        return out;
    }
    out.member = CurrentMemberFrom(*m);
    out.refusal = CounterMemberRefusal(*out.member, now, true);
    return out;
}

Statement CounterBrowserStatement(const QString &text)
{
    const QString columns = QStringLiteral("select hykh,hyxm,hyxb,hyklx,hykjb,hyzt,dqrq from hyxx");
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {columns + QStringLiteral(" order by id"), {}};
    const QString pattern = QStringLiteral("%") + likeEscape(t) + QStringLiteral("%");
    Statement s;
    s.sql = columns + QStringLiteral(" where hykh like ? escape '\\' or hyxm like ? escape '\\' or hyxb like ? "
                                     "escape '\\' or pyjm like ? escape '\\' or mobile like ? escape '\\' order by id");
    // One pattern for each of the five placeholders above; a column added to the condition needs a
    // further value here.
    for (int i = 0; i < 5; ++i)
        s.values << pattern;
    return s;
}

SaleStart CheckConsumptionStart(const QSqlDatabase &db, const QString &czy, const CurrentMember &panel,
                                const QDateTime &now)
{
    if (!ReadOperatorRight(db, czy, QStringLiteral("base_addxf")))
        return refused(Refusal<>{texts::NoRight, texts::CaptionHint});
    if (panel.isEmpty())
        return refused(
            memberWarning(QStringLiteral("没有要增加消费的会员信息！请输入会员资料。"), texts::CaptionRemind),
            StartFocus::Lookup);
    // The panel is a copy, so the member may have been deleted since it was filled.
    if (!memberStored(db, panel.hykh))
        return refused(memberWarning(QStringLiteral("会员资料库中没有该会员资料，不能消费！"), texts::CaptionRemind),
                       StartFocus::Lookup);
    if (panel.hyzt != Usable)
        return refused(memberWarning(QStringLiteral("该会员卡不可用，不能消费！")));
    if (members::MemberCardExpired(panel.dqrq, now))
        return refused(memberWarning(QStringLiteral("该会员卡已过期，不能再消费！")));
    // A count card with no use left is refused, and so is one that older data
    // or an import left below nothing: it has no use to give either.
    if (panel.hyklx == Count && panel.knye_cs <= Currency())
        return refused(memberWarning(QStringLiteral("该会员卡的剩余次数已用完，不能再消费！")));
    // The password is read only now, after the refusals, and its presence alone picks the window;
    // the comparison is not made here.
    if (panel.hyklx == Count)
        return opens(storedPassword(db, panel.hykh).isEmpty() ? StartWindow::CountCardForm
                                                              : StartWindow::CountCardPassword);
    if (panel.hyklx == StoredValue)
        return opens(storedPassword(db, panel.hykh).isEmpty() ? StartWindow::ConsumptionForm
                                                              : StartWindow::StoredValuePassword);
    // A discount card goes straight to the form, without a look at its password.
    if (panel.hyklx == Discount)
        return opens(StartWindow::ConsumptionForm);
    // Any other card kind gets neither refusal nor window, so started() is false and there is no
    // message to show.
    return {};
}

SaleStart CheckReturnStart(const QSqlDatabase &db, const QString &czy, const CurrentMember &panel, bool billsListed,
                           const QDateTime &now)
{
    if (!ReadOperatorRight(db, czy, QStringLiteral("base_hyth")))
        return refused(Refusal<>{texts::NoRight, texts::CaptionHint});
    if (panel.isEmpty())
        return refused(memberWarning(QStringLiteral("没有要退货的会员信息！请输入会员资料。"), texts::CaptionRemind),
                       StartFocus::Lookup);
    if (!memberStored(db, panel.hykh))
        return refused(memberWarning(QStringLiteral("会员资料库中没有该会员资料，不能退货！"), texts::CaptionRemind),
                       StartFocus::Lookup);
    if (panel.hyzt != Usable)
        return refused(memberWarning(QStringLiteral("该会员卡不可用，不能退货！")));
    if (members::MemberCardExpired(panel.dqrq, now))
        return refused(memberWarning(QStringLiteral("该会员卡已过期，不能再退货！")));
    // The card kind is tested before the bills, so a count card gets this reason even when no bill
    // is listed.
    if (panel.hyklx == Count)
        return refused(memberWarning(QStringLiteral("计次卡不能退货！")));
    if (!billsListed)
        return refused(Refusal<>{QStringLiteral("没有可修改的消费记录！"), texts::CaptionRemind});
    if (panel.hyklx == StoredValue)
        return opens(StartWindow::ReturnPassword);
    if (panel.hyklx == Discount)
        return opens(StartWindow::ReturnForm);
    return {};
}

Currency LevelDiscount(const QSqlDatabase &db, const QString &hykjb)
{
    const QVariant zk = scalar(db, QStringLiteral("select zk from hyjb where hyjb=?"), {hykjb});
    // An invalid variant means no such level; a stored 0 is valid and is returned as 0, not
    // replaced by 1.
    return zk.isValid() ? Currency::fromDb(zk) : Currency::fromInt(1);
}

} // namespace zv::counter
