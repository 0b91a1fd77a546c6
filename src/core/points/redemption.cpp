/*
 * Carries a redemption from picking gifts to the printed voucher. ChooseGift works out a draft,
 * AddChosenGift writes it to templssp, CopyChosenGifts moves the picks into jifen under the batch
 * mark, and SaveRedemption turns those pending lines into saved ones while lowering points and
 * stock. An empty or NULL jfid is what makes a line pending, and the sums, deletes and updates of
 * a batch filter on it. Refusals come back as values in the result, while a line that has vanished
 * throws UserError.
 */
#include "core/points/redemption.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/numbers.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/typedbox.h"

#include <QSqlQuery>
#include <limits>

namespace zv::points
{
namespace
{

using members::MemberRecord;

// A line is pending while it has no moment; rows written before jfid had a default may hold NULL.
const QString Pending = QStringLiteral("coalesce(jfid, '')=''");

// Both column lists must keep the same order, because lineOf reads by position: templssp's jhj and
// zje stand where jf and zjf do, and '' fills the place of the card. The trailing blank lets a
// where clause be appended directly.
const QString LineColumns = QStringLiteral("select ID, spid, spmc, sptm, jf, sl, zjf, hykh from jifen ");
const QString PickedColumns = QStringLiteral("select ID, spid, spmc, sptm, jhj, sl, zje, '' from templssp ");

RedemptionLine lineOf(const QSqlQuery &q)
{
    RedemptionLine l;
    l.id = q.value(0).toLongLong();
    l.spid = q.value(1).toString();
    l.spmc = q.value(2).toString();
    l.sptm = q.value(3).toString();
    l.jf = Currency::fromDb(q.value(4));
    l.sl = q.value(5).toLongLong();
    l.zjf = Currency::fromDb(q.value(6));
    l.hykh = q.value(7).toString();
    return l;
}

RedemptionLine readLine(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> binds)
{
    QSqlQuery q = runQuery(db, sql, binds);
    if (!q.next())
        throw UserError(redemptiontexts::LineGone);
    return lineOf(q);
}

GiftLineRefusal lineRefusal(const QString &text, RefusalIcon icon = RefusalIcon::Information,
                            const QString &caption = texts::CaptionHint, GiftLineField field = GiftLineField::Quantity)
{
    return GiftLineRefusal{text, caption, icon, field};
}

RedemptionRefusal saveRefusal(const QString &text, RefusalIcon icon, RedemptionField field = RedemptionField::None)
{
    return RedemptionRefusal{text, texts::CaptionHint, icon, field};
}

// The stock of a gift now; 0 when it no longer exists.
qint64 giftStock(const QSqlDatabase &db, const QString &spid)
{
    // A sum over no rows is NULL, which coalesce turns into the 0 for a missing gift.
    return scalar(db, QStringLiteral("select coalesce(sum(kcsl), 0) from dhsp where spid=?"), {spid}).toLongLong();
}

// An edit dialog's draft of a line already chosen: the line as it stands,
// the stock and points left still to be worked out.
GiftLineDraft draftOfLine(const RedemptionLine &l)
{
    GiftLineDraft d;
    d.id = l.id;
    d.spid = l.spid;
    d.spmc = l.spmc;
    d.sptm = l.sptm;
    // The draft holds whole points per unit, so the scaled value is divided back and a fraction
    // would be cut off.
    d.dhjf = l.jf.raw() / Currency::Scale;
    d.quantity = l.sl;
    d.oldPoints = l.zjf;
    return d;
}

// The quantity box: empty, no whole number in range, or the number.
struct Quantity {
    std::optional<GiftLineRefusal> refusal;
    qint64 value = 0;
};

Quantity parseQuantity(const QString &text)
{
    Quantity q;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        q.refusal = lineRefusal(QStringLiteral("商品兑换数量不能为空！"));
        return q;
    }
    bool ok = false;
    q.value = t.toLongLong(&ok);
    bool digits = true;
    // toLongLong alone would accept a sign, so "+5" converts to 5 but is refused here for its
    // plus. Only the digits 0 to 9 pass, up to 2147483647. A zero such as "0" or "00" gets its own
    // message below.
    for (const QChar c : t)
        digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!ok || !digits || q.value > std::numeric_limits<int>::max())
        q.refusal = lineRefusal(texts::NotValid, RefusalIcon::Error);
    else if (q.value == 0)
        q.refusal = lineRefusal(QStringLiteral("商品兑换数量不能为0！"));
    return q;
}

} // namespace

