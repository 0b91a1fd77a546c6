/*
 * Works on bills that are already saved: it recalculates their points, deletes them with their
 * effects undone, and prepares them for printing again. The Check functions answer a window with a
 * refusal or nothing, while RepointBill and DeleteBill test the bill again inside their own
 * transaction and throw UserError. Those two do not test the operator's right, so the matching
 * Check function has to come first. For printing, the content and text builders only arrange the
 * values they are given; PrintFromEditWindow and CounterReprintBill load the bill and choose
 * between receipt text and a report template by the printtype setting.
 */
#include "core/counter/billedit.h"

#include "core/counter/billlines.h"
#include "core/members/memberrecord.h"
#include "core/points/standards.h"
#include "core/util/capitals.h"
#include "core/util/gbk.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"
#include "core/util/texts.h"

#include <QSqlQuery>

namespace zv::counter
{
namespace
{

using members::cardkind::Count;
using members::cardkind::StoredValue;

// Shorthand for refusals with the information icon; those that need the warning icon are built in
// place.
Refusal<> billInfo(const QString &text, const QString &caption = texts::CaptionHint)
{
    return Refusal<>{text, caption, RefusalIcon::Information};
}

// Shared by the Check functions, which return these texts, and the functions that throw them, so
// the user reads the same wording either way.
const QString NothingToEdit = QStringLiteral("没有可修改的消费记录！");
const QString CountCardNotEditable = QStringLiteral("计次卡消费不能修改！");
const QString NothingToDelete = QStringLiteral("没有要删除的消费记录！");
const QString CountCardNotDeletable = QStringLiteral("计次卡消费不能被删除！");
// A bill whose card no member holds any more (the card was changed since):
// deleting it could give nothing back to anyone.
const QString CardGoneNotDeletable = QStringLiteral("该消费单的会员卡号已不存在（可能已换卡），不能删除！");

// Called after the member row has been updated and before the commit: the same connection sees its
// own changes, so these are the new figures. When no member holds the card, the defaults of
// MemberFigures are returned.
MemberFigures figuresOf(const QSqlDatabase &db, const QString &hykh)
{
    MemberFigures f;
    if (const std::optional<members::MemberRecord> m = members::LoadMember(db, hykh)) {
        f.knye_cs = m->knye_cs;
        f.hyjf = m->hyjf;
        f.ljxf = m->ljxf;
        f.xfcs = m->xfcs;
        f.hykjb = m->hykjb;
    }
    return f;
}

// The money of a box as shown ("12.50"); 0 when it holds no number.
Currency shownMoney(const QString &text)
{
    return Currency::parse(text.trimmed()).value_or(Currency());
}

// The amount in capitals is written from the size of the sum, so -12.50 on a return is spelled out
// as 12.50.
Currency absolute(Currency c)
{
    return c < Currency() ? -c : c;
}

// Copies the lines for printing and sets `quantity` to their sum, dropping whatever it held: lines
// of 3 and 2 give 5. ReceiptGoodsLine is filled by position, so a change to the order of its
// members has to be followed here.
QList<ReceiptGoodsLine> goodsOf(const QList<SavedBillLine> &lines, qint64 &quantity)
{
    QList<ReceiptGoodsLine> out;
    quantity = 0;
    for (const SavedBillLine &l : lines) {
        out << ReceiptGoodsLine{l.spid, l.spmc, l.sl, l.dj, l.zhdj, l.hjje};
        quantity += l.sl;
    }
    return out;
}

} // namespace

// Gives nothing for an empty number, without asking the database, and for a number no bill has.
std::optional<SavedBill> LoadSavedBill(const QSqlDatabase &db, const QString &xfid)
{
    if (xfid.isEmpty())
        return std::nullopt;
    QSqlQuery q = runQuery(db,
                           QStringLiteral("select id,xfid,hykh,xfrq,ysje,xfje,sdjf,czy,bz,jf_bl,xj,czk from xfxx "
                                          "where xfid=?"),
                           {xfid});
    if (!q.next())
        return std::nullopt;
    SavedBill b;
    // Read by position: the indexes follow the select list above, so a column added in its middle
    // shifts all those after it.
    b.id = q.value(0).toLongLong();
    b.xfid = q.value(1).toString();
    b.hykh = q.value(2).toString();
    b.xfrq = q.value(3).toString();
    b.ysje = Currency::fromDb(q.value(4));
    b.xfje = Currency::fromDb(q.value(5));
    b.sdjf = Currency::fromDb(q.value(6));
    b.czy = q.value(7).toString();
    b.bz = q.value(8).toString();
    b.jf_bl = q.value(9).toString();
    // Tells whether the two columns hold a value at all, apart from the amounts read from them
    // below.
    b.xjWritten = !q.value(10).isNull();
    b.czkWritten = !q.value(11).isNull();
    b.xj = Currency::fromDb(q.value(10));
    b.czk = Currency::fromDb(q.value(11));
    return b;
}

QList<SavedBillLine> LoadSavedBillLines(const QSqlDatabase &db, const QString &xfid)
{
    // The selected columns have to be the ones LineFromRow expects. The whole list is read before
    // it is returned, so callers can update or delete these rows while walking through it.
    QSqlQuery q = runQuery(
        db, QStringLiteral("select id,spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz from xfsp where xfid=? order by id"),
        {xfid});
    QList<SavedBillLine> out;
    while (q.next())
        out << LineFromRow(q);
    return out;
}

// The type comes from the member who holds the card now, not from the bill. It is empty when
// nobody holds the card, and an empty type passes the count-card tests; that is why deleting
// checks the member separately and the counter reprint falls back on the panel.
QString BillCardType(const QSqlDatabase &db, const SavedBill &bill)
{
    return scalar(db, QStringLiteral("select hyklx from hyxx where hykh=?"), {bill.hykh}).toString();
}

// ---- Editing ------------------------------------------------------------------

std::optional<Refusal<>> CheckBillEditOpen(const QSqlDatabase &db, const QString &czy, const QString &xfid)
{
    // The tests run from right to bill to card type, and the first that fails is the one reported.
    // A bill whose card has gone can still be opened for editing.
    if (!ReadOperatorRight(db, czy, QStringLiteral("base_editxf")))
        return billInfo(texts::NoRight);
    const std::optional<SavedBill> bill = LoadSavedBill(db, xfid);
    if (!bill)
        return billInfo(NothingToEdit, texts::CaptionRemind);
    if (BillCardType(db, *bill) == Count)
        return Refusal<>{CountCardNotEditable, texts::CaptionHint, RefusalIcon::Warning};
    return std::nullopt;
}

// Needs no database, so a window can call it before saving; RepointBill calls it again ahead of
// its transaction. Blanks alone count as nothing chosen.
std::optional<Refusal<>> CheckBillRepoint(const BillRepoint &edit)
{
    if (edit.standard.trimmed().isEmpty())
        return billInfo(QStringLiteral("请选择消费积分标准！"), texts::CaptionRemind);
    if (edit.cashier.trimmed().isEmpty())
        return billInfo(QStringLiteral("请选择收银员！"), texts::CaptionRemind);
    // This refusal names an input field of its own kind; to<NoField>() converts it to the type
    // returned here.
    if (const auto r = points::ValidatePointsStandard(edit.standard.trimmed(), points::NoPointsWord))
        return r->to<NoField>();
    return std::nullopt;
}

// Recalculates the points of a saved bill under another standard and passes the difference on to
// the member. Cashier and remark change too, while the amounts and the payment split stay as
// saved.
RepointResult RepointBill(const QSqlDatabase &db, const BillRepoint &edit, const QString &czy)
{
    if (const std::optional<Refusal<>> r = CheckBillRepoint(edit))
        throw UserError(r->text);
    const QString standard = edit.standard.trimmed();

    Transaction t(db);
    // Loaded inside the transaction, because the bill may have been changed or deleted since the
    // window was opened. A throw from here on leaves before commit() is reached.
    const std::optional<SavedBill> bill = LoadSavedBill(db, edit.xfid);
    if (!bill)
        throw UserError(NothingToEdit);
    if (BillCardType(db, *bill) == Count)
        throw UserError(CountCardNotEditable);

    RepointResult out;
    out.xfid = bill->xfid;
    out.oldPoints = bill->sdjf;
    // Prepared once and bound anew for each line: 0 is the points, 1 the bill number, 2 the line's
    // key.
    QSqlQuery update = prepareQuery(db, QStringLiteral("update xfsp set sdjf=? where xfid=? and id=?"));
    for (const SavedBillLine &l : LoadSavedBillLines(db, bill->xfid)) {
        // Points are worked out line by line and then added up, so the bill's total equals the sum
        // of its stored lines even where a line's points are rounded. Lines of 3 and 4.5 points
        // give the bill 7.5.
        const Currency p = LinePoints(l.hjje, standard);
        update.bindValue(0, p.toDb());
        update.bindValue(1, bill->xfid);
        update.bindValue(2, l.id);
        execQuery(update);
        out.newPoints += p;
    }
    // Texts are cut to the size of their columns before they are stored. The total written here is
    // the one summed in the loop above.
    runQuery(db, QStringLiteral("update xfxx set czy=?, bz=?, jf_bl=?, sdjf=? where id=?"),
             {CutToColumn(edit.cashier.trimmed(), QStringLiteral("czy")),
              CutToColumn(edit.remark.trimmed(), QStringLiteral("bz")), CutToColumn(standard, QStringLiteral("jf_bl")),
              out.newPoints.toDb(), bill->id});

    // The member keeps exactly the points the bill now carries.
    out.difference = out.newPoints - out.oldPoints;
    const bool memberStored = members::LoadMember(db, bill->hykh).has_value();
    // A bill going from 10 to 7.5 points has a difference of -2.5: the same addition lowers hyjf,
    // and the log gets a decrease of -2.5. Going from 10 to 12 logs an increase of 2. With no
    // difference, or when the card has no member any more, the bill is still changed but neither
    // the member nor the points log is touched.
    if (!out.difference.isZero() && memberStored) {
        runQuery(db, QStringLiteral("update hyxx set hyjf=hyjf+? where hykh=?"), {out.difference.toDb(), bill->hykh});
        members::AppendPointsLog(
            db, out.difference > Currency() ? members::PointsIncrease : members::PointsDecrease, out.difference,
            bill->hykh, QStringLiteral("修改消费单：%1，调整【%2】个积分").arg(bill->xfid, out.difference.toShortest()),
            czy);
    }
    out.member = figuresOf(db, bill->hykh);
    t.commit();
    return out;
}

// ---- Deleting -------------------------------------------------------------------

std::optional<Refusal<>> CheckBillDelete(const QSqlDatabase &db, const QString &czy, const QString &xfid)
{
    if (!ReadOperatorRight(db, czy, QStringLiteral("base_deletexf")))
        return billInfo(texts::NoRight);
    const std::optional<SavedBill> bill = LoadSavedBill(db, xfid);
    if (!bill)
        return billInfo(NothingToDelete);
    // The count-card test comes before the member test. A card without a member has an empty type,
    // passes the first and is stopped by the second.
    const QString cardType = BillCardType(db, *bill);
    if (cardType == Count)
        return Refusal<>{CountCardNotDeletable, texts::CaptionHint, RefusalIcon::Warning};
    if (!members::LoadMember(db, bill->hykh))
        return Refusal<>{CardGoneNotDeletable, texts::CaptionHint, RefusalIcon::Warning};
    return std::nullopt;
}

// Undoes a bill: goods, member figures and points log are booked back first, then the rows are
// removed, all in one transaction.
DeletedBill DeleteBill(const QSqlDatabase &db, const QString &xfid, const QString &czy)
{
    Transaction t(db);
    const std::optional<SavedBill> bill = LoadSavedBill(db, xfid);
    if (!bill)
        throw UserError(NothingToDelete);
    // Repeats the tests of CheckBillDelete on what is stored now; the member must exist because
    // the update below finds its row by card number.
    if (BillCardType(db, *bill) == Count)
        throw UserError(CountCardNotDeletable);
    if (!members::LoadMember(db, bill->hykh))
        throw UserError(CardGoneNotDeletable);

    // The signed quantities go back: a sale's goods return to stock, a
    // return's goods leave it again.
    BookBillLines(db, std::nullopt, LoadSavedBillLines(db, bill->xfid), LineSign::Return);

    // Only what the card paid goes back onto it; a sale's spending towards
    // the next reward is taken back (a return never added to it).
    const Currency towardsReward = bill->xfje > Currency() ? bill->xfje : Currency();
    // A sale of 100 with 30 in czk and 10 points changes hyjf by -10, ljxf by -100, xfcs by -1,
    // knye_cs by +30 and ljxftoxj by -100. For a return with xfje -40, subtracting the negative
    // amount raises ljxf by 40, and ljxftoxj stays as it is because towardsReward is 0.
    runQuery(db,
             QStringLiteral("update hyxx set hyjf=hyjf-?, ljxf=ljxf-?, xfcs=xfcs-1, knye_cs=knye_cs+?, "
                            "ljxftoxj=ljxftoxj-? where hykh=?"),
             {bill->sdjf.toDb(), bill->xfje.toDb(), bill->czk.toDb(), towardsReward.toDb(), bill->hykh});
    // The log takes the change to the member, hence the minus sign: a bill of 10 points is logged
    // as -10, while the text speaks of 10 points taken off.
    members::AppendPointsLog(
        db, members::PointsDecrease, -bill->sdjf, bill->hykh,
        QStringLiteral("删除消费单：%1，扣减【%2】个积分").arg(bill->xfid, bill->sdjf.toShortest()), czy);
    // The lines go after BookBillLines has been given them; deleted earlier, they would load as an
    // empty list and no stock would be booked back.
    runQuery(db, QStringLiteral("delete from xfsp where xfid=?"), {bill->xfid});
    runQuery(db, QStringLiteral("delete from xfxx where id=?"), {bill->id});

    // Filled from the copy loaded at the start, since the rows no longer exist.
    DeletedBill out;
    out.xfid = bill->xfid;
    out.points = bill->sdjf;
    out.amount = bill->xfje;
    out.card = bill->czk;
    out.member = figuresOf(db, bill->hykh);
    t.commit();
    return out;
}

// ---- Printing again -------------------------------------------------------------

ReceiptContent EditWindowReceiptContent(const EditWindowPrint &w, const SavedBill &stored,
                                        const QList<SavedBillLine> &lines)
{
    // Mixes two sources: number, card, name, amount due, amount received and cashier come from the
    // window, while the payment split, points and time come from the stored bill.
    ReceiptContent c;
    c.head << QStringLiteral("消费单号：") + w.xfid << QStringLiteral("会员卡号：") + w.hykh
           << QStringLiteral("会员姓名：") + w.hyxm;
    c.withGoods = true;
    // goodsOf also writes the total quantity straight into the receipt.
    c.goods = goodsOf(lines, c.totalQuantity);
    c.amountDue = shownMoney(w.yingshou);
    c.payment << QStringLiteral("实收款：") + shownMoney(w.shishou).toFixed2()
              << QStringLiteral("现金支付：") + stored.xj.toFixed2()
              << QStringLiteral("充值卡支付：") + stored.czk.toFixed2()
              << QStringLiteral("本次积分：") + stored.sdjf.toShortest()
              << QStringLiteral("累计积分：") + w.memberPoints;
    // balanceOrPoints holds a balance for stored-value cards only, so other cards get no balance
    // line.
    if (w.hyklx == StoredValue)
        c.payment << QStringLiteral("卡内余额：") + w.balanceOrPoints;
    c.closing << ReceiptSeparator << QStringLiteral("收 银 员：") + w.cashier.trimmed()
              << QStringLiteral("消费时间：") + stored.xfrq << ReceiptSeparator;
    return c;
}

QList<QPair<QString, QString>> EditWindowTemplateTexts(const EditWindowPrint &w, const SavedBill &stored,
                                                       const QString &gs_name)
{
    QList<QPair<QString, QString>> t;
    // Collects pairs of template field name and text, in the order they are put.
    const auto put = [&t](const char *name, const QString &value) { t.append({QString::fromLatin1(name), value}); };
    put("Meo_Name", gs_name);
    put("Meo_xfdh", w.xfid);
    put("Meo_hykh", w.hykh);
    put("Meo_hyname", w.hyxm);
    put("Meo_hyklx", w.hyklx);
    put("Meo_hykjb", w.hykjb);
    put("Meo_hyzk", w.discount);
    put("Meo_ljxf", w.ljxf);
    put("Meo_xfcs", w.xfcs);
    put("Meo_ye_cs", w.balanceOrPoints);
    // This label belongs to the value put as Meo_ye_cs just above: the window supplies one text
    // for both meanings, and the card type decides which label it gets.
    put("Meo_jforye", w.hyklx == StoredValue ? QStringLiteral("卡内余额：") : QStringLiteral("会员积分："));
    // The two amounts go to the template as they stand in the boxes, apart from outer blanks. The
    // text receipt parses them first, so "12.5" stays "12.5" here but is printed there as 12.50.
    put("Meo_yingshou", w.yingshou.trimmed());
    put("Meo_shishou", w.shishou.trimmed());
    put("Meo_xj", stored.xj.toFixed2());
    put("Meo_czk", stored.czk.toFixed2());
    put("Meo_czy", w.cashier.trimmed());
    put("Meo_Bz", w.remark.trimmed());
    put("Meo_xfrq", stored.xfrq);
    put("Meo_Hj", QStringLiteral("实收金额(大写)：") + AmountInCapitals(absolute(shownMoney(w.shishou))));
    return t;
}

// Prints at once for receipt text, or hands the loaded bill, lines and settings back for a
// preview.
WindowPrintResult PrintFromEditWindow(const QSqlDatabase &db, const EditWindowPrint &w)
{
    WindowPrintResult out;
    const std::optional<SavedBill> stored = LoadSavedBill(db, w.xfid);
    if (!stored)
        throw UserError(NothingToEdit);
    out.stored = *stored;
    out.lines = LoadSavedBillLines(db, w.xfid);
    out.settings = ReadBaseSet(db);
    if (out.settings.printtype == 0) {
        // The settings returned by the print replace those read before it, so the drawer decision
        // rests on the ones the print reports. The drawer is not opened here; openDrawer tells the
        // caller to do it.
        out.settings = PrintReceiptText(db, EditWindowReceiptContent(w, out.stored, out.lines));
        out.printed = true;
        out.openDrawer = out.settings.ismoneybox;
    } else {
        out.showPreview = true;
    }
    return out;
}

ReceiptContent CounterGoodsReprintContent(const SavedBill &bill, const QList<SavedBillLine> &lines,
                                          const CurrentMember &panel)
{
    // Unlike the edit window's receipt, the goods are written as finished lines into the head, and
    // the receipt's own goods list stays unused.
    ReceiptContent c;
    c.head << QStringLiteral("消费单号：") + bill.xfid << QStringLiteral("会员卡号：") + panel.hykh
           << QStringLiteral("会员姓名：") + panel.hyxm;
    // The goods block of the sale receipt, whose quantity line names the
    // total "金额共：" here; 应收款 follows on a line of its own.
    c.head << ReceiptSeparator << ReceiptGoodsHeader;
    // The range of the loop is evaluated once before its first pass, so goodsOf has already set
    // the full total when it is printed below. Each item takes two lines: its numbers, converted
    // from GBK, and then its name.
    qint64 quantity = 0;
    for (const ReceiptGoodsLine &g : goodsOf(lines, quantity))
        c.head << fromGbk(ReceiptNumberLine(g)) << g.spmc;
    c.head << ReceiptSeparator;
    const QString qty = QString::number(quantity);
    // Number and blanks together fill five places, so the next label starts at the same column:
    // "3" gets 4 blanks and "123" gets 2. From four characters on, a single blank keeps them
    // apart.
    const int blanks = qty.size() >= 4 ? 1 : 5 - static_cast<int>(qty.size());
    c.head << QStringLiteral("数量共：") + qty + QString(blanks, QLatin1Char(' ')) + QStringLiteral("金额共：") +
                  bill.ysje.toFixed2();
    // Amounts and points of the purchase are those saved with the bill, while the points total and
    // the card balance are taken from the member panel.
    c.payment << QStringLiteral("应收款：") + bill.ysje.toFixed2() << QStringLiteral("实收款：") + bill.xfje.toFixed2()
              << QStringLiteral("现金支付：") + bill.xj.toFixed2()
              << QStringLiteral("充值卡支付：") + bill.czk.toFixed2()
              << QStringLiteral("本次积分：") + bill.sdjf.toShortest()
              << QStringLiteral("累计积分：") + panel.hyjf.toShortest();
    if (panel.hyklx == StoredValue)
        c.payment << QStringLiteral("卡内余额：") + panel.balanceText();
    c.closing << ReceiptSeparator << QStringLiteral("收 银 员：") + bill.czy << QStringLiteral("消费时间：") + bill.xfrq
              << ReceiptSeparator;
    return c;
}

ReceiptContent CounterCountCardReprintContent(const SavedBill &bill, const CurrentMember &panel)
{
    // For a count card xfje is a number of uses, not money, so it is printed in its shortest form
    // with 次 behind it: 2 becomes "2次". There are no goods and no payment lines.
    ReceiptContent c;
    c.head << QStringLiteral("消费单号：") + bill.xfid << QStringLiteral("会员卡号：") + panel.hykh
           << QStringLiteral("会员姓名：") + panel.hyxm
           << QStringLiteral("上次剩余：") + panel.balanceText() + QStringLiteral("次")
           << QStringLiteral("本次消费：") + bill.xfje.toShortest() + QStringLiteral("次")
           << QStringLiteral("本次积分：") + bill.sdjf.toShortest() + QStringLiteral("分");
    c.closing << ReceiptSeparator << QStringLiteral("备    注：") + bill.bz << QStringLiteral("操 作 员：") + bill.czy
              << QStringLiteral("消费时间：") + bill.xfrq << ReceiptSeparator;
    return c;
}

QList<QPair<QString, QString>> CounterGoodsReprintTexts(const SavedBill &bill, const CurrentMember &panel,
                                                        Currency levelDiscount, const QString &gs_name)
{
    QList<QPair<QString, QString>> t;
    const auto put = [&t](const char *name, const QString &value) { t.append({QString::fromLatin1(name), value}); };
    // Chooses label and value together: balance for a stored-value card, points for the others.
    // The edit window's version receives one ready text instead.
    const bool storedValue = panel.hyklx == StoredValue;
    put("Meo_Name", gs_name);
    put("Meo_xfdh", bill.xfid);
    put("Meo_hykh", panel.hykh);
    put("Meo_hyname", panel.hyxm);
    put("Meo_hyklx", panel.hyklx);
    put("Meo_hykjb", panel.hykjb);
    put("Meo_ljxf", panel.totalText());
    put("Meo_xfcs", QString::number(panel.xfcs));
    put("Meo_jforye", storedValue ? QStringLiteral("卡内余额：") : QStringLiteral("会员积分："));
    put("Meo_ye_cs", storedValue ? panel.balanceText() : panel.hyjf.toShortest());
    put("Meo_hyzk", levelDiscount.toShortest());
    put("Meo_yingshou", bill.ysje.toFixed2());
    put("Meo_shishou", bill.xfje.toFixed2());
    put("Meo_xj", bill.xj.toFixed2());
    put("Meo_czk", bill.czk.toFixed2());
    put("Meo_czy", bill.czy);
    put("Meo_xfrq", bill.xfrq);
    put("Meo_Bz", bill.bz);
    put("Meo_Hj", QStringLiteral("实收金额(大写)：") + AmountInCapitals(absolute(bill.xfje)));
    return t;
}

QList<QPair<QString, QString>> CounterCountCardReprintTexts(const SavedBill &bill, const CurrentMember &panel,
                                                            const QString &gs_name)
{
    // Count cards have field names of their own for uses and points, Meo_bcxf, Meo_bcjf and
    // Meo_sycs, and none of the goods template's fields for amounts due, received or in capitals.
    QList<QPair<QString, QString>> t;
    const auto put = [&t](const char *name, const QString &value) { t.append({QString::fromLatin1(name), value}); };
    put("Meo_Name", gs_name);
    put("Meo_xfdh", bill.xfid);
    put("Meo_hykh", panel.hykh);
    put("Meo_hyname", panel.hyxm);
    put("Meo_hyklx", panel.hyklx);
    put("Meo_hykjb", panel.hykjb);
    put("Meo_Bz", bill.bz);
    put("Meo_bcxf", bill.xfje.toShortest());
    put("Meo_bcjf", bill.sdjf.toShortest());
    put("Meo_sycs", panel.balanceText());
    put("Meo_xfcs", QString::number(panel.xfcs));
    put("Meo_czy", bill.czy);
    put("Meo_xfrq", bill.xfrq);
    return t;
}

// Card type and printtype together select one of four layouts. The two text layouts are printed
// here; for the two template layouts the caller gets the field texts and `printed` is not set.
CounterReprint CounterReprintBill(const QSqlDatabase &db, const QString &xfid, const CurrentMember &panel)
{
    CounterReprint out;
    const std::optional<SavedBill> bill = LoadSavedBill(db, xfid);
    if (!bill)
        throw UserError(NothingToReprint);
    out.bill = *bill;
    out.settings = ReadBaseSet(db);
    QString cardType = BillCardType(db, *bill);
    // When no member holds the bill's card any more, the type shown in the panel decides the
    // layout.
    if (cardType.isEmpty())
        cardType = panel.hyklx;
    const bool countCard = cardType == Count;
    const bool text = out.settings.printtype == 0;
    // A count-card receipt shows no goods, so its lines are not loaded and out.lines stays empty.
    if (!countCard)
        out.lines = LoadSavedBillLines(db, bill->xfid);
    if (countCard && text) {
        out.layout = ReprintLayout::CountCardText;
        PrintReceiptText(db, CounterCountCardReprintContent(*bill, panel));
        out.printed = true;
    } else if (countCard) {
        out.layout = ReprintLayout::CountCardTemplate;
        out.templateTexts = CounterCountCardReprintTexts(*bill, panel, out.settings.gs_name);
    } else if (text) {
        out.layout = ReprintLayout::GoodsText;
        PrintReceiptText(db, CounterGoodsReprintContent(*bill, out.lines, panel));
        out.printed = true;
    } else {
        out.layout = ReprintLayout::GoodsTemplate;
        // The level discount is looked up here and passed in, which keeps the text builder free of
        // database access.
        out.templateTexts =
            CounterGoodsReprintTexts(*bill, panel, LevelDiscount(db, panel.hykjb), out.settings.gs_name);
    }
    return out;
}

} // namespace zv::counter
