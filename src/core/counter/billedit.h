#pragma once
#include "core/counter/consumption.h"
#include "core/counter/countermember.h"
#include "core/counter/saleline.h"
#include "core/util/currency.h"
#include "core/util/receipt.h"
#include "core/util/settings.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A saved bill of the counter (a sale, a member return or a count-card use)
// is changed afterwards only in its points standard, memo and cashier,
// printed again, or deleted with everything it did undone. Each operation
// reads the bill, its card from the bill row and the card type from the
// member row; the panel only supplies what a reprint shows of the member.
namespace zv::counter
{

// A bill as stored; a column left NULL reads as 0 and is marked absent.
struct SavedBill {
    qint64 id = 0;
    QString xfid;
    QString hykh;
    QString xfrq;
    Currency ysje;
    Currency xfje; // the uses for a count-card bill
    Currency sdjf;
    QString czy;
    QString bz;
    QString jf_bl;
    Currency xj;
    Currency czk;
    bool xjWritten = false;
    bool czkWritten = false;
};
// A saved line carries the columns of a pending one.
using SavedBillLine = PendingLine;
std::optional<SavedBill> LoadSavedBill(const QSqlDatabase &db, const QString &xfid);
// The bill's lines in their order.
QList<SavedBillLine> LoadSavedBillLines(const QSqlDatabase &db, const QString &xfid);
// The card type of the bill's member (empty when the member is gone).
QString BillCardType(const QSqlDatabase &db, const SavedBill &bill);

// ---- Editing ------------------------------------------------------------------

// The checks before the edit window opens, in order: right base_editxf, a bill
// selected, the bill not a count-card use ("计次卡消费不能修改！"). xfid is the
// selected bill (empty when the list has none).
std::optional<Refusal<>> CheckBillEditOpen(const QSqlDatabase &db, const QString &czy, const QString &xfid);

// The edit window's figures at F5.
struct BillRepoint {
    QString xfid;
    QString standard; // the standard box: a number or "不积分"
    QString cashier;  // the cashier box
    QString remark;
};

// The refusals of F5 before anything runs: an empty standard
// ("请选择消费积分标准！"), an empty cashier ("请选择收银员！"), then the
// standard box's own check (0, or a text neither a number nor "不积分").
std::optional<Refusal<>> CheckBillRepoint(const BillRepoint &edit);

struct RepointResult {
    QString xfid;
    Currency oldPoints;
    Currency newPoints;
    Currency difference; // new − old, added to the member's points
    MemberFigures member;
};

// Re-points the bill for operator czy, in one transaction: each
// line's sdjf := r4(hjje ÷ standard) (negative on a return, 0 for "不积分");
// the header's czy, bz, jf_bl and sdjf := their sum; the member's points
// change by d = new − old with a points row ("增加积分" or "减少积分", d,
// "修改消费单：…，调整【d】个积分"), none when d = 0. The refusals of
// CheckBillRepoint, a bill gone and a count-card bill throw UserError with
// nothing written; a failing statement throws DbError.
RepointResult RepointBill(const QSqlDatabase &db, const BillRepoint &edit, const QString &czy);

// The message after a successful edit.
inline const QString RepointDone = QStringLiteral("修改成功！");

// ---- Deleting -------------------------------------------------------------------

// The checks before the question, in order: right base_deletexf, a bill
// selected ("没有要删除的消费记录！"), not a count-card bill
// ("计次卡消费不能被删除！", warning).
std::optional<Refusal<>> CheckBillDelete(const QSqlDatabase &db, const QString &czy, const QString &xfid);
inline const QString DeleteBillQuestion = QStringLiteral("确实要删除这条消费记录吗？");

struct DeletedBill {
    QString xfid;
    Currency points; // the bill's sdjf taken back
    Currency amount; // the bill's xfje
    Currency card;   // the card part czk given back to the balance
    MemberFigures member;
};

// Deletes the bill for operator czy, in one transaction: per
// line the signed sl back into rksl, xfsl and kcsl; the member's points −
// sdjf, total − xfje, visits − 1, balance + czk (NULL as 0), and for a sale
// ljxftoxj − xfje; a "减少积分" row always (0 included); the lines and the
// header deleted. The level and a credited reward stay. A bill gone and a
// count-card bill throw UserError; a failing statement DbError; nothing is
// written then.
DeletedBill DeleteBill(const QSqlDatabase &db, const QString &xfid, const QString &czy);

// ---- Printing again -------------------------------------------------------------

// What the edit window shows, as texts, for its print.
struct EditWindowPrint {
    QString xfid;
    QString hykh;
    QString hyxm;
    QString hyklx;
    QString hykjb;
    QString discount;        // 会员折扣 label
    QString ljxf;            // 累计消费 label
    QString xfcs;            // 消费次数 label
    QString balanceOrPoints; // the balance (储值卡) or points label of the window
    QString memberPoints;    // the panel's points label (累计积分)
    QString yingshou;        // 本次消费应收 box
    QString shishou;         // 实收 box
    QString cashier;         // the cashier box as it stands
    QString remark;          // the memo box as it stands
};

// The edit window's text receipt: the goods layout with the stored xj, czk,
// sdjf and xfrq and the bill's lines.
ReceiptContent EditWindowReceiptContent(const EditWindowPrint &w, const SavedBill &stored,
                                        const QList<SavedBillLine> &lines);
// The edit window's template: the sale receipt's Meo_ texts.
QList<QPair<QString, QString>> EditWindowTemplateTexts(const EditWindowPrint &w, const SavedBill &stored,
                                                       const QString &gs_name);

// The edit window's 打印(F6), text path: the receipt to the port (PortError
// when it cannot be opened). The window opens the drawer afterwards when the
// result says so. Writes nothing to the database.
struct WindowPrintResult {
    bool printed = false;     // the text went to the port
    bool openDrawer = false;  // text printed and ismoneybox set
    bool showPreview = false; // template path: the window fills the template and previews it
    BaseSet settings;
    SavedBill stored;
    QList<SavedBillLine> lines;
};
WindowPrintResult PrintFromEditWindow(const QSqlDatabase &db, const EditWindowPrint &w);

// The counter's 打印小票: four layouts by the bill's kind and printtype.
enum class ReprintLayout { GoodsTemplate, CountCardTemplate, GoodsText, CountCardText };

// The counter's reprint of the bill: the layout, and for text the content
// that went to the port; for a template the window fills it after with the
// texts below. The member's figures are the panel's (now); the layout
// follows the card type of the bill's member. An empty xfid or a bill gone
// throws UserError(NothingToReprint); a port failure PortError. The drawer is
// never opened. Writes nothing to the database.
inline const QString NothingToReprint = QStringLiteral("表格内没有可打印的消费记录！");
struct CounterReprint {
    ReprintLayout layout = ReprintLayout::GoodsText;
    SavedBill bill;
    QList<SavedBillLine> lines;
    BaseSet settings;
    QList<QPair<QString, QString>> templateTexts; // for the template layouts
    bool printed = false;                         // for the text layouts
};
CounterReprint CounterReprintBill(const QSqlDatabase &db, const QString &xfid, const CurrentMember &panel);

// The layouts themselves, for the reprint and its tests.
ReceiptContent CounterGoodsReprintContent(const SavedBill &bill, const QList<SavedBillLine> &lines,
                                          const CurrentMember &panel);
ReceiptContent CounterCountCardReprintContent(const SavedBill &bill, const CurrentMember &panel);
QList<QPair<QString, QString>> CounterGoodsReprintTexts(const SavedBill &bill, const CurrentMember &panel,
                                                        Currency levelDiscount, const QString &gs_name);
QList<QPair<QString, QString>> CounterCountCardReprintTexts(const SavedBill &bill, const CurrentMember &panel,
                                                            const QString &gs_name);

} // namespace zv::counter
