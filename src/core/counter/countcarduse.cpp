/*
 * Takes a visit off a count card: the typed boxes are checked, the stored member is read and
 * judged, and the bill, the member's new figures and the receipt come out of one transaction.
 * CheckCountCardUse works only on what the form holds and yields a refusal or the question to ask;
 * SaveCountCardUse repeats the box checks and then decides by the stored row, so it does not
 * depend on the earlier call. The member is read twice in a save, before the update for the checks
 * and the receipt, and after it for the level and the returned figures.
 */
#include "core/counter/countcarduse.h"

#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/numbers.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

#include <QSqlQuery>

namespace zv::counter
{
namespace
{

Refusal<> useWarning(const QString &text, const QString &caption = texts::CaptionRemind)
{
    return Refusal<>{text, caption, RefusalIcon::Warning};
}

const QString UsesEmpty = QStringLiteral("请填写本次消费次数！");
const QString UsesZero = QStringLiteral("消费次数不能为零！");
const QString PointsEmpty = QStringLiteral("请选择消费次数标准！");
const QString UsesAboveLeft = QStringLiteral("消费次数不能大于剩余次数！");

// Returns the first refusal only, so the order of the tests decides which message appears. When
// nothing is returned, both texts have parsed through WholeBox and the uses are not 0, which is
// what lets the callers dereference WholeBox without testing it again. The points per use may be
// 0: such a use is billed but earns nothing.
std::optional<Refusal<>> checkBoxes(const QString &uses, const QString &pointsPerUse)
{
    if (pointsPerUse.trimmed().isEmpty())
        return useWarning(PointsEmpty);
    if (uses.trimmed().isEmpty())
        return useWarning(UsesEmpty);
    const std::optional<qint64> n = WholeBox(uses);
    if (!n)
        return Refusal<>{texts::NotValid, texts::CaptionHint, RefusalIcon::Error};
    if (*n == 0)
        return useWarning(UsesZero);
    if (!WholeBox(pointsPerUse))
        return Refusal<>{texts::NotValid, texts::CaptionHint, RefusalIcon::Error};
    return std::nullopt;
}

// A use is saved at the counter one member after another: its statements are
// kept prepared on the connection (keptQuery, as are the number check, the
// points row and the level look-up it shares), and the member is read in the
// columns the save uses rather than whole. A kept query that reads a row is
// finished at once, so that it holds no read snapshot after the save.

// The member as the checks and the receipt see it before the use.
std::optional<CurrentMember> readUseMember(const QSqlDatabase &db, const QString &hykh)
{
    // Values are taken by position below, so the select list and the indexes 0 to 9 must change
    // together.
    QSqlQuery &q = runKept(
        db, QStringLiteral("select hykh,hyxm,hyklx,hykjb,hyzt,dqrq,knye_cs,ljxf,hyjf,xfcs from hyxx where hykh=?"),
        {hykh});
    std::optional<CurrentMember> m;
    if (q.next()) {
        m.emplace();
        m->hykh = q.value(0).toString();
        m->hyxm = q.value(1).toString();
        m->hyklx = q.value(2).toString();
        m->hykjb = q.value(3).toString();
        m->hyzt = q.value(4).toString();
        m->dqrq = q.value(5).toString();
        m->knye_cs = Currency::fromDb(q.value(6));
        m->ljxf = Currency::fromDb(q.value(7));
        m->hyjf = Currency::fromDb(q.value(8));
        m->xfcs = q.value(9).toLongLong();
    }
    q.finish();
    return m;
}

// The member's figures after the use, and whether the level follows the points.
struct FiguresAfter {
    MemberFigures figures;
    bool zdsj = false;
};

// Reads the row back after the update, since the update adds to the stored values and the results
// are known only to the database. Empty when no row has this hykh.
std::optional<FiguresAfter> readFiguresAfter(const QSqlDatabase &db, const QString &hykh)
{
    QSqlQuery &q =
        runKept(db, QStringLiteral("select knye_cs,hyjf,ljxf,xfcs,hykjb,zdsj from hyxx where hykh=?"), {hykh});
    std::optional<FiguresAfter> a;
    if (q.next()) {
        a.emplace();
        a->figures.knye_cs = Currency::fromDb(q.value(0));
        a->figures.hyjf = Currency::fromDb(q.value(1));
        a->figures.ljxf = Currency::fromDb(q.value(2));
        a->figures.xfcs = q.value(3).toLongLong();
        a->figures.hykjb = q.value(4).toString();
        a->zdsj = q.value(5).toLongLong() != 0;
    }
    q.finish();
    return a;
}

} // namespace

// The first marked row in id order wins and later marks are ignored: with rows 1, 2 (marked), 5
// (marked) the box preselects "2".
PointsPerUseBox LoadPointsPerUseBox(const QSqlDatabase &db, const QString &czy)
{
    PointsPerUseBox box;
    QSqlQuery q = runQuery(db, QStringLiteral("select jfcs, isselect from jfcs order by id"));
    while (q.next()) {
        const QString text = QString::number(q.value(0).toLongLong());
        box.items << text;
        if (box.preselected.isEmpty() && q.value(1).toInt() != 0)
            box.preselected = text;
    }
    // With no row marked the first item is taken; with an empty table preselected stays empty,
    // which checkBoxes refuses if it is saved like that.
    if (box.preselected.isEmpty() && !box.items.isEmpty())
        box.preselected = box.items.first();
    box.editable = ReadOperatorRight(db, czy, QStringLiteral("base_hyxfjf_edit"));
    return box;
}

// Applies the same tests to the uses as checkBoxes, but leaves the points box alone, as the
// cashier may not have reached it yet.
std::optional<Refusal<>> LeaveUsesBox(const QString &text)
{
    if (text.trimmed().isEmpty())
        return useWarning(UsesEmpty);
    const std::optional<qint64> n = WholeBox(text);
    if (!n)
        return Refusal<>{texts::NotValid, texts::CaptionHint, RefusalIcon::Error};
    if (*n == 0)
        return useWarning(UsesZero);
    return std::nullopt;
}

// Tests only for emptiness; text that is no whole number passes here and is refused by checkBoxes
// when the use is confirmed or saved.
std::optional<Refusal<>> LeavePointsPerUseBox(const QString &text)
{
    if (text.trimmed().isEmpty())
        return useWarning(PointsEmpty);
    return std::nullopt;
}

CountCardCheck CheckCountCardUse(const CountCardUse &use)
{
    CountCardCheck out;
    // The refusal must be set before the comparison below, which dereferences WholeBox and is
    // skipped when the boxes did not pass.
    out.refusal = checkBoxes(use.uses, use.pointsPerUse);
    // Asked only once the uses can be taken: a cashier who says yes to 70
    // uses is not told afterwards that the card holds 68.
    if (!out.refusal && Currency::fromInt(*WholeBox(use.uses)) > use.usesLeft)
        out.refusal = useWarning(UsesAboveLeft);
    // The three values go in through one arg call, so a "%2" inside a member's name is not
    // replaced by the bill number. The confirmation stays empty after a refusal.
    if (!out.refusal)
        out.confirmation = QStringLiteral("会员“%1”消费单号：%2，本次消费次数%3次，是否确认？")
                               .arg(use.hyxm, use.xfid, use.uses.trimmed());
    return out;
}

CountCardBill SaveCountCardUse(const QSqlDatabase &db, const CountCardUse &use, const QString &czy,
                               const QDateTime &now)
{
    if (std::optional<Refusal<>> r = checkBoxes(use.uses, use.pointsPerUse))
        throw UserError(r->text);
    const qint64 n = *WholeBox(use.uses);
    const qint64 p = *WholeBox(use.pointsPerUse);
    // The card's uses are kept in the money column knye_cs, so n is turned into Currency to be
    // compared and subtracted; the visit count xfcs takes n as a plain integer.
    const Currency uses = Currency::fromInt(n);
    const Currency points = Currency::fromInt(n * p);

    Transaction t(db);
    const std::optional<CurrentMember> member = readUseMember(db, use.hykh);
    if (!member)
        throw UserError(QStringLiteral("会员资料库中没有该会员资料，不能消费！"));
    if (member->hyklx != members::cardkind::Count)
        throw UserError(QStringLiteral("该会员不是计次卡会员，不能计次消费！"));
    if (std::optional<Refusal<>> r = CounterMemberRefusal(*member, now))
        throw UserError(r->text);
    // The uses left are read here, inside the transaction, so two counters
    // cannot both take the last use.
    if (uses > member->knye_cs)
        throw UserError(UsesAboveLeft);

    // From here on number is used instead of use.xfid, so that the header, the bill and the
    // receipt carry the same one.
    const QString number = RecheckDocumentNumber(db, series::Bill, use.xfid);
    const QString moment = momentText(now);
    // The receipt prints this cut text too, so paper and stored bill agree.
    const QString remark = CutToColumn(use.remark.trimmed(), QStringLiteral("bz"));
    // Nulls that carry a type, for the columns a count-card bill leaves unset.
    const QVariant nullMoney(QMetaType(QMetaType::LongLong));
    const QVariant nullText(QMetaType(QMetaType::QString));
    QSqlQuery &header =
        keptQuery(db, QStringLiteral("insert into xfxx (xfid,hykh,xfje,ysje,sdjf,xfrq,czy,bz,jf_bl,xj,czk) "
                                     "values (?,?,?,?,?,?,?,?,?,?,?)"));
    int i = 0;
    // The order must follow the column list of the insert. All eleven places are bound on each
    // save because the statement is kept and would otherwise hold values from the previous bill.
    for (const QVariant &v : {QVariant(number), QVariant(member->hykh), uses.toDb(), nullMoney, points.toDb(),
                              QVariant(moment), QVariant(czy), QVariant(remark), nullText, nullMoney, nullMoney})
        header.bindValue(i++, v);
    InsertDocumentRow(header, number);

    // The changes are relative to the stored row. With 10 uses left, n = 3 and p = 5, the card
    // goes to 7 uses, gains 15 points and 3 visits. ljxf is not touched, as no money is spent.
    runKept(db, QStringLiteral("update hyxx set knye_cs=knye_cs-?, hyjf=hyjf+?, xfcs=xfcs+? where hykh=?"),
            {uses.toDb(), points.toDb(), n, member->hykh});
    if (points > Currency())
        members::AppendPointsLog(
            db, now, members::PointsIncrease, points, member->hykh,
            QStringLiteral("消费：%1次，增加【%2】个积分").arg(QString::number(n), points.toShortest()), czy);

    CountCardBill bill;
    std::optional<FiguresAfter> after = readFiguresAfter(db, member->hykh);
    // Must follow the update, because the level is chosen by the new total: 95 points plus 15 are
    // judged as 110. Without zdsj the level stays as it is.
    if (after && after->zdsj) {
        const std::optional<QString> level = LevelForPoints(db, after->figures.hyjf);
        // Points that fall in no range keep the present level, and an unchanged level causes no
        // write and leaves levelChanged false.
        if (level && *level != after->figures.hykjb) {
            runKept(db, QStringLiteral("update hyxx set hykjb=? where hykh=?"), {*level, member->hykh});
            // Keeps the figures in step with the row just written, as they are copied into the
            // bill and the receipt below without another read.
            after->figures.hykjb = *level;
            bill.member.levelChanged = true;
        }
    }
    bill.xfid = number;
    bill.uses = n;
    bill.points = points;
    if (after) {
        bill.member.knye_cs = after->figures.knye_cs;
        bill.member.hyjf = after->figures.hyjf;
        bill.member.ljxf = after->figures.ljxf;
        bill.member.xfcs = after->figures.xfcs;
        bill.member.hykjb = after->figures.hykjb;
    }

    // Mixes two moments on purpose: uses and visits come from the member as read before the
    // update, the level from bill.member, which therefore has to be filled first.
    CountCardReceipt &r = bill.receipt;
    r.xfid = number;
    r.hykh = member->hykh;
    r.hyxm = member->hyxm;
    r.hyklx = member->hyklx;
    r.hykjb = bill.member.hykjb;
    r.usesBefore = member->knye_cs;
    r.visitsBefore = member->xfcs;
    r.uses = n;
    r.points = points;
    r.remark = remark;
    r.czy = czy;
    r.moment = moment;

    // Text goes to the port before the commit, so that a port failure leaves the use unsaved. The
    // preview is only flagged here and left to the caller.
    if (use.printReceipt) {
        if (ReadBaseSet(db).printtype == 0) {
            PrintReceiptText(db, CountCardReceiptContent(r));
            bill.receiptPrinted = true;
        } else {
            bill.showPreview = true;
        }
    }
    t.commit();
    return bill;
}

// Shows the uses held before this visit beside the uses taken, not the remainder: a card of 10
// charged 3 prints 10次 and 3次.
ReceiptContent CountCardReceiptContent(const CountCardReceipt &r)
{
    ReceiptContent c;
    c.head << QStringLiteral("消费单号：") + r.xfid << QStringLiteral("会员卡号：") + r.hykh
           << QStringLiteral("会员姓名：") + r.hyxm
           << QStringLiteral("上次剩余：") + r.usesBefore.toShortest() + QStringLiteral("次")
           << QStringLiteral("本次消费：") + QString::number(r.uses) + QStringLiteral("次")
           << QStringLiteral("本次积分：") + r.points.toShortest() + QStringLiteral("分");
    c.closing << ReceiptSeparator << QStringLiteral("备    注：") + r.remark << QStringLiteral("操 作 员：") + r.czy
              << QStringLiteral("消费时间：") + r.moment << ReceiptSeparator;
    return c;
}

QList<QPair<QString, QString>> CountCardTemplateTexts(const CountCardReceipt &r, const QString &gs_name)
{
    QList<QPair<QString, QString>> t;
    // The names are plain Latin-1 literals that must match the template's text objects; the values
    // are passed on as ready text, units included.
    const auto put = [&t](const char *name, const QString &value) { t.append({QString::fromLatin1(name), value}); };
    put("Meo_Name", gs_name);
    put("Meo_xfdh", r.xfid);
    put("Meo_hykh", r.hykh);
    put("Meo_hyname", r.hyxm);
    put("Meo_hyklx", r.hyklx);
    put("Meo_hykjb", r.hykjb);
    put("Meo_sycs", r.usesBefore.toShortest() + QStringLiteral("次"));
    put("Meo_xfcs", QString::number(r.visitsBefore) + QStringLiteral("次"));
    put("Meo_bcxf", QString::number(r.uses) + QStringLiteral("次"));
    put("Meo_bcjf", r.points.toShortest() + QStringLiteral("分"));
    put("Meo_bz", r.remark);
    put("Meo_czy", r.czy);
    return t;
}

} // namespace zv::counter
