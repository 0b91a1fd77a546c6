#pragma once
#include "core/counter/countermember.h"
#include "core/counter/saleline.h"
#include "core/util/currency.h"
#include "core/util/receipt.h"
#include "core/util/settings.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// A sale to a stored-value or discount card member: the pending lines become
// the bill, the stock goes down, the member's figures go up, the card pays its
// part, and the receipt prints, all in one transaction.
namespace zv::counter
{

// How the sale is paid.
enum class Payment {
    Direct,       // the form's own save: the amount received as typed
    CheckoutCash, // the checkout dialog, cash chosen
    CheckoutCard, // the checkout dialog, the stored-value card chosen
};

// The form at the moment of saving. The operator and the workstation come
// as arguments of the save.
struct ConsumptionSale {
    QString xfid; // the number shown
    QString hykh; // the member
    Payment payment = Payment::Direct;
    QString paid;     // direct: the amount received as typed; checkout: the tendered text
    QString standard; // the points-standard box
    QString remark;
    bool printReceipt = false;
    // The card balance the questions showed (read by ReadSaleFigures at F5).
    // The save refuses when the stored balance has fallen below it since.
    Currency balanceShown;
    // The form's balance label as it reads ("50" or "50.00"): the questions and
    // the printed form name the card's part in it while it holds that balance.
    QString balanceText;
    Currency discount; // the level factor the form shows
};

// The bill's figures read at F5, for the questions and the checkout dialog.
struct SaleFigures {
    Currency due;     // the exact sum of the lines' hjje
    Currency balance; // the stored balance now (0 for a discount card)
    qint64 lines = 0;
};
SaleFigures ReadSaleFigures(const QSqlDatabase &db, const QString &key, const QString &hykh);

// The split of a payment: the card part is never above the balance nor below
// 0; the cash part is the rest. cardWritten/cashWritten say which header
// columns the bill writes (the other stays NULL).
struct PaymentSplit {
    Currency amount; // xfje
    Currency due;    // ysje
    Currency cash;
    Currency card;
    bool cashWritten = false;
    bool cardWritten = false;
    bool cardShort = false; // the card paid less than the amount
};
PaymentSplit SplitPayment(Payment payment, bool storedValueCard, Currency paid, Currency due, Currency balance);

// The checks and questions before the transaction, in the form's order.
struct SaleQuestion {
    QString text;
    QString caption;
    bool defaultYes = false;
};
struct SaleCheck {
    std::optional<Refusal<>> refusal;
    QList<SaleQuestion> questions; // each must be answered Yes
};
// Direct save: no lines; the amount received not a money value; the more/less
// question, the shortfall question, the final confirmation.
SaleCheck CheckDirectSave(const ConsumptionSale &sale, const QString &hyxm, const QString &hyklx,
                          const SaleFigures &figures);
// Checkout dialog: the tendered box empty, not money, below the due; then
// the balance notice and the final question.
struct CheckoutCheck {
    std::optional<Refusal<>> refusal;
    std::optional<Refusal<>> notice; // "该会员卡余额为零…" or the shortfall warning; does not stop the save
    bool switchToCash = false;       // a card of balance 0 pays in cash
    QString confirmation;            // the final question
};
CheckoutCheck CheckCheckoutSave(const ConsumptionSale &sale, const QString &hyxm, const QString &hyklx,
                                const SaleFigures &figures);
// The due of the checkout dialog: the lines' total to the cent, as the
// consumption form proposes it for the amount received.
Currency CheckoutDue(Currency exactDue);

// The member after the sale.
struct MemberFigures {
    Currency knye_cs;
    Currency hyjf;
    Currency ljxf;
    qint64 xfcs = 0;
    QString hykjb;
    bool levelChanged = false;
};

// What the receipt prints and the preview shows.
struct ConsumptionReceipt {
    QString xfid;
    QString hykh;
    QString hyxm;
    QString hyklx;
    Currency discount;
    QString hykjb;       // the level the template prints
    Currency ljxfBefore; // the member's figures before the sale
    qint64 xfcsBefore = 0;
    Currency balanceOrPointsBefore;
    QString balanceOrPointsText; // as the form's label read it
    Payment payment = Payment::Direct;
    QString paidText; // direct: as typed
    QString cardText; // the card's part as the balance label reads, when the card paid all it holds
    PaymentSplit split;
    Currency tendered; // checkout: what was tendered
    Currency change;   // checkout: tendered − due
    Currency points;
    qint64 quantity = 0;
    Currency pointsAfter;  // the member's points after the sale
    Currency balanceAfter; // the member's balance after the sale and a reward
    QString remark;
    QString czy;
    QString moment; // "yyyy-MM-dd HH:mm:ss"
    QList<PendingLine> lines;
};

// The level whose points range (sjjf1 <= points < sjjf2) holds the points; the
// lowest id when ranges overlap; nothing when none does. Throws DbError.
std::optional<QString> LevelForPoints(const QSqlDatabase &db, Currency points);

// The saved bill.
struct ConsumptionBill {
    QString xfid; // the number saved under (may differ from the one shown)
    PaymentSplit split;
    Currency points;
    qint64 quantity = 0;
    Currency reward;      // stored value added by a spend-to-cash reward
    MemberFigures member; // the member's figures after the sale
    ConsumptionReceipt receipt;
    bool receiptPrinted = false; // the text receipt went to the port inside the save
    // After the commit the window opens the drawer (text receipt printed and
    // ismoneybox set) or shows the preview of the printed form.
    bool openDrawer = false;
    bool showPreview = false;
};

// Saves the sale for operator czy on workstation computerName: in one
// transaction, the number re-checked, per line the received stock, the
// quantity sold and the goods stock, an xfsp row; the xfxx header; the member
// by card kind and payment; a points-history row when points were earned;
// the level whose range holds the new points (automatic upgrade only); the
// spend-to-cash reward; the key's pending lines removed; and, when asked and
// the settings choose text, the receipt to the port. A refusal throws
// UserError with nothing written; a port failure throws PortError and a
// failing statement DbError, both leaving every table as it was.
ConsumptionBill SaveConsumption(const QSqlDatabase &db, const ConsumptionSale &sale, const QString &czy,
                                const QString &computerName);

// The 30-column text receipt's content inside the common frame.
ReceiptContent ConsumptionReceiptContent(const ConsumptionReceipt &r);
// The printed forms "会员消费单" and its checkout variant: their Meo_ text objects by name.
QList<QPair<QString, QString>> ConsumptionTemplateTexts(const ConsumptionReceipt &r, const QString &gs_name);

} // namespace zv::counter