// ---------------------------------------------------------------- batch

QString NewRedemptionBatch(const QSqlDatabase &db, const QDateTime &moment, const QString &computerName)
{
    QSqlQuery used = prepareQuery(db, QStringLiteral("select 1 from jifen where jfid_bak=? limit 1"));
    // Tries the given moment first, then one second later each round: if the mark for 10:00:00 is
    // taken, 10:00:01 is tried next. The query does not ask whether a line is pending, so saved
    // lines, which keep their jfid_bak, block a mark too.
    for (qint64 s = 0;; ++s) {
        const QString mark = PendingKey(momentText(moment.addSecs(s)), computerName);
        used.bindValue(0, mark);
        execQuery(used);
        const bool taken = used.next();
        // Releases the result so that the prepared query can be bound and run again for the next
        // second.
        used.finish();
        if (!taken)
            return mark;
    }
}

// ---------------------------------------------------------------- member

std::optional<MemberRecord> FindRedemptionMember(const QSqlDatabase &db, const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // Only the card number is looked up here, by card or initials; the full record is then loaded
    // by that card. Initials shared by several members give the one with the lowest id.
    const QVariant card =
        scalar(db, QStringLiteral("select hykh from hyxx where hykh=? or pyjm=? order by id limit 1"), {t, t});
    if (!card.isValid())
        return std::nullopt;
    return members::LoadMember(db, card.toString());
}

bool RedemptionMemberExpired(const MemberRecord &m, const QDateTime &now)
{
    return members::MemberCardExpired(m.dqrq, now);
}

bool RedemptionMemberUsable(const MemberRecord &m)
{
    return m.hyzt == members::cardstatus::Usable;
}

qint64 SavedRedemptionCount(const QSqlDatabase &db, const QString &hykh)
{
    // CopyChosenGifts writes an empty czy and SaveRedemption fills it in, so a non-empty operator
    // tells saved lines from pending ones.
    return scalar(db, QStringLiteral("select count(*) from jifen where hykh=? and coalesce(czy, '')<>''"), {hykh})
        .toLongLong();
}

// ---------------------------------------------------------------- lines

criteria::SqlText PendingLinesStatement(const QString &batch)
{
    return {QStringLiteral("select * from jifen where jfid_bak=? and ") + Pending + QStringLiteral(" order by ID"),
            {batch}};
}

QList<RedemptionLine> PendingLines(const QSqlDatabase &db, const QString &batch)
{
    // Uses the same filter and order as PendingLinesStatement, so both give the same lines in the
    // same sequence. Keep the two in step.
    QSqlQuery q = runQuery(
        db, LineColumns + QStringLiteral("where jfid_bak=? and ") + Pending + QStringLiteral(" order by ID"), {batch});
    QList<RedemptionLine> out;
    while (q.next())
        out << lineOf(q);
    return out;
}

qint64 PendingLineCount(const QSqlDatabase &db, const QString &batch)
{
    return scalar(db, QStringLiteral("select count(*) from jifen where jfid_bak=? and ") + Pending, {batch})
        .toLongLong();
}

Currency BatchPoints(const QSqlDatabase &db, const QString &batch)
{
    return Currency::fromDb(
        scalar(db, QStringLiteral("select coalesce(sum(zjf), 0) from jifen where jfid_bak=? and ") + Pending, {batch}));
}

qint64 BatchQuantity(const QSqlDatabase &db, const QString &spid, const QString &batch)
{
    return scalar(db,
                  QStringLiteral("select coalesce(sum(sl), 0) from jifen where spid=? and jfid_bak=? and ") + Pending,
                  {spid, batch})
        .toLongLong();
}

Currency PickedGiftPoints(const QSqlDatabase &db)
{
    // The sums over templssp have no batch filter: every row in the scratch table counts as picked
    // for the current redemption.
    return Currency::fromDb(scalar(db, QStringLiteral("select coalesce(sum(zje), 0) from templssp")));
}

