/*
 * Turns a receipt's contents into GBK bytes and writes them to the printer port in one call.
 * Caller texts pass through receiptLineBytes before any length is taken, so widths are counted in
 * printed columns and not in characters. BuildReceiptText collects the lines in memory, each ended
 * by appendLine. PrintReceiptText checks the port setting before it builds or writes the text.
 */
#include "core/util/receipt.h"

#include "core/util/comport.h"
#include "core/util/gbk.h"
#include "core/util/settings.h"

namespace zv
{
namespace
{

const QByteArray CrLf("\r\n");

// Caller texts reach the printer as data only: a stray control character
// (a pasted tab or line break) would be taken by the printer as a command.
QByteArray receiptLineBytes(const QString &text)
{
    QString clean = text;
    for (QChar &c : clean)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char(' ');
    return toGbk(clean);
}

// Money on a goods number line: one decimal ("12.5", "18.0"), and the cents
// when there are any ("9.99"): a receipt never shows a price or total other
// than the one charged.
QByteArray numberLineMoney(Currency amount)
{
    // At most one zero goes, so 18.00 ends as 18.0 and not as 18.
    QByteArray text = amount.toFixed2().toLatin1();
    if (text.endsWith('0'))
        text.chop(1);
    return text;
}

QByteArray padded(const QByteArray &value, int width)
{
    QByteArray out = value;
    // A price of 1280.5 fills all 6 columns and still gets one blank; the values after it then
    // move one column to the right.
    out.append(QByteArray(qMax(1, width - static_cast<int>(value.size())), ' '));
    return out;
}

void appendLine(QByteArray &out, const QByteArray &line)
{
    out.append(line);
    out.append(CrLf);
}

void appendLines(QByteArray &out, const QStringList &lines)
{
    for (const QString &l : lines)
        appendLine(out, receiptLineBytes(l));
}

} // namespace

QByteArray ReceiptTitleLine(const QString &title)
{
    const QByteArray bytes = receiptLineBytes(title);
    const int len = static_cast<int>(bytes.size());
    // A title of 16 bytes (eight Chinese characters) gets (30 - 16) / 2 = 7 blanks.
    const int blanks = len <= 10 ? 10 : qMax(0, (ReceiptWidth - len) / 2);
    return QByteArray(blanks, ' ') + bytes;
}

QByteArray ReceiptNumberLine(const ReceiptGoodsLine &line)
{
    const QByteArray id = receiptLineBytes(line.spid);
    const QByteArray price = numberLineMoney(line.dj);
    const QByteArray qty = QByteArray::number(line.sl);
    const QByteArray discounted = numberLineMoney(line.zhdj);
    const QByteArray total = numberLineMoney(line.hjje);
    // An id of 8 bytes leaves one blank in its 9 columns; from 9 bytes on the line gives up its
    // columns.
    if (id.size() > 8)
        return id + ' ' + price + ' ' + qty + ' ' + discounted + ' ' + total;
    return padded(id, 9) + padded(price, 6) + padded(qty, 4) + padded(discounted, 6) + total;
}

QByteArray ReceiptQuantityLine(qint64 totalQuantity, Currency amountDue)
{
    const QByteArray qty = QByteArray::number(totalQuantity);
    // Quantity 7 gets 4 blanks and 250 gets 2, so the amount's label starts at the same column up
    // to four digits.
    const int blanks = qty.size() >= 4 ? 1 : 5 - static_cast<int>(qty.size());
    return toGbk(QStringLiteral("数量共：")) + qty + QByteArray(blanks, ' ') + toGbk(QStringLiteral("应收款：")) +
           amountDue.toFixed2().toLatin1();
}

QByteArray BuildReceiptText(const BaseSet &settings, const ReceiptContent &content)
{
    QByteArray out;
    appendLine(out, ReceiptTitleLine(settings.printtitle));
    appendLine(out, toGbk(ReceiptSeparator));
    appendLines(out, content.head);
    // Without withGoods the goods, the quantity and the amount due are not printed, even when
    // filled in.
    if (content.withGoods) {
        appendLine(out, toGbk(ReceiptSeparator));
        appendLine(out, toGbk(ReceiptGoodsHeader));
        for (const ReceiptGoodsLine &g : content.goods) {
            appendLine(out, ReceiptNumberLine(g));
            appendLine(out, receiptLineBytes(g.spmc));
        }
        appendLine(out, toGbk(ReceiptSeparator));
        appendLine(out, ReceiptQuantityLine(content.totalQuantity, content.amountDue));
    }
    appendLines(out, content.payment);
    appendLines(out, content.closing);
    // An empty closing text still prints as a blank line.
    appendLine(out, receiptLineBytes(settings.printend1));
    appendLine(out, receiptLineBytes(settings.printend2));
    appendLines(out, content.trailer);
    return out;
}

BaseSet PrintReceiptText(const QSqlDatabase &db, const ReceiptContent &content)
{
    const BaseSet s = ReadBaseSet(db);
    const QString port = PortName(s.dk);
    if (port.isEmpty())
        throw PortError(QStringLiteral("小票打印端口设置无效：%1").arg(s.dk));
    WritePortFile(port, BuildReceiptText(s, content));
    return s;
}

} // namespace zv
