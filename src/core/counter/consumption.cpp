/*
 * Turns the pending lines of a counter sale into a saved bill and supplies the checks and receipt
 * texts around it. ReadSaleFigures gathers the due and the balance, and CheckDirectSave or
 * CheckCheckoutSave turns them into refusals, notices and questions without writing anything.
 * SaveConsumption then reads lines and member again inside one transaction and books stock,
 * header, points, level and reward. SplitPayment decides the card and cash parts for the direct
 * check and for both ways of saving. The ConsumptionReceipt filled at the end of a save feeds the
 * text receipt and the template texts.
 */
#include "core/counter/consumption.h"

#include "core/counter/billlines.h"
#include "core/members/memberrecord.h"
#include "core/points/offers.h"
#include "core/util/capitals.h"
#include "core/util/clock.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

namespace zv::counter
{
namespace
{

using members::cardkind::StoredValue;

Refusal<> refusal(const QString &text, const QString &caption, RefusalIcon icon)
{
    return Refusal<>{text, caption, icon};
}

bool checkout(Payment p)
{
    return p != Payment::Direct;
}

// A part that took no share in the payment is stored as NULL, which keeps it apart from a part
// written as 0.
QVariant moneyOrNull(bool written, Currency value)
{
    return written ? value.toDb() : QVariant(QMetaType(QMetaType::LongLong));
}

// The member's figures as they stand in the middle of a save, read back after the updates so that
// level and reward are judged on stored values.
struct MemberRow {
    Currency knye_cs;
    Currency hyjf;
    Currency ljxf;
    qint64 xfcs = 0;
    Currency ljxftoxj;
    QString hykjb;
    QString czjcyhms;
    bool zdsj = false;
};

MemberRow readMember(const QSqlDatabase &db, const QString &hykh)
{
    QSqlQuery q = runQuery(
        db, QStringLiteral("select knye_cs,hyjf,ljxf,xfcs,ljxftoxj,hykjb,czjcyhms,zdsj from hyxx where hykh=?"),
        {hykh});
    if (!q.next())
        throw UserError(QStringLiteral("会员资料库中没有该会员资料，不能消费！"));
    MemberRow m;
    m.knye_cs = Currency::fromDb(q.value(0));
    m.hyjf = Currency::fromDb(q.value(1));
    m.ljxf = Currency::fromDb(q.value(2));
    m.xfcs = q.value(3).toLongLong();
    m.ljxftoxj = Currency::fromDb(q.value(4));
    m.hykjb = q.value(5).toString();
    m.czjcyhms = q.value(6).toString();
    m.zdsj = q.value(7).toLongLong() != 0;
    return m;
}

// The spend-to-cash reward of a kind-1 offer: whole thresholds spent since
// the last reward each credit the offer's amount. An offer of threshold 0
// gives none.
Currency applyReward(const QSqlDatabase &db, const QString &hykh, const MemberRow &m)
{
    // The offer is found by the name kept in the member's czjcyhms; a name without an offer, or an
    // offer of another kind, gives no reward.
    const std::optional<points::Offer> offer = points::LoadOfferNamed(db, m.czjcyhms);
    if (!offer || offer->yhzl_type != static_cast<int>(points::OfferKind::SpendToCash))
        return {};
    if (offer->ljxf <= Currency() || m.ljxftoxj <= Currency())
        return {};
    // Whole division drops the started threshold: with a threshold of 100, an amount of 10 and 250
    // spent, n is 2 and the reward 20.
    const qint64 n = m.ljxftoxj.raw() / offer->ljxf.raw();
    if (n <= 0)
        return {};
    const Currency reward = offer->yhje_cs * n;
    // The balance rises and the spend counter falls in one statement. Just the rewarded thresholds
    // are taken off, so in the example 50 stays and counts towards the next reward.
    runQuery(db, QStringLiteral("update hyxx set knye_cs=knye_cs+?, ljxftoxj=ljxftoxj-? where hykh=?"),
             {reward.toDb(), (offer->ljxf * n).toDb(), hykh});
    return reward;
}

QString fixed2(Currency c)
{
    return c.toFixed2();
}

// An amount the card pays out of its whole balance, as the balance label
// reads when it holds that amount; otherwise in the fallback form.
QString asBalanceLabel(const ConsumptionSale &sale, Currency amount, const QString &fallback)
{
    const QString label = sale.balanceText.trimmed();
    // Compared by value, not by text: a label "50.00" is returned as it reads for an amount of 50.
    // An empty label, or one that is no amount, gives the fallback.
    return !label.isEmpty() && Currency::parse(label) == amount ? label : fallback;
}

} // namespace

// The ranges include their lower end and exclude the upper one, so points equal to sjjf2 belong to
// the next range. Where ranges overlap the lowest id wins; points outside all of them give no
// level.
std::optional<QString> LevelForPoints(const QSqlDatabase &db, Currency points)
{
    // Looked up at each sale or use at the counter: kept prepared on the connection.
    QSqlQuery &q = runKept(db, QStringLiteral("select hyjb from hyjb where sjjf1<=? and ?<sjjf2 order by id limit 1"),
                           {points.toDb(), points.toDb()});
    std::optional<QString> level;
    if (q.next())
        level = q.value(0).toString();
    // The kept query outlives this call, so its result is released here, after the value has been
    // copied out.
    q.finish();
    return level;
}

// The balance stays 0 for a member who is not found or whose card is not a stored-value card, and
// the due is 0 when there are no pending lines.
SaleFigures ReadSaleFigures(const QSqlDatabase &db, const QString &key, const QString &hykh)
{
    SaleFigures f;
    QSqlQuery q =
        runQuery(db, QStringLiteral("select count(*), coalesce(sum(hjje),0) from tempxfsp where xfid_bak=?"), {key});
    if (q.next()) {
        f.lines = q.value(0).toLongLong();
        f.due = Currency::fromDb(q.value(1));
    }
    QSqlQuery m = runQuery(db, QStringLiteral("select hyklx,knye_cs from hyxx where hykh=?"), {hykh});
    if (m.next() && m.value(0).toString() == StoredValue)
        f.balance = Currency::fromDb(m.value(1));
    return f;
}

// Both the checkout check and the checkout save take their due from here, so the amount confirmed
// and the amount booked are rounded alike.
Currency CheckoutDue(Currency exactDue)
{
    return exactDue.roundedToCents();
}

// Splits paid, which at checkout is the due and not the money handed over. With 80 to pay and a
// balance of 50, the card gives 50, cash 30, and cardShort is set; with a balance of 100 the card
// gives all 80 and cash stays unwritten.
PaymentSplit SplitPayment(Payment payment, bool storedValueCard, Currency paid, Currency due, Currency balance)
{
    PaymentSplit s;
    s.amount = paid;
    s.due = due;
    // A card pays from what it holds: never more than the balance, never
    // less than nothing (a negative balance is not topped up by a sale).
    const Currency available = qMax(balance, Currency());
    // An empty card at CheckoutCard becomes a plain cash payment. A direct save has no such
    // exception: 80 on an empty stored-value card is split into card 0 and cash 80, both written,
    // with cardShort set.
    const bool byCard = storedValueCard && payment != Payment::CheckoutCash &&
                        !(payment == Payment::CheckoutCard && available.isZero());
    if (!byCard) {
        s.cash = paid;
        s.cashWritten = true;
        return s;
    }
    if (paid <= available) {
        s.card = paid;
        s.cardWritten = true;
        return s;
    }
    s.card = available;
    s.cash = paid - available;
    s.cardWritten = true;
    s.cashWritten = true;
    s.cardShort = true;
    return s;
}

// A refusal ends the check at once. Otherwise the questions are gathered in the order they are to
// be asked, and the final confirmation is always among them as the last. An empty paid box counts
// as 0.
SaleCheck CheckDirectSave(const ConsumptionSale &sale, const QString &hyxm, const QString &hyklx,
                          const SaleFigures &figures)
{
    SaleCheck out;
    if (figures.lines == 0) {
        out.refusal = refusal(QStringLiteral("还没有选择销售明细商品！"), texts::CaptionHint, RefusalIcon::Information);
        return out;
    }
    const std::optional<Currency> paid = MoneyBox(sale.paid, EmptyBox::Zero);
    if (!paid) {
        out.refusal = refusal(texts::NotMoney, texts::CaptionHint, RefusalIcon::Error);
        return out;
    }
    // The form proposes the due to the cent (10.125 as 10.13): neither that
    // amount nor the exact due typed out asks; the bill keeps its exact due.
    const Currency cents = CheckoutDue(figures.due);
    // Both bounds must be passed before a question is asked. For a due of 10.125, 10.14 asks as
    // too much and 10.12 as too little, while 10.125 and 10.13 pass.
    if (*paid > cents && *paid > figures.due)
        out.questions << SaleQuestion{QStringLiteral("本次消费实收金额大于应收金额，是否继续？"), texts::CaptionRemind,
                                      true};
    else if (*paid < cents && *paid < figures.due)
        out.questions << SaleQuestion{QStringLiteral("本次消费实收金额小于应收金额，是否继续？"), texts::CaptionRemind,
                                      true};
    // This is the split SaveConsumption makes for a direct sale, there on sale.balanceShown. The
    // parts named in the question match the booked ones as long as that equals figures.balance.
    const PaymentSplit split = SplitPayment(Payment::Direct, hyklx == StoredValue, *paid, figures.due, figures.balance);
    if (split.cardShort)
        out.questions << SaleQuestion{
            QStringLiteral("卡内金额不足，从储值卡中支付：%1元，另支付现金：%2元，是否确认？")
                .arg(asBalanceLabel(sale, split.card, split.card.toShortest()), split.cash.toShortest()),
            texts::CaptionHint, false};
    out.questions << SaleQuestion{QStringLiteral("会员“%1”消费单号：%2，应收：%3元，实收：%4元，是否确认？")
                                      .arg(hyxm, sale.xfid, figures.due.toShortest(), sale.paid.trimmed()),
                                  texts::CaptionHint, false};
    return out;
}

// Unlike the direct check, an empty box is refused, and so is paying too little. A notice does not
// end the check: the confirmation is filled in either way.
CheckoutCheck CheckCheckoutSave(const ConsumptionSale &sale, const QString &hyxm, const QString &hyklx,
                                const SaleFigures &figures)
{
    CheckoutCheck out;
    const QString t = sale.paid.trimmed();
    if (t.isEmpty()) {
        out.refusal = refusal(QStringLiteral("请输入实收金额！"), texts::CaptionRemind, RefusalIcon::Information);
        return out;
    }
    // The box takes any money value; one below 0 is below the due.
    const std::optional<Currency> tendered = Currency::parse(t);
    if (!tendered) {
        out.refusal = refusal(texts::NotValid, texts::CaptionHint, RefusalIcon::Error);
        return out;
    }
    const Currency due = CheckoutDue(figures.due);
    if (*tendered < due) {
        out.refusal = refusal(QStringLiteral("实收金额不能小于应收金额！"), texts::CaptionHint, RefusalIcon::Warning);
        return out;
    }
    if (sale.payment == Payment::CheckoutCard && hyklx == StoredValue) {
        // Covers a negative balance too, which SplitPayment treats as 0, so notice and split agree
        // that all is paid in cash.
        if (figures.balance <= Currency()) {
            out.notice = refusal(QStringLiteral("该会员卡余额为零，请会员用现金支付！"), texts::CaptionRemind,
                                 RefusalIcon::Warning);
            out.switchToCash = true;
        } else if (figures.balance < due) {
            // With a due of 80 and a balance of 50 the notice names 50 from the card and 30 in
            // cash; the change plays no part in it.
            out.notice = refusal(QStringLiteral("会员卡余额不足，现从充值卡中支付：%1元，另支付现金：%2元！")
                                     .arg(asBalanceLabel(sale, figures.balance, figures.balance.toShortest()),
                                          (due - figures.balance).toShortest()),
                                 texts::CaptionRemind, RefusalIcon::Warning);
        }
    }
    out.confirmation = QStringLiteral("会员“%1”消费单号：%2，应收%3元，\n\n实收%4元，找零%5元，是否确认？")
                           .arg(hyxm, sale.xfid, due.toFixed2(), t, (*tendered - due).toFixed2());
    return out;
}

// Every write lies between opening the transaction and the commit at the end, so a throw on the
// way leaves before the commit. The order matters: the member's totals are raised before level and
// reward are worked out, and the closing figures are read after both.
ConsumptionBill SaveConsumption(const QSqlDatabase &db, const ConsumptionSale &sale, const QString &czy,
                                const QString &computerName)
{
    const std::optional<Currency> entered = MoneyBox(sale.paid, EmptyBox::Zero);
    if (!entered)
        throw UserError(checkout(sale.payment) ? texts::NotValid : texts::NotMoney);
    // The pending rows lie under the number the window held. This key is kept to read and later
    // delete them, even if the bill is saved under another number.
    const QString key = PendingKey(sale.xfid, computerName);

    Transaction t(db);
    const QList<PendingLine> lines = PendingLines(db, key);
    if (lines.isEmpty())
        throw UserError(QStringLiteral("还没有选择销售明细商品！"));
    const std::optional<members::MemberRecord> member = members::LoadMember(db, sale.hykh);
    if (!member)
        throw UserError(QStringLiteral("会员资料库中没有该会员资料，不能消费！"));
    // One reading of the clock dates the bill, every line and the points row:
    // a save that runs across a second or midnight stays one moment.
    const QDateTime savedAt = Clock::now();
    const CurrentMember shown = CurrentMemberFrom(*member);
    // The member is checked again at the very moment that will date the bill, since the card may
    // have changed after the window loaded it.
    if (std::optional<Refusal<>> r = CounterMemberRefusal(shown, savedAt))
        throw UserError(r->text);
    if (member->hyklx == members::cardkind::Count)
        throw UserError(QStringLiteral("计次卡不能用此窗口消费！"));
    const bool storedValue = member->hyklx == StoredValue;

    Currency due;
    // The due comes from the lines just read, not from a figure handed in by the window.
    for (const PendingLine &l : lines)
        due += l.hjje;

    PaymentSplit split;
    Currency tendered;
    if (checkout(sale.payment)) {
        const Currency due2 = CheckoutDue(due);
        tendered = *entered;
        if (tendered < due2)
            throw UserError(QStringLiteral("实收金额不能小于应收金额！"));
        // The due is passed as the amount paid, so change is never booked: 100 handed over for 80
        // saves 80, and the 20 shows on the receipt alone.
        split = SplitPayment(sale.payment, storedValue, due2, due2, sale.balanceShown);
    } else {
        // A direct sale books the amount as entered, which may differ from the due; both go into
        // the header.
        split = SplitPayment(Payment::Direct, storedValue, *entered, due, sale.balanceShown);
    }

    // The payment was split on the balance the cashier confirmed; a card that
    // holds less now (spent meanwhile elsewhere) cannot pay that part.
    if (split.card > Currency() && member->knye_cs < sale.balanceShown)
        throw UserError(QStringLiteral("会员卡内余额已变为%1元，与确认时的%2元不符，本次消费未保存，请重新收费！")
                            .arg(member->knye_cs.toShortest(), sale.balanceShown.toShortest()));

    // From here on the bill, its lines and the points row use this number, not sale.xfid.
    const QString number = RecheckDocumentNumber(db, series::Bill, sale.xfid);
    const QString moment = momentText(savedAt);
    const QString remark = CutToColumn(sale.remark.trimmed(), QStringLiteral("bz"));
    const QString standard = CutToColumn(sale.standard.trimmed(), QStringLiteral("jf_bl"));

    const BookedLines booked = BookBillLines(
        db, BookedBill{number, member->hykh, moment, PendingKey(number, computerName)}, lines, LineSign::Sale);
    const Currency points = booked.points;
    const qint64 quantity = booked.quantity;

    QSqlQuery header =
        prepareQuery(db, QStringLiteral("insert into xfxx (xfid,hykh,xfje,ysje,sdjf,xfrq,czy,bz,jf_bl,xj,czk) "
                                        "values (?,?,?,?,?,?,?,?,?,?,?)"));
    int i = 0;
    // The values must follow the column list above one for one; the last two are cash (xj) and
    // card (czk).
    for (const QVariant &v : {QVariant(number), QVariant(member->hykh), split.amount.toDb(), split.due.toDb(),
                              points.toDb(), QVariant(moment), QVariant(czy), QVariant(remark), QVariant(standard),
                              moneyOrNull(split.cashWritten, split.cash), moneyOrNull(split.cardWritten, split.card)})
        header.bindValue(i++, v);
    InsertDocumentRow(header, number);

    // The figures are changed relative to the stored row, not written back from the member read
    // earlier. The spend counter ljxftoxj must be raised here, before applyReward looks at it.
    runQuery(db,
             QStringLiteral("update hyxx set knye_cs=knye_cs-?, hyjf=hyjf+?, xfcs=xfcs+1, ljxf=ljxf+?, "
                            "ljxftoxj=ljxftoxj+? where hykh=?"),
             {split.card.toDb(), points.toDb(), split.amount.toDb(), split.amount.toDb(), member->hykh});

    // A sale that earns no points leaves no row in the points log.
    if (points > Currency())
        members::AppendPointsLog(
            db, savedAt, members::PointsIncrease, points, member->hykh,
            QStringLiteral("会员消费，消费单号：%1，增加【%2】个积分").arg(number, points.toShortest()), czy);

    ConsumptionBill bill;
    // Read after the update, so the points and the spend of this very sale count for level and
    // reward.
    MemberRow now = readMember(db, member->hykh);
    // The level follows the points just for members with zdsj set. When no range fits, the level
    // stays as it is.
    if (now.zdsj) {
        const std::optional<QString> level = LevelForPoints(db, now.hyjf);
        if (level && *level != now.hykjb) {
            runQuery(db, QStringLiteral("update hyxx set hykjb=? where hykh=?"), {*level, member->hykh});
            bill.member.levelChanged = true;
        }
    }
    bill.reward = applyReward(db, member->hykh, now);

    // Removed in the same transaction that books them, so saved lines do not stay pending and get
    // sold a second time.
    runQuery(db, QStringLiteral("delete from tempxfsp where xfid_bak=?"), {key});

    // A second reading, because the level and the reward may have changed the row since the first.
    now = readMember(db, member->hykh);
    bill.xfid = number;
    bill.split = split;
    bill.points = points;
    bill.quantity = quantity;
    bill.member.knye_cs = now.knye_cs;
    bill.member.hyjf = now.hyjf;
    bill.member.ljxf = now.ljxf;
    bill.member.xfcs = now.xfcs;
    bill.member.hykjb = now.hykjb;

    // The receipt mixes two moments: figures from member date from before the sale, those from now
    // include it together with any reward.
    ConsumptionReceipt &r = bill.receipt;
    r.xfid = number;
    r.hykh = member->hykh;
    r.hyxm = member->hyxm;
    r.hyklx = member->hyklx;
    r.discount = sale.discount;
    // A checkout receipt shows the level the member came with, a direct one the level after this
    // sale.
    r.hykjb = checkout(sale.payment) ? member->hykjb : now.hykjb;
    r.ljxfBefore = member->ljxf;
    r.xfcsBefore = member->xfcs;
    // One field serves both uses: the balance for a stored-value card, the points for other cards.
    r.balanceOrPointsBefore = storedValue ? member->knye_cs : member->hyjf;
    r.balanceOrPointsText = asBalanceLabel(sale, r.balanceOrPointsBefore, r.balanceOrPointsBefore.toShortest());
    r.payment = sale.payment;
    r.paidText = sale.paid.trimmed();
    r.cardText = asBalanceLabel(sale, split.card, fixed2(split.card));
    r.split = split;
    r.tendered = tendered;
    r.change = checkout(sale.payment) ? tendered - split.due : Currency();
    r.points = points;
    r.quantity = quantity;
    r.pointsAfter = now.hyjf;
    r.balanceAfter = now.knye_cs;
    r.remark = remark;
    r.czy = czy;
    r.moment = moment;
    r.lines = lines;

    // Printing happens before the commit, so an exception from it also keeps the sale from being
    // saved. With printtype 0 the text is printed here; otherwise showPreview leaves the template
    // to the caller.
    if (sale.printReceipt) {
        const BaseSet settings = ReadBaseSet(db);
        if (settings.printtype == 0) {
            PrintReceiptText(db, ConsumptionReceiptContent(r));
            bill.receiptPrinted = true;
            bill.openDrawer = settings.ismoneybox;
        } else {
            bill.showPreview = true;
        }
    }
    t.commit();
    return bill;
}

ReceiptContent ConsumptionReceiptContent(const ConsumptionReceipt &r)
{
    ReceiptContent c;
    c.head << QStringLiteral("消费单号：") + r.xfid << QStringLiteral("会员卡号：") + r.hykh
           << QStringLiteral("会员姓名：") + r.hyxm;
    c.withGoods = true;
    for (const PendingLine &l : r.lines)
        c.goods << ReceiptGoodsLine{l.spid, l.spmc, l.sl, l.dj, l.zhdj, l.hjje};
    c.totalQuantity = r.quantity;
    c.amountDue = r.split.due;
    const bool co = checkout(r.payment);
    // Checkout shows the money handed over, followed by the change; a direct sale shows the amount
    // booked.
    c.payment << QStringLiteral("实收款：") + fixed2(co ? r.tendered : r.split.amount);
    if (co)
        c.payment << QStringLiteral("找零款：") + fixed2(r.change);
    // The test is whether the part was written, not whether it is above 0, so a card part of 0 on
    // a short card still gets its line.
    if (r.split.cardWritten)
        c.payment << QStringLiteral("充值卡支付：") + fixed2(r.split.card);
    if (r.split.cashWritten)
        c.payment << QStringLiteral("现金支付：") + fixed2(r.split.cash);
    // Points and balance here are those after the sale, so a reward credited by it is already in
    // the balance.
    c.payment << QStringLiteral("本次积分：") + r.points.toShortest()
              << QStringLiteral("累计积分：") + r.pointsAfter.toShortest()
              << QStringLiteral("卡内余额：") + r.balanceAfter.toShortest();
    c.closing << ReceiptSeparator << QStringLiteral("收银员：") + r.czy << QStringLiteral("时  间：") + r.moment
              << ReceiptSeparator;
    return c;
}

// The template shows total spend, visits and balance or points from before the sale, where the
// text receipt shows later figures. The two ways of paying fill different sets of names, so a
// template has to match the payment it is used for.
QList<QPair<QString, QString>> ConsumptionTemplateTexts(const ConsumptionReceipt &r, const QString &gs_name)
{
    const bool co = checkout(r.payment);
    const QString zero = QStringLiteral("0.00");
    QList<QPair<QString, QString>> t;
    const auto put = [&t](const char *name, const QString &value) { t.append({QString::fromLatin1(name), value}); };
    put("Meo_Name", gs_name);
    put("Meo_xfdh", r.xfid);
    put("Meo_hykh", r.hykh);
    put("Meo_hyname", r.hyxm);
    put("Meo_hyklx", r.hyklx);
    put("Meo_hyzk", r.discount.toShortest());
    put("Meo_hykjb", r.hykjb);
    put("Meo_jforye", r.hyklx == StoredValue ? QStringLiteral("卡内余额：") : QStringLiteral("会员积分："));
    put("Meo_ye_cs", r.balanceOrPointsText);
    put("Meo_ljxf", fixed2(r.ljxfBefore));
    put("Meo_xfcs", QString::number(r.xfcsBefore));
    put("Meo_yingshou", fixed2(r.split.due));
    if (co) {
        put("Meo_shishou", fixed2(r.tendered));
        put("Meo_zhaoling", fixed2(r.change));
        put("Meo_czy", r.czy);
        put("Meo_xjzf", r.split.cashWritten ? fixed2(r.split.cash) : zero);
        put("Meo_czkzf", r.split.cardWritten ? fixed2(r.split.card) : zero);
        // The capitals spell the due, not the money handed over.
        put("Meo_Hj", QStringLiteral("本次消费(大写)：") + AmountInCapitals(r.split.due));
    } else {
        put("Meo_shishou", fixed2(r.split.amount));
        // The part paid in full shows the amount as the cashier typed it.
        const bool card = r.split.cardWritten;
        // For "80" typed: without a card, cash reads "80" and card "0.00"; with the card covering
        // it, the reverse. If the card holds 50, cash reads "30.00" and the card part uses
        // cardText.
        put("Meo_xj", !card ? r.paidText : (r.split.cardShort ? fixed2(r.split.cash) : zero));
        put("Meo_czk", !card ? zero : (r.split.cardShort ? r.cardText : r.paidText));
        put("Meo_czy", r.czy);
        put("Meo_xfrq", r.moment);
        const Currency paid = r.split.amount;
        // The capitals are given for the amount without its sign, so -80 is spelled like 80.
        put("Meo_Hj", QStringLiteral("实收金额(大写)：") + AmountInCapitals(paid < Currency() ? -paid : paid));
    }
    put("Meo_Bz", r.remark);
    return t;
}

} // namespace zv::counter
