#pragma once
#include "core/counter/consumption.h"
#include "core/counter/countermember.h"
#include "core/counter/saleline.h"
#include "core/util/currency.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// A member brings goods back. The return is a bill of its own with negative
// amounts: its lines wait in tempxfsp under the return's pending key like a
// sale's, priced with the member's discount but without the stock rule or the
// minimum price, and the save puts the goods back into stock, takes the
// points back and pays the refund in cash or onto the stored-value card.
namespace zv::counter
{

// The word of the return's standard box for "deduct no points".
inline const QString NoPointsDeductedWord = QStringLiteral("不扣积分");

// ---- Lines ------------------------------------------------------------------

// Enter in the code box: the goods whose number, else barcode, equals the
// trimmed code among goods ever received (rksl of any value), one unit at
// the member's discount zk. "没有找到符合该条件的商品信息！" when none.
AddLineResult AddReturnLineByCode(const QSqlDatabase &db, const QString &key, const QString &code, Currency zk,
                                  const QString &standard);
// The return lookup's 确定: the goods as listed, one unit.
// "没有商品信息，无法选择！" (caption 提醒) when it is gone.
AddLineResult AddPickedReturnLine(const QSqlDatabase &db, const QString &key, const QString &spid, Currency zk,
                                  const QString &standard);
// The return lookup's list: goods number, name, barcode or pinyin initials
// containing the trimmed text. Columns: spid, spmc, rksl, sj.
Statement ReturnGoodsStatement(const QString &text);

// The standard box changed: "不扣积分" zeroes every line of the key; a number
// v gives r4(hjje ÷ v) (0 for v = 0); an empty text changes nothing; any other
// text is refused ("输入的不是货币型数据！请检查。") and changes nothing.
std::optional<Refusal<>> RestandardReturnLines(const QSqlDatabase &db, const QString &key, const QString &standard);

// ---- Line editor ----------------------------------------------------------------

// Leaving a field of the return line editor. The price: empty is refused
// ("退货单价不能为空！"), no money value is refused; a price below the line's
// price when the editor opened is accepted with the notice
// "退货单价低于原销售单价！". No field tests a minimum price.
struct ReturnEditorExit {
    std::optional<Refusal<>> refusal; // the field keeps the focus, values unchanged
    std::optional<Refusal<>> notice;  // shown, then the values are taken
    EditorValues values;
};
ReturnEditorExit LeaveReturnEditorField(EditorField field, const EditorValues &values, Currency openingPrice);

// The return editor's 确定 (SaveLineEdit): the sale editor's checks in a
// return's words, without the stock test.
inline const LineEditorRules ReturnLineEditor{QStringLiteral("请输入现退货单价！"),
                                              QStringLiteral("退货数量不能为空！"), QStringLiteral("退货数量不能为0！"),
                                              QStringLiteral("没有要修改的退货商品信息！"), false};

// ---- Refund box and the questions before the save --------------------------------

// Leaving the refund box: empty becomes "0.00"; a text that is no money value
// of 0 or more is refused. Nothing in value when refused.
struct RefundBoxExit {
    std::optional<Refusal<>> refusal;
    QString text;
};
RefundBoxExit LeaveRefundBox(const QString &text);

enum class RefundWay { Cash, Card };

// The form at the moment of saving.
struct MemberReturn {
    QString xfid; // the number shown
    QString hykh; // the member
    QString hyxm; // for the confirmation
    RefundWay way = RefundWay::Cash;
    QString refund;   // the refund box as typed
    QString standard; // the standard box
    QString remark;
};

// The checks and questions of F5 in the form's order: no line; the refund
// not a money value; R above or below the due D; the confirmation naming the
// refund way. Reads the pending lines of the key now.
struct ReturnCheck {
    std::optional<Refusal<>> refusal;
    QList<SaleQuestion> questions; // each must be answered Yes
    Currency due;                  // D
};
ReturnCheck CheckReturnSave(const QSqlDatabase &db, const MemberReturn &r, const QString &computerName);

// The saved return.
struct ReturnBill {
    QString xfid;    // the number saved under (may differ from the one shown)
    Currency due;    // T, the lines' total (positive)
    Currency refund; // R (positive)
    Currency points; // P, the points taken back (positive)
    qint64 quantity = 0;
    bool toCard = false;  // refunded onto the stored-value card
    MemberFigures member; // the member's figures after the return
};

// Saves the return for operator czy on workstation computerName, in one
// transaction: the number re-checked; per pending line of the key rksl + q,
// xfsl − q, kcsl + q and an xfsp row with sl, hjje, sdjf negated; the xfxx
// header with ysje −T, xfje −R, sdjf −P, xj or czk −R; the member's points
// − P, visits + 1, total − R, and the balance + R for a refund to the card;
// a "减少积分" row when P > 0; the key's pending lines removed. The member is
// read in the transaction: a count card, a refund to the card of a card that
// is no stored-value card, a member gone or refused by the counter's checks
// throw UserError with nothing written; a failing statement throws DbError.
ReturnBill SaveMemberReturn(const QSqlDatabase &db, const MemberReturn &r, const QString &czy,
                            const QString &computerName, const QDateTime &now);

} // namespace zv::counter
