/*
 * Turns the text of a drawer command into bytes and sends them to the chosen port. The text is
 * first read as notation; if any part does not parse, the whole text goes out as GBK characters.
 * Ports 4 to 7 go through the serial driver's init, send and release calls, and other ports that
 * have a name are written as a file. Both ways report through one DrawerKick, and the settings
 * overload ends in the same function.
 */
#include "core/util/drawer.h"

#include "core/util/comport.h"
#include "core/util/gbk.h"
#include "core/util/settings.h"

#include <optional>

namespace zv
{

const QStringList &DrawerCommandPresets()
{
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const QStringList presets{
        QStringLiteral("Chr(27)+'p'+Chr(7)"),
        QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(17)+Chr(8)"),
        QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(5)+Chr(255)"),
        QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(50)+Chr(200)"),
        QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(60)+Chr(255)"),
        QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(60)+Chr(240)"),
        QStringLiteral("Chr(27)+'p'+Chr(0)+Chr(100)+Chr(150)"),
    };
    return presets;
}

namespace
{

// Parses the whole text as notation; nothing when any part of it is not.
std::optional<QByteArray> parseNotation(const QString &s)
{
    QByteArray out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto skipBlanks = [&] {
        while (i < n && s.at(i).isSpace())
            ++i;
    };
    // Each turn reads one piece, then needs either the end of the text or a "+".
    // Chr(27)+'p'+Chr(7) takes three turns and yields the bytes 27, 112, 7.
    for (;;) {
        skipBlanks();
        if (i >= n)
            return std::nullopt; // empty text, or "+" with nothing after it
        if (s.mid(i, 3).compare(QLatin1String("chr"), Qt::CaseInsensitive) == 0) {
            i += 3;
            skipBlanks();
            if (i >= n || s.at(i) != QLatin1Char('('))
                return std::nullopt;
            ++i;
            skipBlanks();
            const qsizetype start = i;
            while (i < n && s.at(i).unicode() >= '0' && s.at(i).unicode() <= '9')
                ++i;
            // Three digits at most keep the number small enough for toInt: Chr(007) is 7, while
            // Chr() and Chr(0007) make the whole text fail.
            if (i == start || i - start > 3)
                return std::nullopt;
            const int code = s.mid(start, i - start).toInt();
            if (code > 255)
                return std::nullopt;
            skipBlanks();
            if (i >= n || s.at(i) != QLatin1Char(')'))
                return std::nullopt;
            ++i;
            out.append(static_cast<char>(code));
        } else if (s.at(i) == QLatin1Char('\'')) {
            ++i;
            QString text;
            bool closed = false;
            while (i < n) {
                if (s.at(i) == QLatin1Char('\'')) {
                    // Looks one character ahead to tell a doubled quote from the closing one:
                    // 'a''b' yields a'b, and '' alone yields no bytes but is still valid.
                    if (i + 1 < n && s.at(i + 1) == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                text += s.at(i++);
            }
            if (!closed)
                return std::nullopt;
            out.append(toGbk(text));
        } else {
            return std::nullopt;
        }
        skipBlanks();
        if (i >= n)
            return out;
        if (s.at(i) != QLatin1Char('+'))
            return std::nullopt;
        ++i;
    }
}

} // namespace

QByteArray DrawerCommandBytes(const QString &kzf)
{
    // Tests whether parsing succeeded, not whether bytes came out. The fallback is all or nothing:
    // Chr(27)+x is sent as its nine characters, never as byte 27 followed by x.
    if (auto bytes = parseNotation(kzf))
        return *bytes;
    return toGbk(kzf);
}

DrawerKick KickCashDrawer(int dk, int btl, const QString &kzf)
{
    DrawerKick r;
    // Set before any attempt, so the caller can name the port after a failure too.
    r.port = PortName(dk);
    const QByteArray bytes = DrawerCommandBytes(kzf);
    if (dk >= 4 && dk <= 7) {
        r.serial = true;
        // The driver holds its port exclusively while open; left open, it would
        // refuse the next receipt on the same port.
        struct Release {
            // Runs after com_send has finished, on every way out of this block.
            ~Release() { com_rest(); }
        } release;
        // Maps dk 4..7 to driver ports 1..4.
        com_init(dk - 3, btl); // its result tells nothing com_send will not
        r.sent = com_send(bytes);
        return r;
    }
    // The serial ports have returned by now, so an empty name means dk denotes no port at all.
    // Unlike a failed serial send, this fills detail.
    if (r.port.isEmpty()) {
        r.detail = QStringLiteral("端口设置无效：%1").arg(dk);
        return r;
    }
    try {
        WritePortFile(r.port, bytes);
        r.sent = true;
    } catch (const PortError &e) {
        r.detail = e.text();
    }
    return r;
}

DrawerKick KickCashDrawer(const QSqlDatabase &db)
{
    const BaseSet s = ReadBaseSet(db);
    return KickCashDrawer(s.dk, s.btl, s.kzf);
}

} // namespace zv
