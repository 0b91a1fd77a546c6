/*
 * Compares texts by looking up a precomputed rank for each character rather than asking the
 * collator at each comparison. The table is built once from the sort keys of single characters and
 * is only read afterwards. UTF-16 and UTF-8 input pass through their own decoders into one shared
 * comparison, so well-formed text orders alike in both. The SQLite callback leads to the UTF-8
 * entry point.
 */
#include "gui/util/textorder.h"

#include <QCollator>
#include <QLocale>
#include <QString>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>
#include <numeric>
#include <vector>

namespace zv
{
namespace
{

// The rank of every character of the basic plane under the Chinese
// collation, case ignored; 0 for characters the collation ignores.
// Characters beyond the basic plane rank after all of them, by code point.
constexpr quint32 Planes = 0x10000;

// Indexed by code unit; beyond is the rank of U+10000, one above the highest rank in the table.
struct Ranks {
    std::vector<quint32> rank;
    quint32 beyond = 0;
};

Ranks buildRanks()
{
    QCollator collator{QLocale(QLocale::Chinese, QLocale::China)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);

    std::vector<QCollatorSortKey> keys;
    std::vector<char32_t> chars;
    keys.reserve(Planes);
    chars.reserve(Planes);
    for (char32_t c = 1; c < Planes; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue; // halves of pairs, never characters by themselves
        keys.push_back(collator.sortKey(QString(QChar(static_cast<char16_t>(c)))));
        chars.push_back(c);
    }
    // A character whose key equals that of an empty text adds nothing to the order and keeps rank
    // 0.
    const QCollatorSortKey ignored = collator.sortKey(QString());
    std::vector<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return keys[a].compare(keys[b]) < 0; });

    Ranks r;
    r.rank.assign(Planes, 0);
    quint32 next = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const QCollatorSortKey &key = keys[order[i]];
        if (key.compare(ignored) == 0)
            continue;
        // Characters with equal keys share a rank: sorted keys K1, K1, K2 give 1, 1, 2. Ranks
        // start at 1 because 0 means ignored.
        if (i == 0 || key.compare(keys[order[i - 1]]) != 0)
            ++next;
        r.rank[chars[order[i]]] = next;
    }
    r.beyond = next + 1;
    return r;
}

const Ranks &ranks()
{
    static std::once_flag once;
    static Ranks table;
    // The table is built once even when threads meet here, and the others wait until it is
    // complete.
    std::call_once(once, [] { table = buildRanks(); });
    return table;
}

quint32 rankOf(const Ranks &r, char32_t c)
{
    // With beyond at 500, U+10002 ranks 502.
    return c < Planes ? r.rank[c] : r.beyond + (c - Planes);
}

// Characters of a UTF-16 text, one at a time.
struct Utf16 {
    const char16_t *p;
    const char16_t *end;
    bool next(char32_t &c)
    {
        if (p == end)
            return false;
        char16_t u = *p++;
        if (QChar::isHighSurrogate(u) && p != end && QChar::isLowSurrogate(*p))
            c = QChar::surrogateToUcs4(u, *p++);
        else
            c = u;
        return true;
    }
};

// Characters of a UTF-8 text; a byte that starts no character stands for itself.
struct Utf8 {
    const unsigned char *p;
    const unsigned char *end;
    bool next(char32_t &c)
    {
        if (p == end)
            return false;
        const unsigned char b = *p++;
        if (b < 0x80) {
            c = b;
            return true;
        }
        int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // A stray continuation byte or a sequence cut short by the end becomes U+FFFD, and one
        // byte is consumed.
        if (more == 0 || end - p < more) {
            c = 0xFFFD;
            return true;
        }
        // The mask keeps the lead byte's payload: E5 AE 8B has more = 2 and mask 0F, so v goes 5,
        // 16E, 5B8B.
        char32_t v = b & (0x3F >> more);
        for (int i = 0; i < more; ++i) {
            if ((p[i] & 0xC0) != 0x80) {
                // p still stands just after the lead byte, so the bytes that follow are decoded
                // afresh.
                c = 0xFFFD;
                return true;
            }
            v = (v << 6) | (p[i] & 0x3F);
        }
        p += more;
        c = v;
        return true;
    }
};

template <class Text> int compareRanks(Text a, Text b)
{
    const Ranks &r = ranks();
    for (;;) {
        char32_t ca = 0, cb = 0;
        quint32 ra = 0, rb = 0;
        bool moreA = false, moreB = false;
        // Ignored characters are skipped on each side before ranks are compared, so they never
        // decide the order.
        while ((moreA = a.next(ca)) && (ra = rankOf(r, ca)) == 0) {
        }
        while ((moreB = b.next(cb)) && (rb = rankOf(r, cb)) == 0) {
        }
        // The text that runs out first sorts first; when both run out together the result is 0,
        // even for texts that differ only in case.
        if (!moreA || !moreB)
            return moreA ? 1 : moreB ? -1 : 0;
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
}

int collate(void *, int aLength, const void *a, int bLength, const void *b)
{
    // The lengths are in bytes, and the texts need no terminating zero.
    return compareListTextUtf8(static_cast<const char *>(a), aLength, static_cast<const char *>(b), bLength);
}

} // namespace

int compareListText(QStringView a, QStringView b)
{
    if (a == b)
        return 0;
    return compareRanks(Utf16{a.utf16(), a.utf16() + a.size()}, Utf16{b.utf16(), b.utf16() + b.size()});
}

int compareListTextUtf8(const char *a, qsizetype aLength, const char *b, qsizetype bLength)
{
    // Equal texts are common in a sorted column (operators, levels): no decoding for them.
    if (aLength == bLength && std::equal(a, a + aLength, b))
        return 0;
    const auto *ua = reinterpret_cast<const unsigned char *>(a);
    const auto *ub = reinterpret_cast<const unsigned char *>(b);
    return compareRanks(Utf8{ua, ua + aLength}, Utf8{ub, ub + bLength});
}

bool registerListTextCollation(sqlite3 *db)
{
    prepareListTextOrder();
    return sqlite3_create_collation_v2(db, ListTextCollation, SQLITE_UTF8, nullptr, &collate, nullptr) == SQLITE_OK;
}

void prepareListTextOrder()
{
    (void)ranks();
}

} // namespace zv
