/*
 * Converts between Unicode text and GBK bytes through iconv, with UTF-8 as the form in between.
 * Both directions share one routine, and the width of a text is found by converting it and
 * counting the bytes.
 */
#include "core/util/gbk.h"

#include <cerrno>
#include <iconv.h>

namespace zv
{
namespace
{

QByteArray convert(const char *to, const char *from, const QByteArray &in)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    QByteArray out;
    // Ample for both directions: a Chinese character takes two bytes in GBK and usually three in
    // UTF-8.
    out.resize(in.size() * 4 + 16);
    char *inPtr = const_cast<char *>(in.constData());
    size_t inLeft = static_cast<size_t>(in.size());
    char *outPtr = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (r == static_cast<size_t>(-1)) {
            // iconv stops with inPtr at the offending bytes and keeps what it converted before
            // them. EINVAL is a sequence cut off at the end of the input.
            if (errno == EILSEQ || errno == EINVAL) {
                // A character the target cannot hold becomes '?', as the Windows code page did.
                ++inPtr;
                --inLeft;
                // skip the rest of a multi-byte UTF-8 sequence
                while (inLeft > 0 && (static_cast<unsigned char>(*inPtr) & 0xC0) == 0x80 &&
                       qstrcmp(from, "UTF-8") == 0) {
                    ++inPtr;
                    --inLeft;
                }
                if (outLeft > 0) {
                    *outPtr++ = '?';
                    --outLeft;
                }
                continue;
            }
            break;
        }
    }
    iconv_close(cd);
    // Cuts the buffer to the bytes actually written.
    out.resize(out.size() - static_cast<qsizetype>(outLeft));
    return out;
}

} // namespace

QByteArray toGbk(const QString &text)
{
    return convert("GBK", "UTF-8", text.toUtf8());
}
QString fromGbk(const QByteArray &bytes)
{
    return QString::fromUtf8(convert("UTF-8", "GBK", bytes));
}
int gbkLength(const QString &text)
{
    return static_cast<int>(toGbk(text).size());
}

} // namespace zv
