/*
 * Gathers the goods a member brings back as pending lines in tempxfsp and turns them into a saved
 * bill. Lines are added and given new points under a key the caller passes in, while the check and
 * the save derive the key from the shown bill number and the workstation name, so the lines are
 * found only when both keys agree. CheckReturnSave reads and collects questions; SaveMemberReturn
 * repeats the decisive tests in its transaction, because the member and the lines may have changed
 * since. Amounts are positive in the results and are negated on the way into xfxx.
 */
#include "core/counter/memberreturn.h"

#include "core/counter/billlines.h"
#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

#include <QSqlQuery>

namespace zv::counter
{
namespace
{

Refusal<> returnInfo(const QString &text, const QString &caption = texts::CaptionHint)
{
    return Refusal<>{text, caption, RefusalIcon::Information};
}
Refusal<> returnError(const QString &text, const QString &caption = texts::CaptionHint)
{
    return Refusal<>{text, caption, RefusalIcon::Error};
}

// Shared by the check before the save and the save itself, so both give the same reason.
const QString NoReturnLines = QStringLiteral("还没有选择退货商品！");

// The refund box: an empty box is 0; a refund is a money value of 0 up to
// the largest amount a box takes, so the member's figures cannot overflow.
std::optional<Currency> refundOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Currency();
    return BoxValue(t, false);
}

AddLineResult appendReturnLine(const QSqlDatabase &db, const QString &key, const SaleGoods &g, Currency zk,
                               const QString &standard)
{
    // The points come from the exact discounted price, as a sale line's do,
    // not from the total rounded to four decimals; "不扣积分" gives none.
    const PricedLine p = PriceSaleLine(g.sj, zk, 1, standard, Currency(), false, PricePath::CodeEntry);
    QSqlQuery q =
        runQuery(db,
                 QStringLiteral("insert into tempxfsp (spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz,xfid_bak) "
                                "values (?,?,?,?,?,?,?,?,'',?)"),
                 {g.spid, g.spmc, p.dj.toDb(), p.sl, p.zk.toDb(), p.zhdj.toDb(), p.hjje.toDb(), p.sdjf.toDb(), key});
    AddLineResult out;
    out.id = q.lastInsertId().toLongLong();
    // Read after the insert, so the total already includes the new line; the callers commit only
    // afterwards.
    out.billTotal = PendingTotal(db, key);
    return out;
}

} // namespace

AddLineResult AddReturnLineByCode(const QSqlDatabase &db, const QString &key, const QString &code, Currency zk,
                                  const QString &standard)
{
    Transaction t(db);
    const std::optional<SaleGoods> g = FindSaleGoods(db, code);
    if (!g) {
        AddLineResult out;
        out.refusal = returnInfo(QStringLiteral("没有找到符合该条件的商品信息！"));
        return out;
    }
    AddLineResult out = appendReturnLine(db, key, *g, zk, standard);
    t.commit();
    return out;
}

AddLineResult AddPickedReturnLine(const QSqlDatabase &db, const QString &key, const QString &spid, Currency zk,
                                  const QString &standard)
{
    Transaction t(db);
    const std::optional<SaleGoods> g = FindSaleGoods(db, spid);
    // FindSaleGoods also accepts a barcode, so when the picked number is gone it could return
    // other goods whose barcode has the same text. Comparing the numbers, without regard to case,
    // turns that into a refusal.
    if (!g || g->spid.compare(spid, Qt::CaseInsensitive) != 0) {
        AddLineResult out;
        out.refusal = returnInfo(QStringLiteral("没有商品信息，无法选择！"), texts::CaptionRemind);
        return out;
    }
    AddLineResult out = appendReturnLine(db, key, *g, zk, standard);
    t.commit();
    return out;
}

Statement ReturnGoodsStatement(const QString &text)
{
    Statement s = SaleGoodsStatement(text, false);
    // The sale's list has one column more, k.zdsj. The replacement works on the exact text of that
    // column list, so a change of the list in SaleGoodsStatement must be repeated here, or the
    // extra column stays.
    s.sql.replace(QStringLiteral("select s.spid,s.spmc,s.rksl,k.sj,k.zdsj from"),
                  QStringLiteral("select s.spid,s.spmc,s.rksl,k.sj from"));
    return s;
}