qint64 PickedGiftQuantity(const QSqlDatabase &db, const QString &spid)
{
    return scalar(db, QStringLiteral("select coalesce(sum(sl), 0) from templssp where spid=?"), {spid}).toLongLong();
}

RedemptionLine PendingLine(const QSqlDatabase &db, qint64 id)
{
    // Finds the line by ID alone, without testing batch or pending state. SaveGiftLineEdit
    // therefore repeats both conditions in its update.
    return readLine(db, LineColumns + QStringLiteral("where ID=?"), {id});
}

RedemptionLine PickedGift(const QSqlDatabase &db, qint64 id)
{
    return readLine(db, PickedColumns + QStringLiteral("where ID=?"), {id});
}

void DeletePendingLine(const QSqlDatabase &db, qint64 id, const QString &batch)
{
    // The batch and pending conditions make a saved line, or one of another batch, match nothing.
    // That case passes silently, as the affected rows are not looked at.
    runQuery(db, QStringLiteral("delete from jifen where ID=? and jfid_bak=? and ") + Pending, {id, batch});
}

int DeletePendingBatch(const QSqlDatabase &db, const QString &batch)
{
    return runQuery(db, QStringLiteral("delete from jifen where jfid_bak=? and ") + Pending, {batch}).numRowsAffected();
}

int CopyChosenGifts(const QSqlDatabase &db, const QString &batch, const QString &hykh)
{
    Transaction t(db);
    // The empty jfid makes the copies pending, and the batch mark ties them to this window. NULL
    // texts become empty strings on the way. The binds follow the question marks, card first and
    // batch second.
    const int copied =
        runQuery(db,
                 QStringLiteral("insert into jifen (jfid, hykh, spid, spmc, sptm, jf, sl, zjf, czy, jfid_bak) "
                                "select '', ?, coalesce(spid, ''), coalesce(spmc, ''), coalesce(sptm, ''), jhj, sl, "
                                "zje, '', ? from templssp order by ID"),
                 {hykh, batch})
            .numRowsAffected();
    // Emptying templssp in the same transaction as the insert keeps a pick from being counted
    // twice, once as picked and once as pending.
    runQuery(db, QStringLiteral("delete from templssp"));
    t.commit();
    return copied;
}

// ---------------------------------------------------------------- line dialogs

std::optional<Currency> LinePoints(qint64 quantity, qint64 dhjf)
{
    if (quantity < 0 || dhjf < 0)
        return std::nullopt;
    // The product is formed in 128 bits because quantity times price times scale could overflow
    // 64. It is narrowed only after the limit check below, so the order of the two matters. For
    // example, 3 units at 200 give 600 points.
    const __int128 raw = static_cast<__int128>(quantity) * dhjf * Currency::Scale;
    if (raw > MaxMoneyInput.raw() * 1000)
        return std::nullopt;
    return Currency::fromRaw(static_cast<qint64>(raw));
}

