/*
 * Random shop work for the crash test, written as functions over an OpContext. A function picks
 * its subject from what the database holds, returns Skipped when nothing suits, works out the rows
 * and line marks the work should leave, announces them, and only then calls the core function
 * under test. That order matters: the announcement has to be on disk before the commit, or a kill
 * could leave rows that no journal entry explains. Entering lines and saving them are separate
 * operations, linked by pending rows in the database, so a kill can fall between them.
 * operations() is the table of them all, and seedShop() lays down the rows they rely on.
 */
#include "registry.h"

#include "core/app/backup.h"
#include "core/app/maintenance.h"
#include "core/counter/billedit.h"
#include "core/counter/consumption.h"
#include "core/counter/countcarduse.h"
#include "core/counter/memberreturn.h"
#include "core/counter/saleline.h"
#include "core/goods/goodsrecord.h"
#include "core/goods/purchasemanage.h"
#include "core/goods/purchasereceipt.h"
#include "core/goods/purchasereturn.h"
#include "core/goods/scratchpick.h"
#include "core/goods/supplierpay.h"
#include "core/members/cardchange.h"
#include "core/members/cardstatus.h"
#include "core/members/cardtransfer.h"
#include "core/members/memberdeletion.h"
#include "core/members/memberrecord.h"
#include "core/members/membersave.h"
#include "core/members/memberzeroing.h"
#include "core/points/gifts.h"
#include "core/points/offers.h"
#include "core/points/recharge.h"
#include "core/points/redemption.h"
#include "core/points/standards.h"
#include "core/reports/incomeexpense.h"
#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/errors.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"

#include <QDir>
#include <QSqlQuery>

