#pragma once
#include "core/util/currency.h"

#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace zv
{

struct BaseSet;

// Plain-text receipts for a receipt printer: GBK bytes, 30 columns counted in
// bytes (a Chinese character takes two), every line ended by CR LF, and no
// printer-control sequence at all.

inline constexpr int ReceiptWidth = 30;
// Separator line: 30 dashes.
inline const QString ReceiptSeparator = QStringLiteral("------------------------------");
// Header of the goods block.
inline const QString ReceiptGoodsHeader = QStringLiteral("商品名称 单价 数量 折后价 合计");

// One goods line of a bill as it is printed.
struct ReceiptGoodsLine {
    QString spid;  // goods number
    QString spmc;  // goods name
    qint64 sl = 0; // quantity
    Currency dj;   // price
    Currency zhdj; // discounted price
    Currency hjje; // line total
};

// What a caller puts into the common frame.
struct ReceiptContent {
    QStringList head;       // document number, card number, member name ...
    bool withGoods = false; // sale receipts list their goods
    QList<ReceiptGoodsLine> goods;
    qint64 totalQuantity = 0; // "数量共："
    Currency amountDue;       // "应收款："
    QStringList payment;      // payment and balance lines
    QStringList closing;      // cashier and time, between separator lines
    QStringList trailer;      // after the two closing texts (the shift ticket's print time)
};

// The title with its leading blanks: 10 up to 10 bytes, (30 - L) div 2 beyond,
// never fewer than 0; a title wider than 30 bytes is kept whole.
QByteArray ReceiptTitleLine(const QString &title);
// The number line of a goods line: goods number padded to 9 columns, price to
// 6, quantity to 4, discounted price to 6, then the line total; money with one
// decimal, or two when the cents digit is not 0 (never rounded to fewer
// decimals than it has cents). A value that fills or overflows its column still
// gets one blank after it. A goods number of more than 8 bytes puts single
// blanks between all values.
QByteArray ReceiptNumberLine(const ReceiptGoodsLine &line);
// "数量共：" + quantity + 4..1 blanks (by the quantity's digits) + "应收款：" + amount.
QByteArray ReceiptQuantityLine(qint64 totalQuantity, Currency amountDue);

// The whole receipt: title, separator, head lines, the goods block when asked
// for, payment lines, closing lines, printend1, printend2, trailer lines.
QByteArray BuildReceiptText(const BaseSet &settings, const ReceiptContent &content);

// Writes a receipt to the port chosen by the settings row (read now); the caller
// has already chosen the text path (printtype 0, or the shift ticket's box). Throws
// PortError when the port cannot be opened or written, so that a caller that
// prints inside its save transaction rolls the save back; DbError when the
// settings cannot be read. Returns the settings it used, so the caller can
// decide about the drawer (ismoneybox) without reading them again.
BaseSet PrintReceiptText(const QSqlDatabase &db, const ReceiptContent &content);

} // namespace zv