QString LinePointsText(const QString &quantityText, qint64 dhjf)
{
    const QString t = quantityText.trimmed();
    bool ok = false;
    const qint64 q = t.toLongLong(&ok);
    // Signed text shows no points, in line with parseQuantity, which refuses it. Empty text fails
    // the conversion and also gives an empty result.
    if (!ok || t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')))
        return QString();
    const std::optional<Currency> points = LinePoints(q, dhjf);
    return points ? points->toShortest() : QString();
}

GiftChoice ChooseGift(const QSqlDatabase &db, const QString &spid, const QString &batch, Currency memberPoints)
{
    GiftChoice c;
    QSqlQuery q = runQuery(
        db, QStringLiteral("select spid, spmc, sptm, kcsl, dhjf from dhsp where spid=? order by ID limit 1"), {spid});
    // A gift that is not in the catalogue gets the same refusal as one without stock.
    if (!q.next() || q.value(3).toLongLong() <= 0) {
        c.refusal = lineRefusal(QStringLiteral("该商品的库存数量为0，暂时不能兑换！"), RefusalIcon::Information,
                                texts::CaptionHint, GiftLineField::None);
        return c;
    }
    GiftLineDraft &d = c.draft;
    d.spid = q.value(0).toString();
    d.spmc = q.value(1).toString();
    d.sptm = q.value(2).toString();
    d.dhjf = q.value(4).toLongLong();
    // With 10 in stock, 2 picked and 3 already pending, 5 are left. The figure can drop to 0 or
    // below; the dialog still opens and AddChosenGift then refuses any quantity.
    d.available = q.value(3).toLongLong() - PickedGiftQuantity(db, d.spid) - BatchQuantity(db, d.spid, batch);
    d.remaining = memberPoints - PickedGiftPoints(db) - BatchPoints(db, batch);
    d.quantity = 1;
    d.oldPoints = Currency();
    return c;
}

GiftLineDraft EditPickedGiftDraft(const QSqlDatabase &db, qint64 id, const QString &batch, Currency memberPoints)
{
    const RedemptionLine l = PickedGift(db, id);
    GiftLineDraft d = draftOfLine(l);
    // Picked quantities of the gift, this line's included, are not taken off here.
    // SaveGiftLineEdit adds the other picks when it compares with this figure, so subtracting them
    // here would count them twice.
    d.available = giftStock(db, l.spid) - BatchQuantity(db, l.spid, batch);
    d.remaining = memberPoints - PickedGiftPoints(db) - BatchPoints(db, batch);
    return d;
}

GiftLineDraft EditPendingLineDraft(const QSqlDatabase &db, qint64 id, const QString &batch, Currency memberPoints)
{
    const RedemptionLine l = PendingLine(db, id);
    GiftLineDraft d = draftOfLine(l);
    // The mirror of EditPickedGiftDraft: the batch's own quantity stays out of the subtraction,
    // because SaveGiftLineEdit adds it up for a pending line.
    d.available = giftStock(db, l.spid) - PickedGiftQuantity(db, l.spid);
    // Points of gifts still in the picker are not deducted here, but SaveGiftLineEdit does include
    // them in its check.
    d.remaining = memberPoints - BatchPoints(db, batch);
    return d;
}

GiftLineResult AddChosenGift(const QSqlDatabase &db, const GiftLineDraft &draft, const QString &quantityText)
{
    GiftLineResult r;
    const Quantity q = parseQuantity(quantityText);
    // The assignment is intended: it hands the refusal on and tests in one step whether there is
    // one.
    if ((r.refusal = q.refusal))
        return r;
    if (q.value > draft.available) {
        r.refusal = lineRefusal(QStringLiteral("商品兑换数量不能大于库存数量！"));
        return r;
    }
    const std::optional<Currency> points = LinePoints(q.value, draft.dhjf);
    // Points beyond what LinePoints allows are treated like too few points. The comparison uses
    // the balance in the draft, so it is as recent as the ChooseGift call that filled it. Needing
    // exactly the remaining points is allowed.
    if (!points || draft.remaining < *points) {
        r.refusal = lineRefusal(QStringLiteral("会员积分不足，不能兑换该数量的商品！"), RefusalIcon::Warning,
                                texts::CaptionRemind, GiftLineField::None);
        return r;
    }
    r.id =
        runQuery(db, QStringLiteral("insert into templssp (spid, spmc, sptm, jhj, sl, zje) values (?, ?, ?, ?, ?, ?)"),
                 {draft.spid, draft.spmc, draft.sptm, Currency::fromInt(draft.dhjf).toDb(), q.value, points->toDb()})
            .lastInsertId()
            .toLongLong();
    return r;
}

GiftLineResult SaveGiftLineEdit(const QSqlDatabase &db, EditPendingGiftLine which, const GiftLineDraft &draft,
                                const QString &quantityText, const QString &batch, Currency memberPoints)
{
    GiftLineResult r;
    const Quantity q = parseQuantity(quantityText);
    if ((r.refusal = q.refusal))
        return r;
    if (q.value > draft.available) {
        r.refusal = lineRefusal(QStringLiteral("商品兑换数量不能大于库存数量！"));
        return r;
    }
    const bool pending = which == EditPendingGiftLine::Yes;
    Transaction t(db);
    // Read inside the transaction rather than taken from the draft, because the checks below
    // subtract this line's stored sl and zjf from sums that contain them.
    const RedemptionLine line = pending ? PendingLine(db, draft.id) : PickedGift(db, draft.id);
    // Say the member has 1000 points, 300 are picked and 400 pending, 200 of those on this line.
    // Raising the line to 500 points gives 300 + 400 + 500 - 200 = 1000, which still passes; one
    // point more is refused.
    const std::optional<Currency> points = LinePoints(q.value, draft.dhjf);
    // Everything picked and pending with this line changed; its old points are counted once.
    if (!points || PickedGiftPoints(db) + BatchPoints(db, batch) + *points - line.zjf > memberPoints) {
        r.refusal = lineRefusal(QStringLiteral("兑换的积分超过该会员的当前剩余积分！不能兑换。"), RefusalIcon::Warning);
        return r;
    }
    // The first check looked at this line alone; this one covers all lines of the gift in the same
    // table. With 5 in total, 2 on this line, a new quantity of 4 makes 7, which is refused if 6
    // are available although 4 alone passed.
    const qint64 sameGift = pending ? BatchQuantity(db, line.spid, batch) : PickedGiftQuantity(db, line.spid);
    if (sameGift - line.sl + q.value > draft.available) {
        r.refusal = lineRefusal(QStringLiteral("本次兑换数量与已兑换数量之和不能大于当前库存数量！"),
                                RefusalIcon::Information, texts::CaptionRemind);
        return r;
    }
    const int changed =
        pending ? runQuery(db, QStringLiteral("update jifen set sl=?, zjf=? where ID=? and jfid_bak=? and ") + Pending,
                           {q.value, points->toDb(), line.id, batch})
                      .numRowsAffected()
                : runQuery(db, QStringLiteral("update templssp set sl=?, zje=? where ID=?"),
                           {q.value, points->toDb(), line.id})
                      .numRowsAffected();
    // No row matched, for instance because a pending line has since been saved or belongs to
    // another batch. Throwing here leaves before the commit.
    if (changed < 1)
        throw UserError(redemptiontexts::LineGone);
    t.commit();
    r.id = line.id;
    return r;
}

// ---------------------------------------------------------------- save

RedemptionResult SaveRedemption(const QSqlDatabase &db, const QString &batch, const QString &hykh, const QString &czy)
{
    RedemptionResult r;
    if (hykh.trimmed().isEmpty()) {
        r.refusal = saveRefusal(redemptiontexts::NoMemberToSave, RefusalIcon::Information, RedemptionField::Card);
        return r;
    }
    // Opened before the member and the lines are read, so that the checks and the writes belong to
    // one transaction. The refusals below return before anything has been written.
    Transaction t(db);
    const std::optional<MemberRecord> member = members::LoadMember(db, hykh);
    if (!member) {
        r.refusal = saveRefusal(redemptiontexts::NoMember, RefusalIcon::Information, RedemptionField::Card);
        return r;
    }
    // One reading of the clock: the card is checked at the moment its lines
    // and points row are stamped with.
    const QDateTime now = Clock::now();
    if (RedemptionMemberExpired(*member, now)) {
        r.refusal = saveRefusal(redemptiontexts::ExpiredAgain, RefusalIcon::Warning);
        return r;
    }
    if (!RedemptionMemberUsable(*member)) {
        r.refusal = saveRefusal(redemptiontexts::Unusable, RefusalIcon::Warning);
        return r;
    }
    const QList<RedemptionLine> lines = PendingLines(db, batch);
    if (lines.isEmpty()) {
        r.refusal = saveRefusal(redemptiontexts::NoLinesToSave, RefusalIcon::Information, RedemptionField::Lines);
        return r;
    }
    // The total comes from the stored zjf of the lines and is not recalculated from quantity and
    // price. A balance equal to the total is enough: 600 points cover a batch of 600.
    Currency total;
    for (const RedemptionLine &l : lines)
        total += l.zjf;
    // The points as stored now, not as the window showed them.
    if (member->hyjf < total) {
        r.refusal = saveRefusal(redemptiontexts::NotEnoughPoints, RefusalIcon::Warning);
        return r;
    }

    const QString moment = momentText(now);
    // Setting jfid ends a line's pending state, so the same line cannot be saved a second time.
    // The batch mark is written back unchanged, which keeps it visible to NewRedemptionBatch.
    QSqlQuery line = prepareQuery(
        db, QStringLiteral("update jifen set jfid=?, hykh=?, czy=?, jfid_bak=? where ID=? and ") + Pending);
    QSqlQuery stock = prepareQuery(db, QStringLiteral("update dhsp set kcsl=kcsl-? where spid=?"));
    for (const RedemptionLine &l : lines) {
        // The order must match the question marks of the prepared update, with the ID last for the
        // where clause.
        const QVariantList values = {moment, member->hykh, czy, batch, l.id};
        for (int i = 0; i < values.size(); ++i)
            line.bindValue(i, values[i]);
        execQuery(line);
        // Anything but one row means the line is no longer pending or no longer there. The throw
        // skips the commit, so lines already stamped in this loop are not kept.
        if (line.numRowsAffected() != 1)
            throw UserError(redemptiontexts::LineGone);
        // Several lines of one gift each lower its stock in turn: lines of 2 and 3 take off 5.
        stock.bindValue(0, l.sl);
        stock.bindValue(1, l.spid);
        execQuery(stock);
    }
    runQuery(db, QStringLiteral("update hyxx set hyjf=hyjf-? where hykh=?"), {total.toDb(), member->hykh});

    const QString count = QString::number(lines.size());
    // A batch whose gifts cost no points changes no balance and so gets no points-history row, but
    // the operation log below still records it.
    if (total > Currency())
        members::AppendPointsLog(db, now, members::PointsDecrease, -total, member->hykh,
                                 QStringLiteral("会员积分兑换，兑换商品：") + count + QStringLiteral("件，扣减【") +
                                     total.toShortest() + QStringLiteral("】个积分"),
                                 czy);
    AppendOperationLog(db,
                       QStringLiteral("会员〖") + member->hyxm + QStringLiteral("〗兑换商品") + count +
                           QStringLiteral("件，花费积分：") + total.toShortest() + QStringLiteral("分"),
                       czy);
    t.commit();
    // The result is filled only after the commit, with the card and name from the stored record
    // rather than from the arguments.
    r.hykh = member->hykh;
    r.hyxm = member->hyxm;
    r.lines = static_cast<int>(lines.size());
    r.total = total;
    return r;
}

QString RedemptionQuestion(const QString &hyxm)
{
    return QStringLiteral("确实要给会员：") + hyxm + QStringLiteral("，兑换表格中选中的商品吗？");
}

// ---------------------------------------------------------------- voucher

RedemptionVoucher RedemptionVoucherContent(const MemberRecord &m, const QList<RedemptionLine> &lines,
                                           const QString &gs_name, const QString &czy)
{
    RedemptionVoucher v;
    v.lines = lines;
    for (const RedemptionLine &l : lines) {
        v.totalQuantity += l.sl;
        v.totalPoints += l.zjf;
    }
    // The closing balance is worked out here as m.hyjf less the total, so m must hold the points
    // from before the save: 1000 with lines of 300 prints 700. A record loaded after
    // SaveRedemption would have the points taken off twice.
    v.texts = {
        {QStringLiteral("Meo_Name"), gs_name},
        {QStringLiteral("Meo_hykh"), m.hykh},
        {QStringLiteral("Meo_hyname"), m.hyxm},
        {QStringLiteral("Meo_hysex"), m.hyxb},
        {QStringLiteral("Meo_hyzt"), m.hyzt},
        {QStringLiteral("Meo_hyklx"), m.hyklx},
        {QStringLiteral("Meo_hykjb"), m.hykjb},
        {QStringLiteral("Meo_hyjf"), m.hyjf.toShortest()},
        {QStringLiteral("Meo_ljxf"), m.ljxf.toFixed2()},
        {QStringLiteral("Meo_xfcs"), QString::number(m.xfcs)},
        {QStringLiteral("Meo_hyfz"), m.hyfz},
        {QStringLiteral("Meo_dqrq"), m.dqrq},
        {QStringLiteral("Meo_sumsl"), QString::number(v.totalQuantity)},
        {QStringLiteral("Meo_sumzjf"), v.totalPoints.toShortest()},
        {QStringLiteral("Meo_Hj"),
         QStringLiteral("兑换后，该会员的剩余积分：") + (m.hyjf - v.totalPoints).toShortest()},
        {QStringLiteral("Meo_jsr"), czy},
    };
    return v;
}

} // namespace zv::points