namespace zv::crash
{

namespace
{

using members::cardkind::Count;
using members::cardkind::Discount;
using members::cardkind::StoredValue;

// One password for all the cards: addMember() stores it, and changeCard() and reportLoss() hand
// the same text back. Changing it on one side only would turn those operations into refusals.
const QString Password = QStringLiteral("1");
// Has to name the hyjb row that seedShop() inserts, since addMember() puts this text in every new
// member's form.
const QString Level = QStringLiteral("普通会员");
const QString RechargeRemark = QStringLiteral("r");
// seedShop() inserts one row per name, and saveReceipt() and saveReturn() pick from the same list,
// so a document's supplier is one that was seeded.
const QStringList Suppliers = {QStringLiteral("甲供货商"), QStringLiteral("乙供货商"), QStringLiteral("丙供货商")};

// The first column of every row of a statement.
QStringList column(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values = {})
{
    // No row gives an empty list. Callers that pick from it test the picked text for emptiness and
    // skip the operation.
    QSqlQuery q = runQuery(db, sql, values);
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

// A money text with up to two decimals between low and high yuan.
QString moneyText(OpContext &c, int low, int high)
{
    // Drawn in whole cents, then scaled by 100, because a raw Currency counts 10000 to the yuan.
    // With low 1 and high 300 the draw lies between 100 and 30000; 1234 cents become raw 123400,
    // which is 12.34 yuan.
    const int cents = c.between(low * 100, high * 100);
    return Currency::fromRaw(qint64(cents) * 100).toShortest();
}

Intent stamps(std::initializer_list<std::pair<const char *, int>> list)
{
    // Tables with a count of 0 are left out, so a caller can write a condition in place as 1 or 0.
    // For instance rzinfo 1 with szjl 0 gives an intent that names rzinfo alone.
    Intent i;
    for (const auto &[table, n] : list)
        if (n > 0)
            i.stamps.insert(QString::fromLatin1(table), n);
    return i;
}

QString tag(const OpContext &c, int n)
{
    // The operation's id keeps marks of different operations apart, and n the lines within one:
    // operation 57's second line is T57_1. The text must stay free of spaces and commas, since the
    // journal separates its fields with the one and its tags with the other.
    return QStringLiteral("T%1_%2").arg(c.id).arg(n);
}

// A member card of this test: "K<id>", and "K<id>-<id>" after each change of card.
QStringList memberCards(const QSqlDatabase &db, const QString &condition = QString())
{
    // The condition is pasted into the SQL unbound, so pass only literal text written in this
    // file. It may name any column of hyxx, also from inside a subquery, as deleteMember() does.
    // The order by id makes a pick depend only on the rows present and the number drawn.
    return column(db, QStringLiteral("select hykh from hyxx where hykh like 'K%' %1 order by id")
                          .arg(condition.isEmpty() ? QString() : QStringLiteral("and ") + condition));
}

// ---- members ----------------------------------------------------------------

Outcome addMember(OpContext &c)
{
    // The card number is built from the operation's id, so two additions never ask for the same
    // card. The K in front is what memberCards() and recharge() look for.
    members::MemberForm f;
    f.hykh = QStringLiteral("K%1").arg(c.id);
    f.hyxm = QStringLiteral("会员%1").arg(c.id);
    f.hyzt = members::cardstatus::Usable;
    // StoredValue is listed twice, filling two of the four places, because transfers, card
    // payments and card refunds all need such cards.
    f.hyklx = c.pickOne({Discount, StoredValue, StoredValue, Count});
    f.hykjb = Level;
    f.hyjf = c.chance(30) ? QStringLiteral("0") : QString::number(c.between(1, 400));
    f.bkrq = Clock::today();
    // A Discount card keeps no balance and no password here, so those fields stay unset and
    // opening stays at zero. changeCard() follows the same split when it decides whether to send
    // passwords.
    const bool holdsValue = f.hyklx != Discount;
    Currency opening;
    if (holdsValue) {
        f.hypass = f.surepass = Password;
        f.knye_cs = c.chance(30) ? QStringLiteral("0") : moneyText(c, 1, 300);
        opening = *Currency::parse(f.knye_cs);
        // recharge() joins this text to the offer's name, so a member can be recharged only under
        // an offer that has a row in czjcset. A Count card is given the package offer; the other
        // cards get one of three texts.
        f.czjcyhms =
            f.hyklx == Count
                ? QStringLiteral("十次卡")
                : c.pickOne({QStringLiteral("不优惠"), QStringLiteral("存百送十"), QStringLiteral("消费返现")});
    }
    // The ledger check reads the opening balance back from here: it has no row of its own.
    f.bz = QStringLiteral("期初%1").arg(opening.raw());
    f.fee = c.chance(40) ? QStringLiteral("0") : moneyText(c, 1, 20);
    // The expected rows follow the drawn values: opening points above zero add a hyjfinfo row and
    // a fee above zero adds a szjl row. With 0 points and a fee of 5, the intent is one rzinfo and
    // one szjl row.
    const bool points = *Currency::parse(f.hyjf) > Currency();
    const bool fee = *Currency::parse(f.fee) > Currency();
    c.announce(stamps({{"rzinfo", 1}, {"hyjfinfo", points ? 1 : 0}, {"szjl", fee ? 1 : 0}}));
    // A refusal is an ordinary outcome and not an error. The intent is already announced by then,
    // so the result returned here decides whether its rows are to be found.
    const auto r = members::SaveMember(c.db, members::MemberEditMode::Add, QString(), f, c.czy, c.folder, {});
    return r.saved() ? Outcome::Committed : Outcome::Refused;
}

Outcome changeCard(OpContext &c)
{
    // Cards of any kind and status are picked, so the save is also tried on cards that are not
    // usable.
    const QString card = c.pickOne(memberCards(c.db));
    if (card.isEmpty())
        return Outcome::Skipped;
    const auto m = members::LoadCardMember(c.db, card);
    members::CardChangeInput in;
    in.oldCard = card;
    in.shownStatus = m->hyzt;
    // Only the part before the first dash is carried over, so the number does not grow with each
    // change: K12 becomes K12-40, and a later change makes it K12-57. The stable K12 is how
    // deleteMember() finds bills booked on the member's earlier cards.
    in.newCard = card.section(QLatin1Char('-'), 0, 0) + QStringLiteral("-%1").arg(c.id);
    in.fee = c.chance(30) ? QStringLiteral("0") : moneyText(c, 1, 10);
    if (m->hyklx != Discount)
        in.oldPassword = in.newPassword = in.confirmPassword = Password;
    // The szjl row is announced for a fee of 0 as well, unlike in addMember(), where a zero fee
    // announces none.
    c.announce(stamps({{"rzinfo", 1}, {"szjl", 1}}));
    return members::SaveCardChange(c.db, c.folder, in, c.czy).saved() ? Outcome::Committed : Outcome::Refused;
}

Outcome transfer(OpContext &c)
{
    // A payer must be usable and hold at least 10000 raw, that is 1.00, so there is something to
    // move. Receivers are taken in any status, which leaves it to the save to accept or refuse
    // them.
    const QStringList payers = memberCards(c.db, QStringLiteral("hyklx='储值卡' and hyzt='可用' and knye_cs>=10000"));
    const QStringList receivers = memberCards(c.db, QStringLiteral("hyklx='储值卡'"));
    const QString payer = c.pickOne(payers);
    QString receiver = c.pickOne(receivers);
    if (payer.isEmpty() || receiver.isEmpty() || payer == receiver)
        return Outcome::Skipped;
    const auto m = members::LoadCardMember(c.db, payer);
    members::TransferInput in;
    in.payerCard = payer;
    in.receiverCard = receiver;
    in.limit = m->knye_cs;
    // Raw divided by 100 gives cents, so the amount never exceeds the balance: raw 1234500 is
    // 123.45, and between 1 and 12345 cents are drawn. The cap of 1000000 cents keeps the value
    // within an int for between().
    const qint64 cents = qMax<qint64>(1, m->knye_cs.raw() / 100);
    in.amount = Currency::fromRaw(qint64(c.between(1, int(qMin<qint64>(cents, 1000000)))) * 100).toShortest();
    // One transfer is expected to leave two chongzhi rows but a single rzinfo row.
    c.announce(stamps({{"rzinfo", 1}, {"chongzhi", 2}}));
    return members::SaveTransfer(c.db, in, c.czy).saved() ? Outcome::Committed : Outcome::Refused;
}

Outcome setStatus(OpContext &c)
{
    const QString card = c.pickOne(memberCards(c.db));
    if (card.isEmpty())
        return Outcome::Skipped;
    // Drawn from the choices the core itself offers, so a status added there is exercised here
    // without a change to this function.
    const QString selection = c.pickOne(members::StatusChoices());
    c.announce(stamps({{"rzinfo", 1}}));
    return members::SetMemberStatus(c.db, card, selection, c.czy).saved() ? Outcome::Committed : Outcome::Refused;
}

Outcome reportLoss(OpContext &c)
{
    const QString card = c.pickOne(memberCards(c.db));
    if (card.isEmpty())
        return Outcome::Skipped;
    const auto m = members::LoadCardMember(c.db, card);
    // The mode follows the status just read: a lost card has its report cancelled, any other card
    // is reported lost. Repeated runs therefore move a card in both directions.
    const auto mode =
        m->hyzt == members::cardstatus::Lost ? members::ReportLossMode::Cancel : members::ReportLossMode::Report;
    c.announce(stamps({{"rzinfo", 1}}));
    return members::ChangeLossState(c.db, mode, card, Password, c.czy).saved() ? Outcome::Committed : Outcome::Refused;
}

Outcome deleteMember(OpContext &c)
{
    // Keep a few members to work with.
    if (memberCards(c.db).size() < 6)
        return Outcome::Skipped;
    // The deletion takes the member's bills with it while the goods stay sold:
    // the stock checks could not count those sales again, so members who
    // bought anything (under any of their cards) are kept.
    const QStringList cards =
        memberCards(c.db, QStringLiteral("not exists (select 1 from xfxx x where x.hykh=hyxx.hykh or "
                                         "x.hykh=substr(hyxx.hykh, 1, instr(hyxx.hykh||'-', '-')-1) or "
                                         "x.hykh like substr(hyxx.hykh, 1, instr(hyxx.hykh||'-', '-')-1)||'-%')"));
    // The query cuts a card back to its first number. A dash is appended before instr() looks for
    // one, so K12 and K12-40 both yield K12; a bill on K12, or on any card starting with K12-,
    // then keeps the member out of the list.
    if (cards.isEmpty())
        return Outcome::Skipped;
    c.announce(stamps({{"rzinfo", 1}}));
    // The call hands back no result to test, so the operation counts as committed as soon as it
    // returns.
    members::DeleteMemberCascade(c.db, c.pickOne(cards), c.czy, c.folder);
    return Outcome::Committed;
}

Outcome zeroPoints(OpContext &c)
{
    // Only members with points above zero qualify, so there is a counter to zero and the announced
    // hyjfinfo row is due.
    const QString card = c.pickOne(memberCards(c.db, QStringLiteral("hyjf>0")));
    if (card.isEmpty())
        return Outcome::Skipped;
    c.announce(stamps({{"rzinfo", 1}, {"hyjfinfo", 1}}));
    members::ZeroMemberCounter(c.db, members::MemberCounter::Points, card, c.czy);
    return Outcome::Committed;
}

// ---- stored value and points ------------------------------------------------------

Outcome recharge(OpContext &c, points::OfferKind kind)
{
    // The member's offer text is matched against the offer table and narrowed to the wanted kind,
    // so the three recharge operations work on separate groups of members. Discount cards and
    // cards that are not usable are left out.
    const QString card = c.pickOne(
        column(c.db,
               QStringLiteral("select h.hykh from hyxx h join czjcset o on o.yhmc=h.czjcyhms where h.hykh like 'K%' "
                              "and h.hyklx<>'折扣卡' and h.hyzt='可用' and o.yhzl_type=? order by h.id"),
               {static_cast<int>(kind)}));
    if (card.isEmpty())
        return Outcome::Skipped;
    points::RechargeInput in;
    in.hykh = card;
    // The range starts at 0, so an amount of nothing is drawn now and then and the save is asked
    // to judge it.
    in.amount = moneyText(c, 0, 500);
    in.standard = c.chance(30) ? points::NoPointsWord : c.pickOne({QStringLiteral("1"), QStringLiteral("10")});
    in.remark = RechargeRemark;
    // The expected points come from the same core functions that define the standards, so the rule
    // is not repeated here. When the text does not parse to a rate, or the points come to zero, no
    // hyjfinfo row is announced.
    const auto rate = points::ParsePointsStandard(in.standard, points::NoPointsWord);
    const bool earns = rate && points::PointsForAmount(*Currency::parse(in.amount), *rate) > Currency();
    c.announce(stamps({{"rzinfo", 1}, {"chongzhi", 1}, {"hyjfinfo", earns ? 1 : 0}}));
    return points::SaveRecharge(c.db, in, c.czy).saved() ? Outcome::Committed : Outcome::Refused;
}

// Picks gifts for a member through the gift picker and copies them into a new batch.
Outcome copyGifts(OpContext &c)
{
    // 10000 raw is one whole point; a member with less is passed over.
    const QString card = c.pickOne(memberCards(c.db, QStringLiteral("hyjf>=10000 and hyzt='可用'")));
    if (card.isEmpty())
        return Outcome::Skipped;
    const auto m = members::LoadCardMember(c.db, card);
    const Currency memberPoints =
        Currency::fromDb(scalar(c.db, QStringLiteral("select hyjf from hyxx where hykh=?"), {card}));
    const QString batch = points::NewRedemptionBatch(c.db, Clock::now(), c.computer);
    // The picked lines are shared with the receipt and return operations, which clear them in the
    // same way. Lines left by an operation that was killed or skipped would otherwise mix with
    // this one's, carrying marks the intent does not name.
    goods::ClearPickedLines(c.db);
    Intent intent;
    const QStringList gifts = column(c.db, QStringLiteral("select spid from dhsp order by ID"));
    for (int n = 0, lines = c.between(1, 3); n < lines; ++n) {
        // A gift the picker refuses is passed over, as is one whose line is not saved below. Marks
        // can therefore have gaps: if only the third try succeeds, the intent holds just the mark
        // ending in _2.
        const points::GiftChoice choice = points::ChooseGift(c.db, c.pickOne(gifts), batch, memberPoints);
        if (choice.refusal)
            continue;
        points::GiftLineDraft draft = choice.draft;
        draft.sptm = tag(c, n);
        if (points::AddChosenGift(c.db, draft, QString::number(c.between(1, 2))).saved())
            intent.tags << draft.sptm;
    }
    // Leaving here writes no journal entry, although the picker was used. What gets announced is
    // the copying into the batch, not the picking before it.
    if (intent.tags.isEmpty())
        return Outcome::Skipped;
    c.announce(intent);
    // The number of lines copied decides the outcome; zero counts as a refusal.
    return points::CopyChosenGifts(c.db, batch, m->hykh) > 0 ? Outcome::Committed : Outcome::Refused;
}

Outcome redeem(OpContext &c)
{
    // An empty or null jfid marks lines that are copied but not yet redeemed. The batch is read
    // together with its card because the save needs both, and distinct folds the lines of one
    // batch into a single entry.
    QSqlQuery q = runQuery(c.db, QStringLiteral("select distinct jfid_bak, hykh from jifen where coalesce(jfid, '')='' "
                                                "order by 1"));
    QList<std::pair<QString, QString>> batches;
    while (q.next())
        batches.append({q.value(0).toString(), q.value(1).toString()});
    if (batches.isEmpty())
        return Outcome::Skipped;
    const auto [batch, card] = batches.at(c.below(batches.size()));
    c.announce(stamps({{"rzinfo", 1}, {"hyjfinfo", 1}}));
    return points::SaveRedemption(c.db, batch, card, c.czy).saved() ? Outcome::Committed : Outcome::Refused;
}

// A batch the member cannot pay for is given up, as the window's deletion does.
Outcome discardBatch(OpContext &c)
{
    // Any waiting batch can be picked, whether or not its member could pay for it. Giving up at
    // only 30 in 100 leaves most batches for redeem().
    const QString batch = c.pickOne(
        column(c.db, QStringLiteral("select distinct jfid_bak from jifen where coalesce(jfid, '')='' order by 1")));
    if (batch.isEmpty() || !c.chance(30))
        return Outcome::Skipped;
    // An empty intent is still announced: the journal then shows "-" for both stamps and tags, and
    // the operation's start stays on record.
    c.announce({});
    points::DeletePendingBatch(c.db, batch);
    return Outcome::Committed;
}

// ---- the counter --------------------------------------------------------------

// The pending key of the bill this workstation is entering, empty when none is.
QString pendingBill(OpContext &c)
{
    // A pending key is the document number followed by the till's name, so the till is matched at
    // the end of the key. Callers cut that name off again to get the bill number.
    return scalar(c.db, QStringLiteral("select xfid_bak from tempxfsp where xfid_bak like '%'||? order by id limit 1"),
                  {c.computer})
        .toString();
}

// Shared by line entry, bill saving and repointing. The returns draw from lists of their own,
// which start with NoPointsDeductedWord instead.
const QStringList SaleStandards = {counter::NoPointsWord, QStringLiteral("1"), QStringLiteral("10")};

// Lines of a new bill, entered one by one as the cashier does; each carries its
// mark in the line memo. A kill between them leaves a bill still being entered.
Outcome pickSaleLines(OpContext &c)
{
    // One bill at a time per till: while lines are waiting, nothing new is entered until
    // saveSale() has taken them.
    if (!pendingBill(c).isEmpty())
        return Outcome::Skipped;
    const QStringList goods = column(c.db, QStringLiteral("select spid from sprkinfo where rksl>0 order by id"));
    if (goods.isEmpty())
        return Outcome::Skipped;
    const QString key = PendingKey(NextDocumentNumber(c.db, series::Bill, Clock::today()), c.computer);
    const QString standard = c.pickOne(SaleStandards);
    const Currency zk = c.chance(50) ? Currency::fromInt(1) : *Currency::parse(QStringLiteral("0.95"));
    // Nothing is promised here because the lines are written one by one, and a kill may leave any
    // number of them. Their marks are named later, when saveSale() announces the whole bill.
    c.announce({});
    for (int n = 0, lines = c.between(1, 3); n < lines; ++n) {
        const counter::AddLineResult r =
            counter::AddPickedLine(c.db, key, c.pickOne(goods), c.between(1, 4), zk, standard);
        // The mark is set by a second statement after the line exists, so a kill between the two
        // leaves a line without it. saveSale() allows for that by counting such a line but not
        // listing a mark for it.
        if (r.added())
            runQuery(c.db, QStringLiteral("update tempxfsp set mxbz=? where id=?"), {tag(c, n), r.id});
    }
    return Outcome::Committed;
}

// The bill being entered saved for a member, by the form's own save or through the checkout dialog.
Outcome saveSale(OpContext &c, bool checkout)
{
    // Works on whatever pickSaleLines() left, possibly in an earlier run of the program, since the
    // pending lines live in the database and not in memory.
    const QString key = pendingBill(c);
    if (key.isEmpty())
        return Outcome::Skipped;
    const QString card = c.pickOne(memberCards(c.db, QStringLiteral("hyklx<>'计次卡' and hyzt='可用'")));
    if (card.isEmpty())
        return Outcome::Skipped;
    const auto m = members::LoadCardMember(c.db, card);
    const counter::SaleFigures figures = counter::ReadSaleFigures(c.db, key, card);
    counter::ConsumptionSale sale;
    // Removes the till's name from the end of the key: a key of 15 characters with a till name of
    // 3 gives the first 12 as the bill number.
    sale.xfid = key.left(key.size() - c.computer.size());
    sale.hykh = card;
    sale.standard = c.pickOne(SaleStandards);
    sale.remark = QStringLiteral("销售");
    sale.balanceShown = figures.balance;
    sale.discount = Currency::fromInt(1);
    if (checkout) {
        // Only a stored-value card can pay from its balance, and does so in about 60 of 100 cases;
        // everything else is cash. In the other branch the payment keeps its default.
        sale.payment =
            m->hyklx == StoredValue && c.chance(60) ? counter::Payment::CheckoutCard : counter::Payment::CheckoutCash;
        // The checkout amount starts from CheckoutDue(), not from the plain total, and up to 50
        // yuan may be added to it. Through this path the member never pays less than is due; the
        // direct save below may.
        const Currency due = counter::CheckoutDue(figures.due);
        sale.paid = (due + (c.chance(50) ? Currency() : *Currency::parse(moneyText(c, 0, 50)))).toShortest();
    } else {
        // The amount received as typed: the bill's total, or more or less than it.
        sale.paid = c.chance(60) ? figures.due.toShortest() : moneyText(c, 0, 300);
    }
    Intent intent;
    QSqlQuery q = runQuery(c.db, QStringLiteral("select mxbz, sdjf from tempxfsp where xfid_bak=? order by id"), {key});
    Currency points;
    int lines = 0;
    while (q.next()) {
        // Only memos starting with T become tags, but every line counts towards the xfsp rows.
        // Three lines of which one has no mark give two tags and xfsp 3.
        if (q.value(0).toString().startsWith(QLatin1Char('T')))
            intent.tags << q.value(0).toString();
        points += Currency::fromDb(q.value(1));
        ++lines;
    }
    // Only the stamps are taken over, so the tags gathered above survive. A hyjfinfo row is
    // expected when the lines' points add up to more than zero.
    intent.stamps = stamps({{"xfxx", 1}, {"xfsp", lines}, {"hyjfinfo", points > Currency() ? 1 : 0}}).stamps;
    c.announce(intent);
    counter::SaveConsumption(c.db, sale, c.czy, c.computer);
    return Outcome::Committed;
}

// Member returns are entered at a second till, so that a return being entered
// and a sale being entered never share a pending key.
QString returnTill(const OpContext &c)
{
    // With a till named PC, returns are keyed under PCR. A key ending in PCR does not end in PC,
    // nor the reverse, so pendingBill() finds each kind under its own till only.
    return c.computer + QStringLiteral("R");
}

// Goods a member brings back, entered one by one at the member's discount.
Outcome pickReturnLines(OpContext &c)
{
    // The copy serves only to carry the other till name into pendingBill() and the key. Random
    // draws and the announcement stay with c.
    OpContext till = c;
    till.computer = returnTill(c);
    if (!pendingBill(till).isEmpty())
        return Outcome::Skipped;
    // Unlike a sale, a return does not ask for stock above zero: goods that are sold out can still
    // come back.
    const QStringList goods = column(c.db, QStringLiteral("select spid from sprkinfo order by id"));
    if (goods.isEmpty())
        return Outcome::Skipped;
    const QString key = PendingKey(NextDocumentNumber(c.db, series::Bill, Clock::today()), till.computer);
    const QString standard = c.pickOne({counter::NoPointsDeductedWord, QStringLiteral("1"), QStringLiteral("10")});
    c.announce({});
    for (int n = 0, lines = c.between(1, 3); n < lines; ++n) {
        const counter::AddLineResult r =
            counter::AddPickedReturnLine(c.db, key, c.pickOne(goods), Currency::fromInt(1), standard);
        // Same two steps as for a sale: the line first, its mark after. saveMemberReturn() copes
        // with a line that missed the second step.
        if (r.added())
            runQuery(c.db, QStringLiteral("update tempxfsp set mxbz=? where id=?"), {tag(c, n), r.id});
    }
    return Outcome::Committed;
}

// The return being entered saved for a member, the refund in cash or onto the stored-value card.
Outcome saveMemberReturn(OpContext &c)
{
    OpContext till = c;
    till.computer = returnTill(c);
    const QString key = pendingBill(till);
    if (key.isEmpty())
        return Outcome::Skipped;
    const QString card = c.pickOne(memberCards(c.db, QStringLiteral("hyklx<>'计次卡' and hyzt='可用'")));
    if (card.isEmpty())
        return Outcome::Skipped;
    const auto m = members::LoadCardMember(c.db, card);
    counter::MemberReturn r;
    // The length must be that of the return till's name, one longer than c.computer; cutting by
    // the shorter one would leave a stray character on the bill number.
    r.xfid = key.left(key.size() - till.computer.size());
    r.hykh = card;
    r.hyxm = m->hyxm;
    r.way = m->hyklx == StoredValue && c.chance(50) ? counter::RefundWay::Card : counter::RefundWay::Cash;
    r.standard = c.pickOne({counter::NoPointsDeductedWord, QStringLiteral("1"), QStringLiteral("10")});
    r.remark = QStringLiteral("退货");
    Intent intent;
    QSqlQuery q =
        runQuery(c.db, QStringLiteral("select mxbz, sdjf, hjje from tempxfsp where xfid_bak=? order by id"), {key});
    Currency points, due;
    int lines = 0;
    while (q.next()) {
        if (q.value(0).toString().startsWith(QLatin1Char('T')))
            intent.tags << q.value(0).toString();
        points += Currency::fromDb(q.value(1));
        due += Currency::fromDb(q.value(2));
        ++lines;
    }
    // In about 60 of 100 cases the refund equals the sum of the lines' hjje; otherwise it is drawn
    // freely from 0 to 200 yuan, so refunds above and below the sum occur too.
    r.refund = c.chance(60) ? due.toShortest() : moneyText(c, 0, 200);
    intent.stamps = stamps({{"xfxx", 1}, {"xfsp", lines}, {"hyjfinfo", points > Currency() ? 1 : 0}}).stamps;
    c.announce(intent);
    // The save gets the return till's name, the one the lines were entered under.
    counter::SaveMemberReturn(c.db, r, c.czy, till.computer, Clock::now());
    return Outcome::Committed;
}

Outcome useCountCard(OpContext &c)
{
    // The balance of a Count card is a number of uses, kept at 10000 raw per use, so this asks for
    // at least one use left.
    const QString card =
        c.pickOne(memberCards(c.db, QStringLiteral("hyklx='计次卡' and hyzt='可用' and knye_cs>=10000")));
    if (card.isEmpty())
        return Outcome::Skipped;
    const auto m = members::LoadCardMember(c.db, card);
    counter::CountCardUse use;
    use.xfid = NextDocumentNumber(c.db, series::Bill, Clock::today());
    use.hykh = card;
    use.hyxm = m->hyxm;
    // Whole division drops a part use: raw 123400 leaves 12 uses. At most 3 are taken at once and
    // never more than are left.
    const qint64 left = m->knye_cs.raw() / 10000;
    const qint64 n = c.between(1, int(qMin<qint64>(left, 3)));
    use.uses = QString::number(n);
    use.pointsPerUse = c.pickOne({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("5")});
    use.remark = QStringLiteral("计次");
    // The points are uses times points per use: 3 uses at 5 give 15 and a hyjfinfo row, while any
    // number at 0 gives none. No xfsp row is expected, as a count card use has no goods lines.
    c.announce(stamps({{"xfxx", 1}, {"hyjfinfo", n * use.pointsPerUse.toLongLong() > 0 ? 1 : 0}}));
    counter::SaveCountCardUse(c.db, use, c.czy, Clock::now());
    return Outcome::Committed;
}

// A saved sale or return of a member who still holds the card it was booked on.
QString savedBill(OpContext &c)
{
    // A bill booked on K12 drops out once the member holds K12-40, because hyxx then has no K12
    // row. The result is empty when no bill is left.
    return c.pickOne(column(c.db, QStringLiteral("select xfid from xfxx where ysje is not null and hykh in "
                                                 "(select hykh from hyxx) order by id")));
}

Outcome repointBill(OpContext &c)
{
    const QString xfid = savedBill(c);
    if (xfid.isEmpty())
        return Outcome::Skipped;
    counter::BillRepoint edit;
    edit.xfid = xfid;
    edit.standard = c.pickOne(SaleStandards);
    edit.cashier = c.czy;
    edit.remark = QStringLiteral("改积分");
    // The new total is added up line by line with the core's LinePoints() and compared with the
    // points on the bill. Only a difference makes a hyjfinfo row due: a bill already at 12 points
    // that comes to 12 again announces none.
    Currency after;
    for (const counter::SavedBillLine &l : counter::LoadSavedBillLines(c.db, xfid))
        after += counter::LinePoints(l.hjje, edit.standard);
    // Has to be read before RepointBill() runs, and the bill is known to exist because savedBill()
    // has just found it.
    const Currency before = counter::LoadSavedBill(c.db, xfid)->sdjf;
    c.announce(stamps({{"hyjfinfo", after == before ? 0 : 1}}));
    counter::RepointBill(c.db, edit, c.czy);
    return Outcome::Committed;
}

Outcome deleteBill(OpContext &c)
{
    const QString xfid = savedBill(c);
    // Half of the draws are given up so that bills remain for repointBill().
    if (xfid.isEmpty() || !c.chance(50))
        return Outcome::Skipped;
    c.announce(stamps({{"hyjfinfo", 1}}));
    counter::DeleteBill(c.db, xfid, c.czy);
    return Outcome::Committed;
}

// ---- income and expense ---------------------------------------------------------

const QStringList IncomeItems = {QStringLiteral("杂项收入"), QStringLiteral("房租")};

Outcome bookIncomeExpense(OpContext &c)
{
    reports::EntryInput in;
    in.item = c.pickOne(IncomeItems);
    // Looked up from the item instead of being fixed here; seedShop() makes the first item income
    // and the second expense, so both kinds get booked.
    in.kind = reports::IncomeItemKind(c.db, in.item);
    in.amount = c.chance(10) ? QStringLiteral("0") : moneyText(c, 0, 800);
    in.remark = QStringLiteral("收支");
    c.announce(stamps({{"szjl", 1}, {"rzinfo", 1}}));
    return reports::BookIncomeExpense(c.db, in, c.czy).booked() ? Outcome::Committed : Outcome::Refused;
}

// ---- goods and purchases -------------------------------------------------------

Outcome saveGoods(OpContext &c)
{
    const QStringList existing = column(c.db, QStringLiteral("select bh from kcxx order by ID"));
    goods::GoodsForm f;
    goods::GoodsEditMode mode = goods::GoodsEditMode::Add;
    QString key;
    // Goods are added until some exist; after that about half of the runs change an existing
    // record. A change starts from the loaded form, so everything but the three prices goes back
    // as it was.
    if (!existing.isEmpty() && c.chance(50)) {
        key = c.pickOne(existing);
        f = goods::LoadGoodsForm(c.db, key);
        mode = goods::GoodsEditMode::Modify;
    } else {
        f.bh = QStringLiteral("G%1").arg(c.id);
        f.spmc = QStringLiteral("商品%1").arg(c.id);
        f.sptm = QStringLiteral("69%1").arg(c.id);
        f.spgg = QStringLiteral("箱");
        f.dw = QStringLiteral("个");
        f.kcsx = QStringLiteral("1000");
        f.kcxx = QStringLiteral("0");
    }
    // jj and zdsj are at most 50 yuan and sj at least 50, so the sj drawn is never below either of
    // the others.
    f.jj = moneyText(c, 1, 50);
    f.sj = moneyText(c, 50, 90);
    f.zdsj = moneyText(c, 1, 50);
    c.announce(stamps({{"rzinfo", 1}}));
    goods::SaveGoods(c.db, mode, key, f, c.czy);
    return Outcome::Committed;
}

// Names the table and columns in which one kind of document keeps its lines, so that
// pendingDocument() serves both. The names go straight into the SQL text and must stay literals.
struct LineTable {
    const char *table, *number, *key, *date;
};
constexpr LineTable ReceiptLines{"rkinfo", "rkid", "rkid_bak", "rkrq"};
constexpr LineTable ReturnLines{"thinfo", "thid", "thid_bak", "thrq"};

// The number of the document whose lines wait under this workstation, empty when none does.
QString pendingDocument(OpContext &c, const LineTable &t)
{
    // A line is pending when its key is its own number followed by this till's name and its date
    // is still empty. The date test matters because the number alone would not tell a waiting
    // document from a saved one. Unlike pendingBill(), this returns the bare number.
    return scalar(
               c.db,
               QStringLiteral("select %1 from %2 where %3=%1||? and coalesce(%4, '')='' order by 1 limit 1")
                   .arg(QLatin1String(t.number), QLatin1String(t.table), QLatin1String(t.key), QLatin1String(t.date)),
               {c.computer})
        .toString();
}

Outcome copyReceiptLines(OpContext &c)
{
    // Only one receipt may wait per till; saveReceipt() has to take it before the next is started.
    if (!pendingDocument(c, ReceiptLines).isEmpty())
        return Outcome::Skipped;
    QSqlQuery q = runQuery(c.db, QStringLiteral("select bh, spmc, spgg, dw from kcxx order by ID"));
    QList<goods::LineGoods> all;
    while (q.next())
        all.append(
            {q.value(0).toString(), q.value(1).toString(), QString(), q.value(2).toString(), q.value(3).toString()});
    if (all.isEmpty())
        return Outcome::Skipped;
    const QString number = NextDocumentNumber(c.db, series::Receipt, Clock::today());
    goods::ClearPickedLines(c.db);
    Intent intent;
    for (int n = 0, lines = c.between(1, 3); n < lines; ++n) {
        // The same goods may be drawn twice for one receipt; the marks still tell the lines apart.
        goods::LineGoods g = all.at(c.below(all.size()));
        g.sptm = tag(c, n);
        const Currency price = *Currency::parse(moneyText(c, 1, 40));
        const qint64 sl = c.between(1, 20);
        // The last two figures must agree with the first two: at a factor of 1 the final price
        // equals the price, and the line total is price times quantity, for instance 12.50 times 4
        // is 50.00.
        goods::AddPickedLine(c.db, g, {price, sl, Currency::fromInt(1), price, price * sl});
        intent.tags << g.sptm;
    }
    c.announce(intent);
    goods::CopyPickedLines(c.db, goods::PickedLineTarget::Receipt, number, c.computer);
    return Outcome::Committed;
}

Outcome copyReturnLines(OpContext &c)
{
    if (!pendingDocument(c, ReturnLines).isEmpty())
        return Outcome::Skipped;
    QSqlQuery q = runQuery(c.db, QStringLiteral("select k.bh, k.spmc, k.spgg, k.dw from kcxx k join sprkinfo s on "
                                                "s.spid=k.bh where s.rksl>0 order by k.ID"));
    QList<goods::LineGoods> all;
    while (q.next())
        all.append(
            {q.value(0).toString(), q.value(1).toString(), QString(), q.value(2).toString(), q.value(3).toString()});
    if (all.isEmpty())
        return Outcome::Skipped;
    const QString number = NextDocumentNumber(c.db, series::Return, Clock::today());
    // Built in the same form as the keys of the lines to come, so that ReturnableQuantity() is
    // asked on behalf of this very document.
    const QString key = PendingKey(number, c.computer);
    goods::ClearPickedLines(c.db);
    Intent intent;
    for (int n = 0, lines = c.between(1, 2); n < lines; ++n) {
        goods::LineGoods g = all.at(c.below(all.size()));
        const qint64 returnable = goods::ReturnableQuantity(c.db, g.spid, key);
        if (returnable <= 0)
            continue;
        g.sptm = tag(c, n);
        const Currency price = *Currency::parse(moneyText(c, 1, 40));
        // The quantity stays between 1 and the smaller of 5 and what can still go back: with 3
        // returnable, 1 to 3 are drawn. The check above guarantees at least 1.
        const qint64 sl = c.between(1, int(qMin<qint64>(returnable, 5)));
        goods::AddPickedReturnLine(c.db, g, {price, sl, Currency::fromInt(1), price, price * sl}, returnable);
        intent.tags << g.sptm;
    }
    // All drawn goods may have had nothing returnable; without a line there is no document to
    // copy, and nothing is announced.
    if (intent.tags.isEmpty())
        return Outcome::Skipped;
    c.announce(intent);
    goods::CopyPickedLines(c.db, goods::PickedLineTarget::Return, number, c.computer);
    return Outcome::Committed;
}

// Settled at once, on account, or in part through the payment dialog.
std::pair<QString, std::optional<Currency>> settlement(OpContext &c, Currency total)
{
    // The optional amount is set only for the payment dialog. It is a share of 0 to 99 percent
    // rounded down to whole cents, so it stays below any positive total: 123.45 is 12345 cents, 50
    // percent gives 6172, and the amount is 61.72.
    switch (c.below(3)) {
    case 0:
        return {goods::purchasetexts::AtOnce, std::nullopt};
    case 1:
        return {goods::purchasetexts::OnAccount, std::nullopt};
    default:
        return {goods::purchasetexts::OnAccount, Currency::fromRaw(total.raw() / 100 * c.below(100) / 100 * 100)};
    }
}

Outcome saveReceipt(OpContext &c)
{
    const QString number = pendingDocument(c, ReceiptLines);
    if (number.isEmpty())
        return Outcome::Skipped;
    goods::PurchaseReceipt r;
    r.rkid = number;
    r.rkrq = Clock::today();
    r.fkid = NextDocumentNumber(c.db, series::Payment, r.rkrq);
    r.ghs = c.pickOne(Suppliers);
    // The total is read from the waiting lines before the save, since a part payment is worked out
    // from it. The payment number above is drawn in any case, even when the receipt goes on
    // account.
    std::tie(r.fkfs, r.confirmedPaid) = settlement(c, goods::PendingReceiptTotal(c.db, number, c.computer));
    r.computerName = c.computer;
    c.announce(stamps({{"rzinfo", 1}}));
    return goods::SavePurchaseReceipt(c.db, r, c.czy).saved() ? Outcome::Committed : Outcome::Refused;
}

Outcome saveReturn(OpContext &c)
{
    const QString number = pendingDocument(c, ReturnLines);
    if (number.isEmpty())
        return Outcome::Skipped;
    goods::PurchaseReturn r;
    r.thid = number;
    r.thrq = Clock::today();
    r.tkid = NextDocumentNumber(c.db, series::Refund, r.thrq);
    r.ghs = c.pickOne(Suppliers);
    // Mirrors saveReceipt() with the refund in place of the payment: same settlement choices, but
    // the total comes from the pending return lines and the number from the Refund series.
    std::tie(r.tkfs, r.confirmedRefund) = settlement(c, goods::PendingReturnTotal(c.db, number, c.computer));
    r.computerName = c.computer;
    c.announce(stamps({{"rzinfo", 1}}));
    // Refused: stock taken back by a deleted receipt since the lines were picked.
    return goods::SavePurchaseReturn(c.db, r, c.czy).saved() ? Outcome::Committed : Outcome::Refused;
}

// Lines a return can no longer take are discarded, as the window's discard does.
Outcome discardReturn(OpContext &c)
{
    const QString number = pendingDocument(c, ReturnLines);
    // Giving up only every other time leaves saveReturn() a chance at the same lines.
    if (number.isEmpty() || !c.chance(50))
        return Outcome::Skipped;
    c.announce({});
    goods::DiscardPendingReturnLines(c.db, number, c.computer);
    return Outcome::Committed;
}

Outcome deleteDocument(OpContext &c, goods::StoredDocument kind)
{
    const bool receipt = kind == goods::StoredDocument::Receipt;
    // Any saved document may be picked, also one already paid in part or in full.
    const QString number = c.pickOne(column(c.db, receipt ? QStringLiteral("select rkid from rkd order by id")
                                                          : QStringLiteral("select thid from thd order by id")));
    if (number.isEmpty())
        return Outcome::Skipped;
    c.announce(stamps({{"rzinfo", 1}}));
    if (receipt)
        goods::DeletePurchaseReceipt(c.db, number, c.czy);
    else
        goods::DeletePurchaseReturn(c.db, number, c.czy);
    return Outcome::Committed;
}

Outcome settle(OpContext &c, goods::StoredDocument kind)
{
    const bool receipt = kind == goods::StoredDocument::Receipt;
    // Only documents with an amount still open are considered: wfje for a receipt, wtje for a
    // return.
    const QString number = c.pickOne(column(c.db, receipt ? QStringLiteral("select rkid from rkd where wfje>0")
                                                          : QStringLiteral("select thid from thd where wtje>0")));
    if (number.isEmpty())
        return Outcome::Skipped;
    const auto doc = goods::ReadDocumentAmounts(c.db, kind, number);
    goods::SupplierSettlement s;
    s.document = number;
    s.number = NextDocumentNumber(c.db, receipt ? series::Payment : series::Refund);
    // Either the whole open amount or a share of 0 to 99 percent in whole cents. With 50.00 open
    // and 30 percent drawn, the amount is 15.00. A share that comes to nothing is raised to 100
    // raw, which is 0.01.
    s.amount = c.chance(40) ? doc->open
                            : Currency::fromRaw(qMax<qint64>(100, doc->open.raw() / 100 * c.below(100) / 100 * 100));
    s.remark = QStringLiteral("结算");
    c.announce(stamps({{"rzinfo", 1}}));
    // The direction follows the document: for a receipt the shop pays the supplier, for a return
    // it receives the money.
    const goods::SupplierSettlementResult r =
        receipt ? goods::PaySupplier(c.db, s, c.czy) : goods::ReceiveRefund(c.db, s, c.czy);
    return r.saved() ? Outcome::Committed : Outcome::Refused;
}

Outcome backup(OpContext &c)
{
    ManualBackupRequest r;
    r.folder = c.folder + QStringLiteral("/backup/");
    // The backup window offers a folder that exists.
    QDir().mkpath(r.folder);
    r.czy = c.czy;
    c.announce(stamps({{"rzinfo", 1}}));
    MakeManualBackup(c.db, r);
    return Outcome::Committed;
}

} // namespace

// ---- data clearing ------------------------------------------------------------------

// Clears the saved redemption lines: every one (their sums then taken afresh
// beside the dropped triggers once there are a few), or a range that holds
// none. Nothing a ledger adds up goes: a redemption's points stay in the
// points history, and the lines no check needs back.
Outcome clearRedemptions(OpContext &c)
{
    DataClearRequest r;
    r.tick(ClearItem::PointsRedemption);
    // The day of the earliest moment an operation can have. The range before it ends one day
    // earlier and so touches no redemption; the other reaches from that day to today and covers
    // them all.
    const QDate first = momentOf(0).date();
    if (c.chance(20))
        r.setRange(ClearItem::PointsRedemption, first.addDays(-30), first.addDays(-1));
    else
        r.setRange(ClearItem::PointsRedemption, first, Clock::today());
    c.announce(stamps({{"rzinfo", 1}}));
    ClearSelectedData(c.db, r, c.czy);
    return Outcome::Committed;
}

const std::vector<Operation> &operations()
{
    using goods::StoredDocument;
    using points::OfferKind;
    // Built once and kept for the life of the program, so pointers into it stay valid. The names
    // are written to the journal, whose fields are split at spaces, so a name must not contain
    // one. The lambdas fix the extra argument where one function serves several entries.
    static const std::vector<Operation> list = {
        {"member.add", 5, addMember},
        {"member.cardchange", 2, changeCard},
        {"member.transfer", 3, transfer},
        {"member.status", 2, setStatus},
        {"member.loss", 2, reportLoss},
        {"member.delete", 1, deleteMember},
        {"member.zeropoints", 1, zeroPoints},
        {"recharge.deposit", 3, [](OpContext &c) { return recharge(c, OfferKind::Deposit); }},
        {"recharge.spendtocash", 2, [](OpContext &c) { return recharge(c, OfferKind::SpendToCash); }},
        {"recharge.count", 2, [](OpContext &c) { return recharge(c, OfferKind::CountPackage); }},
        {"gift.copy", 3, copyGifts},
        {"redemption.save", 3, redeem},
        {"redemption.discard", 1, discardBatch},
        {"goods.save", 2, saveGoods},
        {"receipt.copy", 3, copyReceiptLines},
        {"receipt.save", 4, saveReceipt},
        {"receipt.delete", 1, [](OpContext &c) { return deleteDocument(c, StoredDocument::Receipt); }},
        {"return.copy", 2, copyReturnLines},
        {"return.save", 3, saveReturn},
        {"return.discard", 2, discardReturn},
        {"return.delete", 1, [](OpContext &c) { return deleteDocument(c, StoredDocument::Return); }},
        {"supplier.pay", 2, [](OpContext &c) { return settle(c, StoredDocument::Receipt); }},
        {"supplier.refund", 2, [](OpContext &c) { return settle(c, StoredDocument::Return); }},
        {"backup", 1, backup},
        {"sale.pick", 4, pickSaleLines},
        {"sale.direct", 3, [](OpContext &c) { return saveSale(c, false); }},
        {"sale.checkout", 2, [](OpContext &c) { return saveSale(c, true); }},
        {"incomeexpense.book", 2, bookIncomeExpense},
        {"memberreturn.pick", 2, pickReturnLines},
        {"memberreturn.save", 2, saveMemberReturn},
        {"countcard.use", 3, useCountCard},
        {"bill.repoint", 2, repointBill},
        {"bill.delete", 2, deleteBill},
        {"data.clearredemptions", 1, clearRedemptions},
    };
    return list;
}

// Returns null for a name that is not in the table, so the result has to be tested before use.
const Operation *findOperation(const QString &name)
{
    for (const Operation &op : operations())
        if (name == QLatin1String(op.name))
            return &op;
    return nullptr;
}

void seedShop(OpContext &c)
{
    {
        // Has a block of its own so that this transaction is finished before the core calls below
        // start their work.
        Transaction t(c.db);
        // 9500 is a factor of 0.95, on the scale of 10000 to one that Currency uses for its raw
        // values.
        runQuery(c.db, QStringLiteral("insert into hyjb (hyjb, zk, sjjf1, sjjf2) values (?, 9500, 0, 0)"), {Level});
        for (const QString &s : Suppliers)
            runQuery(c.db,
                     QStringLiteral("insert into ghsxx (ghsmc, pyjm, lxr, dh, cz, yhzh, lxdz) values "
                                    "(?, '', '联系人', '8888', '', '6222', '')"),
                     {s});
        t.commit();
    }
    using points::OfferKind;
    // The offer names have to match the texts addMember() hands out letter for letter, because
    // recharge() finds its members by comparing the two. There is one offer of each kind, so all
    // three recharge operations can find work.
    points::AddOffer(c.db, {QStringLiteral("存百送十"), OfferKind::Deposit, QStringLiteral("110"), QString()});
    points::AddOffer(c.db,
                     {QStringLiteral("消费返现"), OfferKind::SpendToCash, QStringLiteral("100"), QStringLiteral("5")});
    points::AddOffer(c.db,
                     {QStringLiteral("十次卡"), OfferKind::CountPackage, QStringLiteral("90"), QStringLiteral("10")});
    // The positions count: item 0 is the income and item 1 the expense that bookIncomeExpense()
    // draws from.
    reports::AddIncomeItem(c.db, IncomeItems.at(0), reports::KindIncome);
    reports::AddIncomeItem(c.db, IncomeItems.at(1), reports::KindExpense);
    // Gifts L1 to L4 are what copyGifts() chooses from. The n * 10 gives them the values 10, 20,
    // 30 and 40.
    for (int n = 1; n <= 4; ++n)
        points::AddGift(c.db,
                        {QStringLiteral("L%1").arg(n), QStringLiteral("礼品%1").arg(n), QString(),
                         QStringLiteral("68%1").arg(n), QStringLiteral("1000000"), QString::number(n * 10), QString()});
}

} // namespace zv::crash