std::optional<Refusal<>> RestandardReturnLines(const QSqlDatabase &db, const QString &key, const QString &standard)
{
    const QString t = standard.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The text is judged once before the first update, so the lines never end up with points from
    // two standards.
    if (t != NoPointsDeductedWord && !Currency::parse(t))
        return returnError(texts::NotMoney);
    Transaction tr(db);
    QSqlQuery update = prepareQuery(db, QStringLiteral("update tempxfsp set sdjf=? where id=? and xfid_bak=?"));
    // With the standard 3 a line of 100 gets 33.3333 points. They are computed from the line's
    // amount and not from its earlier points, so changing the standard repeatedly adds up no
    // rounding.
    for (const PendingLine &l : PendingLines(db, key)) {
        // "不扣积分" is no number, so it divides nothing.
        update.bindValue(0, LinePoints(l.hjje, t).toDb());
        update.bindValue(1, l.id);
        update.bindValue(2, key);
        execQuery(update);
    }
    tr.commit();
    return std::nullopt;
}

ReturnEditorExit LeaveReturnEditorField(EditorField field, const EditorValues &values, Currency openingPrice)
{
    ReturnEditorExit out;
    // An empty price is caught before the shared rules, so that the cashier reads the return's own
    // text.
    if (field == EditorField::Price && values.price.trimmed().isEmpty()) {
        out.refusal = returnInfo(QStringLiteral("退货单价不能为空！"), texts::CaptionRemind);
        out.values = values;
        return out;
    }
    // The sale editor's rules without any minimum price.
    const EditorExit e = LeaveEditorField(field, values, Currency(), false);
    out.refusal = e.refusal;
    out.values = e.values;
    if (!out.refusal && field == EditorField::Price) {
        const std::optional<Currency> p = MoneyBox(values.price);
        // With an opening price of 20, a typed 18 is accepted with the notice, and 20 or more
        // passes silently.
        if (p && *p < openingPrice)
            out.notice = returnInfo(QStringLiteral("退货单价低于原销售单价！"), texts::CaptionRemind);
    }
    return out;
}

RefundBoxExit LeaveRefundBox(const QString &text)
{
    RefundBoxExit out;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out.text = QStringLiteral("0.00");
        return out;
    }
    if (!refundOf(t)) {
        out.refusal = returnError(texts::NotMoney);
        return out;
    }
    // An accepted text goes back as typed, blanks included; the save trims it again through
    // refundOf.
    out.text = text;
    return out;
}

ReturnCheck CheckReturnSave(const QSqlDatabase &db, const MemberReturn &r, const QString &computerName)
{
    ReturnCheck out;
    const QString key = PendingKey(r.xfid, computerName);
    const qint64 lines =
        scalar(db, QStringLiteral("select count(*) from tempxfsp where xfid_bak=?"), {key}).toLongLong();
    if (lines == 0) {
        out.refusal = returnInfo(NoReturnLines);
        return out;
    }
    const std::optional<Currency> refund = refundOf(r.refund);
    if (!refund) {
        out.refusal = returnError(texts::NotMoney);
        return out;
    }
    out.due = PendingTotal(db, key);
    // With 50 due, a refund of 60 asks the first question and 40 the second; exactly 50 asks
    // neither, and only the confirmation below remains.
    if (*refund > out.due)
        out.questions << SaleQuestion{QStringLiteral("本次退货实退金额大于应退金额，是否继续？"), texts::CaptionRemind,
                                      false};
    else if (*refund < out.due)
        out.questions << SaleQuestion{QStringLiteral("本次退货实退金额小于应退金额，是否继续？"), texts::CaptionRemind,
                                      false};
    const QString way = r.way == RefundWay::Cash ? QStringLiteral("现金") : QStringLiteral("退款到储值卡");
    // One arg call with all four texts fills the placeholders in a single pass, so a "%1" inside a
    // member's name is not replaced in turn.
    out.questions << SaleQuestion{QStringLiteral("会员“%1”退货，消费单号：%2，实退%3元，退款方式：%4，是否确认？")
                                      .arg(r.hyxm, r.xfid, r.refund.trimmed(), way),
                                  texts::CaptionHint, false};
    return out;
}

ReturnBill SaveMemberReturn(const QSqlDatabase &db, const MemberReturn &r, const QString &czy,
                            const QString &computerName, const QDateTime &now)
{
    const std::optional<Currency> refund = refundOf(r.refund);
    // The dialog's check returns refusals, but the save throws them: leaving by exception skips
    // the commit at the end.
    if (!refund)
        throw UserError(texts::NotMoney);
    const QString key = PendingKey(r.xfid, computerName);

    Transaction t(db);
    const QList<PendingLine> lines = PendingLines(db, key);
    if (lines.isEmpty())
        throw UserError(NoReturnLines);
    // Status, expiry and card kind are judged on the row as it stands now, not on the panel's
    // copy.
    const std::optional<members::MemberRecord> member = members::LoadMember(db, r.hykh);
    if (!member)
        throw UserError(QStringLiteral("会员资料库中没有该会员资料，不能退货！"));
    if (std::optional<Refusal<>> refused = CounterMemberRefusal(CurrentMemberFrom(*member), now))
        throw UserError(refused->text);
    if (member->hyklx == members::cardkind::Count)
        throw UserError(QStringLiteral("计次卡不能退货！"));
    const bool toCard = r.way == RefundWay::Card;
    if (toCard && member->hyklx != members::cardkind::StoredValue)
        throw UserError(QStringLiteral("“%1”不能退款到储值卡，请选择现金退款！").arg(member->hyklx));

    // The number may differ from the one shown. From here on the bill, its lines and the points
    // log use the new one, while the pending lines still lie under the old key.
    const QString number = RecheckDocumentNumber(db, series::Bill, r.xfid);
    const QString moment = momentText(now);

    ReturnBill bill;
    const BookedLines booked = BookBillLines(
        db, BookedBill{number, member->hykh, moment, PendingKey(number, computerName)}, lines, LineSign::Return);
    bill.points = booked.points;
    bill.due = booked.amount;
    bill.quantity = booked.quantity;

    // A typed null for whichever of xj and czk is not used, so the header shows the way of the
    // refund and not a 0 in the other column.
    const QVariant nullMoney(QMetaType(QMetaType::LongLong));
    QSqlQuery header =
        prepareQuery(db, QStringLiteral("insert into xfxx (xfid,hykh,xfje,ysje,sdjf,xfrq,czy,bz,jf_bl,xj,czk) "
                                        "values (?,?,?,?,?,?,?,?,?,?,?)"));
    int i = 0;
    // The values must follow the column list above one by one. For 50 due and 45 refunded in cash,
    // xfje is -45, ysje -50, xj -45 and czk null.
    for (const QVariant &v :
         {QVariant(number), QVariant(member->hykh), (-*refund).toDb(), (-bill.due).toDb(), (-bill.points).toDb(),
          QVariant(moment), QVariant(czy), QVariant(CutToColumn(r.remark.trimmed(), QStringLiteral("bz"))),
          QVariant(CutToColumn(r.standard.trimmed(), QStringLiteral("jf_bl"))), toCard ? nullMoney : (-*refund).toDb(),
          toCard ? (-*refund).toDb() : nullMoney})
        header.bindValue(i++, v);
    InsertDocumentRow(header, number);

    // The changes are relative, so the database applies them to its current figures. With 50
    // points and 45 refunded to the card, hyjf falls by 50, ljxf by 45 and knye_cs rises by 45; in
    // cash the balance gets 0 added. The total falls by the refund, not by the amount due.
    runQuery(db,
             QStringLiteral("update hyxx set hyjf=hyjf-?, xfcs=xfcs+1, ljxf=ljxf-?, knye_cs=knye_cs+? where hykh=?"),
             {bill.points.toDb(), refund->toDb(), (toCard ? *refund : Currency()).toDb(), member->hykh});

    // A return that takes no points leaves no row in the points log.
    if (bill.points > Currency())
        members::AppendPointsLog(
            db, now, members::PointsDecrease, -bill.points, member->hykh,
            QStringLiteral("会员退货，消费单号：%1，减少【%2】个积分").arg(number, bill.points.toShortest()), czy);

    // The old key is meant here, since the lines were read under it; a key built from the new
    // number could miss them.
    runQuery(db, QStringLiteral("delete from tempxfsp where xfid_bak=?"), {key});

    // Read before the commit but on the same connection, so the figures already contain the update
    // above.
    const std::optional<members::MemberRecord> after = members::LoadMember(db, member->hykh);
    bill.xfid = number;
    bill.refund = *refund;
    bill.toCard = toCard;
    if (after) {
        bill.member.knye_cs = after->knye_cs;
        bill.member.hyjf = after->hyjf;
        bill.member.ljxf = after->ljxf;
        bill.member.xfcs = after->xfcs;
        bill.member.hykjb = after->hykjb;
    }
    // The commit comes last, so a statement that throws anywhere above leaves no half-booked
    // return.
    t.commit();
    return bill;
}

} // namespace zv::counter
