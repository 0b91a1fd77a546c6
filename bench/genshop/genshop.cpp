/*
 * Simulates 3650 days of trade in a shop, in time order, and writes them as a SQLite file in the
 * program's own schema. GenerateShop checks the scale and hands over to a Generator, which creates
 * the file, plans targets, plays the days through an event queue and restores what it dropped for
 * speed. Bills, receipts and points rows go out as they happen; members, goods, supplier accounts
 * and the log stay in memory until the end, when their totals are final. One main random stream
 * runs through all steps, so adding, removing or reordering a draw changes the shop a seed gives.
 */
#include "genshop.h"

#include "shopdata.h"
#include "sqlitewriter.h"

#include "core/app/cipher.h"
#include "core/app/schema.h"
#include "core/reports/purchasesums.h"
#include "core/reports/summaries.h"
#include "core/util/currency.h"
#include "core/util/permissions.h"
#include "core/util/pinyin.h"
#include "core/util/sql.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <numeric>
#include <optional>
#include <queue>
#include <unordered_map>

namespace zv::bench
{
namespace
{

using i64 = std::int64_t;
// Money, points, discount factors and the uses on a count card are integers in ten-thousandths:
// 12.5 is 125000 and a 95 % price factor is 9500. Piece counts such as stock and line quantities
// are not scaled.
constexpr i64 Yuan = Currency::Scale;
// Days are addressed by index, 0 to 3649, and the last index is the end date. This is a few days
// short of ten calendar years because of leap days.
constexpr int Days = 3650;
// Larger than every day index, so that tests such as d < expiry hold for a card without an end and
// need no special case.
constexpr int NoDay = INT_MAX;

// Shares of the counter's work; the rest of the bills are sales.
constexpr double MemberReturnShare = 0.01;
constexpr double CountUseShare = 0.09;
// Of the sales: customers without a card, and of the members' sales those paid from stored value.
constexpr double WalkInShareOfSales = 0.17;
// The other member sales go to discount cards. Count cards are not picked for sales; they are used
// up through countUse().
constexpr double StoredShareOfMemberSales = 0.45;
// Card kinds of the members: discount, stored value, count.
constexpr std::array<double, 3> CardKindShares = {0.70, 0.25, 0.05};
// Bills settled through the checkout dialog (the due rounded to cents in both amounts).
constexpr double CheckoutShare = 0.15;
// Some new members pay a card fee, the rest of the journal is the shop's own income and expense.
constexpr int CardFeeEvery = 100;

// Appended to document numbers to build the xfid_bak and jfid_bak keys of the counter's rows.
const char *const CounterComputer = "CASHIER-01";
// The same for the documents the manager enters in the office, in rkid_bak and thid_bak.
const char *const OfficeComputer = "OFFICE-PC";

// xoshiro256**: fast, and the same numbers on every platform for a seed.
class Rng
{
public:
    // Spreads the seed over the four state words with splitmix64. Its outputs for successive steps
    // differ from each other, so the state cannot become all zero, the one state xoshiro would
    // never leave, even for seed 0.
    explicit Rng(std::uint64_t seed)
    {
        std::uint64_t x = seed;
        for (auto &s : m_s) {
            x += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = x;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            s = z ^ (z >> 31);
        }
    }
    std::uint64_t next()
    {
        // The result and t are both taken from the old m_s[1], so they must be computed before the
        // exclusive-ors below change the state. The order of those lines is part of the algorithm.
        const std::uint64_t result = rotl(m_s[1] * 5, 7) * 9;
        const std::uint64_t t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = rotl(m_s[3], 45);
        return result;
    }
    // The top 53 bits fill a double exactly and give a value from 0 up to, but not including, 1.
    // exponential() relies on this: 1 - uniform() stays above zero, so the logarithm is finite.
    double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
    // 0 .. n-1
    int below(int n) { return n <= 1 ? 0 : static_cast<int>(((next() >> 32) * static_cast<std::uint64_t>(n)) >> 32); }
    // lo .. hi, both included
    i64 between(i64 lo, i64 hi)
    {
        // A range of one value, or an inverted one, returns lo and takes no number from the
        // stream. newMember() meets the inverted case on the last day.
        return hi <= lo ? lo : lo + static_cast<i64>(next() % static_cast<std::uint64_t>(hi - lo + 1));
    }
    // Takes one number whatever p is, so changing a probability does not by itself shift this
    // call's place in the stream.
    bool chance(double p) { return uniform() < p; }
    // Exponential with the given mean.
    double exponential(double mean) { return -std::log(1.0 - uniform()) * mean; }
    template <class T> const T &pick(const std::vector<T> &list)
    {
        // The list must not be empty: below(0) gives 0, which would index a missing element.
        return list[static_cast<size_t>(below(static_cast<int>(list.size())))];
    }
    template <class T, size_t N> const T &pick(const std::array<T, N> &list)
    {
        return list[static_cast<size_t>(below(static_cast<int>(N)))];
    }

private:
    // k has to be from 1 to 63, as a shift by the full 64 bits is undefined; the callers use 7 and
    // 45.
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t m_s[4];
};

// Picks an index by weight from a cumulative table.
int pickCumulative(Rng &rng, const std::vector<double> &cumulative)
{
    // The first running total above the drawn value wins. With totals 0.70, 0.95 and 1.00 a draw
    // of 0.80 gives index 1. The totals need not end at 1, since the draw is scaled by the last
    // one.
    const double r = rng.uniform() * cumulative.back();
    const auto at = std::upper_bound(cumulative.begin(), cumulative.end(), r) - cumulative.begin();
    // Guards against a product that rounds up to the total itself, where upper_bound would return
    // one past the end.
    return static_cast<int>(std::min<std::ptrdiff_t>(at, static_cast<std::ptrdiff_t>(cumulative.size()) - 1));
}

// Turns weights into the running totals pickCumulative() searches; {1, 2, 3} becomes {1, 3, 6}.
std::vector<double> cumulativeOf(const std::vector<double> &weights)
{
    std::vector<double> out(weights.size());
    std::partial_sum(weights.begin(), weights.end(), out.begin());
    return out;
}

// Shares total among the slots by weight, exactly.
std::vector<int> allocate(i64 total, const std::vector<double> &weights)
{
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    std::vector<int> out(weights.size(), 0);
    // With nothing to share, or no weight to share by, the slots stay at zero; this also avoids
    // dividing by a zero sum.
    if (sum <= 0 || total <= 0)
        return out;
    double acc = 0;
    i64 given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        acc += weights[i];
        // Rounds the running share, not each slot's own, so rounding errors cannot pile up. Ten
        // over three equal weights reach 3, 7 and 10, which gives 3, 4 and 3. The last slot takes
        // whatever remains, so the sum is the total exactly.
        const i64 upto = i + 1 == weights.size() ? total : std::llround(acc / sum * static_cast<double>(total));
        out[i] = static_cast<int>(std::max<i64>(0, upto - given));
        given += out[i];
    }
    return out;
}

// ---- Money and texts ---------------------------------------------------------

i64 mulMoney(i64 a, i64 b)
{
    // Both factors carry the scale, so the product carries it twice and is divided by it once:
    // 125000 × 9500 / 10000 = 118750, that is 12.5 × 0.95 = 11.875. The 128-bit product keeps
    // large amounts from overflowing.
    return divideHalfEven(static_cast<__int128>(a) * b, Yuan);
}

i64 divMoney(i64 a, i64 b)
{
    // Scales the dividend up first, as dividing two scaled numbers would cancel the scale: 120 /
    // 100 becomes 12000, a factor of 1.2. b must not be zero.
    return divideHalfEven(static_cast<__int128>(a) * Yuan, b);
}

// To whole cents as the program takes an amount to the cent: what a box
// showing two decimals holds.
i64 cents(i64 raw)
{
    return Currency::fromRaw(raw).roundedToCents().raw();
}

// Shortest decimal form, as the program writes amounts and points into sentences.
std::string money(i64 raw)
{
    // 125000 becomes "12.5", 120000 becomes "12" and -500 becomes "-0.05". The sign is handled
    // apart, so that a negative amount below one yuan keeps it.
    std::string s;
    if (raw < 0) {
        s = "-";
        raw = -raw;
    }
    s += std::to_string(raw / Yuan);
    i64 fraction = raw % Yuan;
    if (fraction) {
        // Four places: the fraction is below one yuan.
        char digits[4];
        // Fills from the right, which keeps leading zeros: a fraction of 500 gives 0500.
        for (int i = 3; i >= 0; --i) {
            digits[i] = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        // Drops trailing zeros. At least one digit remains, because this branch is entered only
        // for a fraction above zero.
        int n = 4;
        while (n > 0 && digits[n - 1] == '0')
            --n;
        s += '.';
        s.append(digits, static_cast<size_t>(n));
    }
    return s;
}

// Pads with zeros on the left but does not cut: 42 to width 6 is 000042, while a number that is
// already longer comes back whole. Meant for non-negative values, since the zeros would go in
// front of a minus sign.
std::string padded(i64 value, int width)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<size_t>(width - static_cast<int>(s.size())), '0');
    return s;
}

// Counts decimal digits of a non-negative number: 0 and 9 give 1, 1000 gives 4.
int digitsOf(i64 value)
{
    int n = 1;
    while (value >= 10) {
        value /= 10;
        ++n;
    }
    return n;
}

// Writes exactly two characters and no terminator; value must be from 0 to 99.
void twoDigits(char *out, int value)
{
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
}

// "yyyy-MM-dd HH:mm:ss" without allocation.
struct Moment {
    // Nineteen characters and a terminating zero. The view points into this array, so it must not
    // outlive the object it came from.
    char text[20];
    std::string_view view() const { return {text, 19}; }
    operator std::string_view() const { return view(); }
};

// A document number "XF" + yyyyMMdd + four digits.
struct DocNumber {
    // Two letters, eight digits of date and four of serial, plus the terminating zero, so numbers
    // of one kind sort by day and then by order of issue.
    char text[15];
    std::string_view view() const { return {text, 14}; }
    operator std::string_view() const { return view(); }
    std::string str() const { return std::string(text, 14); }
};

std::string utf8(const QString &s)
{
    return s.toStdString();
}

std::string toStd(std::string_view s)
{
    return std::string(s);
}

// ---- The shop ------------------------------------------------------------------

struct Member {
    std::string name;
    std::string pyjm;
    // Index of the day the member joined. It is set by newMember(), and pickMember() can reach a
    // member only from then on.
    std::int32_t created = 0;
    // The first day without use; a value past the last simulated day leaves the card in order when
    // the rows are written.
    std::int32_t stopDay = NoDay; // from this day on the card is lost or stopped
    std::int32_t expiry = NoDay;  // day index of dqrq; NoDay for a card that never expires
    std::int32_t birthday = 0;    // yyyymmdd, 0 for none
    std::uint8_t kind = 0;        // 0 discount, 1 stored value, 2 count
    std::uint8_t level = 0;
    std::uint8_t offer = 0;      // index into the offers table, 0 = 不优惠
    std::uint8_t stopStatus = 0; // 1 挂失, 2 停用
    // Index into m_groupNames, -1 for a member without a group.
    std::int16_t group = -1;
    std::uint8_t sex = 0;
    bool autoUpgrade = false;
    bool hasPassword = false;
    // Chance, from 0.02 to 1, that pickMember() accepts this member once drawn. It is what makes a
    // few members regulars.
    float activity = 1;
    // Starts the member's own random stream in finishTables(), from which phone, address and the
    // like are drawn. A million members thus need four bytes each here instead of several texts.
    std::uint32_t seed = 0;
    // Points balance. Each change goes with a points row of the same amount, so the sum of those
    // rows equals this value.
    i64 hyjf = 0;
    // Money left on a stored-value card, or uses left on a count card, with one use stored as
    // Yuan.
    i64 knye = 0;
    // Spend in whole cents over sales, less refunds of returned goods.
    i64 ljxf = 0;
    // Spend not yet converted by a spend-to-cash offer. Sales add to it and full thresholds are
    // taken off; a return leaves it as it is.
    i64 ljxftoxj = 0;
    // Sum of the amounts paid in, without the bonus an offer adds.
    i64 ljczje = 0;
    // Visits: a sale or a return adds one, a count use adds the number of uses taken.
    std::int32_t xfcs = 0;
    std::int32_t czcs = 0;
};

struct Goods {
    std::string bh;
    std::string name;
    std::string pyjm;
    std::string barcode;
    std::string spec;
    std::string unit;
    int family = 0;
    // Category id in splb, a subcategory of the goods' family.
    int lbid = -1;
    // Day the goods are added to the list. They cannot be ordered, and so cannot be sold, before
    // it.
    int intro = 0;
    int supplier = 0;
    // Pieces in a pack; receipts round their quantities up to whole packs.
    int pack = 1;
    // Purchase price at the start of the ten years. Receipts vary around it and drift upward,
    // while this value and the sale price stay fixed after planning.
    i64 jj = 0;
    i64 sj = 0;
    i64 zdsj = 0;
    int kcsx = 0;
    int kcxxLimit = 0;
    // Popularity, used both for choosing what a customer buys and for estimating how much to
    // order.
    double weight = 1;
    // Pieces on hand. Changed through setStock() alone, because the list of stocked goods has to
    // follow it.
    i64 stock = 0;
    // Moving average cost, recomputed at each receipt line and used as the price of purchase
    // returns.
    i64 cbj = 0;
    // Net unit price of the latest receipt.
    i64 zjjj = 0;
    int lastReceiptDay = -1;
    // Pieces sold less pieces customers brought back.
    i64 xfsl = 0;
    // Place in the order of first receipts, -1 until goods arrive. It decides the row order and
    // ids in sprkinfo.
    int stockRowOrder = -1;
    // Day the goods were last put on a receipt, so that they appear on no more than one receipt a
    // day.
    int orderedOn = -1;
    int stockedPos = -1; // position in the list of goods in stock
    // Pieces sold since the last receipt. Customer returns do not reduce it, as it serves to
    // estimate demand.
    i64 soldSinceReceipt = 0;
    double observedRate = 0; // units a day between the last two receipts
};

struct Supplier {
    std::string name;
    std::string pyjm;
    std::string lxr;
    std::string dh;
    std::string cz;
    std::string yhzh;
    std::string lxdz;
    int family = 0;
    // Indexes into m_goods of what this supplier delivers; receipts and purchase returns draw
    // their lines from here.
    std::vector<int> goods;
    // Two balances kept in step: yfje = yf + wfje for receipts (total, paid, open) and ytje = yt +
    // wtje for goods sent back. settle() moves amounts between the last two and leaves the total
    // alone.
    i64 yfje = 0, yf = 0, wfje = 0, ytje = 0, yt = 0, wtje = 0;
    // Place in the order of first documents, -1 for a supplier never used, who then gets no
    // account row.
    int accountOrder = -1;
};

struct OfferInfo {
    std::string name;
    // 0 credits a recharge with a factor, 1 turns accumulated spend into balance, 2 sells a number
    // of uses.
    int kind = 0;
    // Factor applied to the amount paid in; Yuan stands for 1 and adds nothing.
    i64 yhl = Yuan;
    // For kind 1 the spend that earns a reward, for kind 2 the price of one block of uses.
    i64 ljxf = 0;
    // For kind 1 the reward per threshold, for kind 2 the uses in a block, scaled like money.
    i64 yhje = 0;
};

struct Document {
    std::string number;
    int supplier = -1;
    int day = 0;
    int czy = 0;
    // Equals paid + unpaid throughout; settle() lowers unpaid by what it adds to paid.
    i64 total = 0;
    i64 paid = 0;
    i64 unpaid = 0;
    bool settled = true; // "现付"
};

struct Settlement {
    // Index into m_returns or m_receipts, as isReturn says. An index and not a pointer, because
    // both vectors keep growing and may move their elements.
    int document;
    bool isReturn;
    bool last; // pays what is left; otherwise half of it
};

struct SoldLine {
    int member; // -1 walk-in
    int goods;
    int qty;
    // Whether the sale earned points, so that a return takes back only points that were given.
    bool points;
};

// One log entry without its text: offset and length cut the sentence out of m_logText. The narrow
// types keep millions of entries small, and limit a sentence to 65535 bytes and the whole text to
// 4 GiB.
struct LogRow {
    std::int32_t day;
    std::int32_t second;
    std::uint32_t offset;
    std::uint16_t length;
    std::uint8_t czy;
};

// The values have no order of their own; when an event runs depends on its second and on the order
// of pushing.
enum class EventKind : std::uint8_t {
    Login,
    Receipt,
    GoodsAdded,
    NewMember,
    FirstRecharge,
    TopUp,
    Bill,
    Redemption,
    IncomeExpense,
    PurchaseReturn,
    Settle,
    Logout,
};

struct Event {
    int second;
    // Breaks ties: of two events in the same second the one pushed first runs first. Without it
    // the heap could return them in any order.
    std::uint32_t seq;
    EventKind kind;
    // Payload by kind: the operator for a login or logout, the goods or member index, the place in
    // the day's settlements. b is used by FirstRecharge alone, for the amount.
    i64 a;
    i64 b;
    // With std::greater the priority queue puts the smallest event on top, so the day runs forward
    // in time.
    bool operator>(const Event &o) const { return second != o.second ? second > o.second : seq > o.seq; }
};

// Holds the plan, the state of the shop and the open file of one run. run() calls the steps in an
// order they depend on and is meant to be called once per object.
class Generator
{
public:
    Generator(const QString &mainFile, const ShopOptions &options)
        : m_mainFile(mainFile), m_options(options), m_rng(options.seed * 0x2545F4914F6CDD1DULL + 17)
    {
    }

    ShopCounts run();

private:
    void say(const std::string &line)
    {
        if (m_options.progress)
            m_options.progress(line);
    }
    void createFiles();
    void prepareDays();
    void planReferenceData();
    void planMembersAndGoods();
    void openWriter();
    void writeReferenceData();
    void prepareStatements();
    void simulate();
    void simulateDay(int d);
    void finishTables();
    void restoreIndexes();

    // Events of a day.
    void push(int second, EventKind kind, i64 a = 0, i64 b = 0) { m_events.push({second, m_seq++, kind, a, b}); }
    // Sends one event to its operation. Several operations look at stock or balances, so running
    // them in time order is what keeps those from going below zero at any moment of the history.
    void handle(int d, const Event &e);

    // Operations.
    void addGoods(int d, int second, int g);
    void newMember(int d, int second, int m);
    void recharge(int d, int second, int m, i64 amount);
    // The operations that return bool write no row when they return false. The caller then tries
    // something else or moves the work to the next day.
    bool topUp(int d, int second);
    void bill(int d, int second);
    bool sale(int d, int second, int member);
    bool countUse(int d, int second);
    bool memberReturn(int d, int second);
    bool redemption(int d, int second);
    void incomeExpense(int d, int second);
    void purchaseReceipts(int d);
    void receipt(int d, int second, int supplier, const std::vector<int> &lines);
    bool purchaseReturn(int d, int second);
    void settle(int d, int second, const Settlement &s);
    // Units a day the goods sell: the share of the day's expected sales, or what it
    // really sold since its last receipt when that is more.
    double demandRate(const Goods &x, int d, double unitsToday) const
    {
        // Expected sales, split by popularity among the goods introduced so far: goods with a
        // tenth of the introduced weight get 30 of 300 units. At least one item must have been
        // introduced, or the divisor is zero.
        double rate = unitsToday * x.weight / m_introducedWeight;
        rate = std::max(rate, x.observedRate);
        // Sales since the last receipt count only after a week, so that one busy day does not
        // trigger a huge order.
        if (x.lastReceiptDay >= 0 && d - x.lastReceiptDay >= 7)
            rate = std::max(rate, double(x.soldSinceReceipt) / double(d - x.lastReceiptDay));
        // The floor lets callers divide stock by the rate.
        return std::max(rate, 1e-6);
    }
    // How long an order lasts: until the receipts come round to the goods again, and as long once more.
    double coverDays() const
    {
        // Lines an average receipt can really have: no more than the planned average, and no more
        // than the goods an average supplier offers.
        const double perReceipt =
            std::min(double(m_targetReceiptLines) / double(m_targetReceipts),
                     std::max(1.0, double(m_targetGoods) / double(std::max<size_t>(1, m_suppliers.size()))));
        const double linesPerDay = double(m_targetReceipts) / Days * perReceipt;
        // At full scale there are ten lines a receipt and about 55 lines a day, so 5000 introduced
        // goods give 1.4 × 5000 / 54.8, about 128 days. The limits keep very small or very large
        // shops within two weeks and about seven years.
        return std::clamp(1.4 * double(m_introduced.size()) / linesPerDay, 14.0, 2500.0);
    }

    // Helpers.
    Moment moment(int d, int second) const;
    DocNumber nextNumber(const char *prefix, int d, int &serial);
    int cashierAt(int d, int second) const;
    // Half-open ranges: the card works from the day it was opened up to the day before it expires
    // or is stopped.
    bool usable(const Member &m, int d) const { return d >= m.created && d < m.stopDay && d < m.expiry; }
    // Unlike usable(), this ignores the expiry date, so a member can pay money into a card that
    // has run out.
    bool rechargeable(const Member &m, int d) const { return d >= m.created && d < m.stopDay; }
    int pickMember(int kind, int d, bool needUsable);
    int pickGoods(int d, int qty);
    void setStock(int g, i64 stock);
    void pointsRow(int d, int second, const std::string &hykh, i64 jf, const std::string &remark, int czy);
    void log(int d, int second, int czy, const std::string &sentence);
    // Index -1 stands for the walk-in customer here and in memberOf(), so a sale needs no separate
    // path for one.
    const std::string &cardOf(int m) const { return m < 0 ? m_walkInCard : m_cards[static_cast<size_t>(m)]; }
    Member &memberOf(int m) { return m < 0 ? m_walkIn : m_members[static_cast<size_t>(m)]; }
    // Recognises the walk-in customer by address, so pass the member itself, not a copy. By its
    // level number alone it would get the discount of the first level.
    i64 levelZk(const Member &m) const { return &m == &m_walkIn ? Yuan : m_levelZk[m.level]; }
    std::string pinyin(std::string_view text);
    std::string personName();
    std::string mobile(Rng &rng) const;

    QString m_mainFile;
    ShopOptions m_options;
    Rng m_rng;
    ShopCounts m_counts;

    // Calendar.
    QDate m_first;
    // The dates are formatted once per day index and copied from here, as each of the millions of
    // rows needs one.
    std::vector<std::string> m_dayText;    // yyyy-MM-dd
    std::vector<std::string> m_dayCompact; // yyyyMMdd
    std::vector<double> m_dayWeight;

    // Targets.
    i64 m_targetMembers = 0, m_targetGoods = 0, m_targetSuppliers = 0, m_targetReceipts = 0, m_targetReceiptLines = 0,
        m_targetPurchaseReturns = 0, m_targetBills = 0, m_targetLines = 0, m_targetRecharges = 0,
        m_targetRedemptions = 0, m_targetIncomeExpense = 0, m_targetLog = 0, m_targetGifts = 0;
    // Digits of a card number. It grows with the number of members, and the same value goes into
    // the shop's settings.
    int m_cardLength = 6;
    int m_goodsLength = 4;

    // Reference data.
    std::vector<std::string> m_operators; // 0 administrator, 1 manager, then the cashiers
    std::vector<i64> m_levelZk;
    std::vector<std::string> m_levelNames;
    std::vector<double> m_levelCumulative;
    std::vector<std::string> m_groupNames; // index = id - 1 (the root first)
    std::vector<OfferInfo> m_offers;       // 0 = 不优惠
    // Offer indexes open to stored-value cards. Index 0 is among them, so a card can end up
    // without an offer here too.
    std::vector<int> m_storedOffers;
    std::vector<int> m_countOffers;
    // Filled while the category tree is written and read when goods are planned, which is why
    // run() writes the reference data first.
    std::vector<int> m_familyFirstSub; // category id of the first subcategory of each family
    std::vector<Supplier> m_suppliers;
    std::vector<std::vector<int>> m_familySuppliers;
    struct Gift {
        std::string spid, name, pyjm, barcode;
        int points;
        i64 redeemed = 0;
    };
    std::vector<Gift> m_gifts;
    // Sorted so that the gifts a balance can pay for form a run at the front.
    std::vector<int> m_giftsByPoints; // gift indexes sorted by points
    std::vector<double> m_itemCumulative;
    std::vector<double> m_hourCumulative;

    // Members.
    Member m_walkIn;
    std::string m_walkInCard = "0000";
    std::vector<Member> m_members;
    std::vector<std::string> m_cards;
    std::array<std::vector<int>, 3> m_byKind; // member indexes of each card kind, in order of creation
    // Size of the matching list in m_byKind, kept up by newMember(); pickMember() draws below it.
    std::array<size_t, 3> m_createdOfKind{};
    std::vector<int> m_membersPerDay;
    // Next member to be scheduled; simulateDay() hands the index out when it plans the day, before
    // the event itself runs.
    int m_nextMember = 0;
    std::vector<std::string> m_surnamePinyin;
    std::vector<std::string> m_givenPinyin;
    std::vector<double> m_surnameCumulative;

    // Goods.
    std::vector<Goods> m_goods; // in order of creation (bh)
    std::vector<double> m_goodsCumulative;
    // Goods with stock above zero, in no order. Each one stores its position here, which lets
    // setStock() remove it without a search.
    std::vector<int> m_stocked;
    std::vector<int> m_introduced;
    double m_introducedWeight = 0;
    // First goods not yet scheduled. It moves forward only, since m_goods is sorted by day of
    // introduction.
    int m_nextGoods = 0;
    int m_stockRows = 0;

    // Schedules per day.
    std::vector<int> m_billsPerDay, m_receiptsPerDay, m_topUpsPerDay, m_redemptionsPerDay, m_journalPerDay,
        m_purchaseReturnsPerDay;
    // Payments and refunds still to come, listed under the day they fall due.
    std::vector<std::vector<Settlement>> m_settlements;
    // Lines and bills left steer the size of later sales, so that short days are made up for and
    // the totals end close to their targets.
    i64 m_linesLeft = 0;
    i64 m_billsLeft = 0;
    i64 m_receiptLinesLeft = 0;
    i64 m_receiptsLeft = 0;
    // Work that failed today and is added to tomorrow's schedule. On the last day nothing is
    // carried over.
    int m_topUpDebt = 0, m_redemptionDebt = 0, m_purchaseReturnDebt = 0, m_billDebt = 0;
    i64 m_putOff = 0;      // bills that found no goods in stock and came a day later
    i64 m_lostBills = 0;   // bills that found no goods in stock at all
    i64 m_missedLines = 0; // lines that found no goods in stock

    // Documents.
    std::vector<Document> m_receipts;
    std::vector<Document> m_returns;
    int m_accounts = 0;
    // Last serial used today for each kind of document; simulateDay() sets them back to zero.
    int m_xfSerial = 0, m_rkSerial = 0, m_thSerial = 0, m_fkSerial = 0, m_tkSerial = 0;
    // Ring of the latest sale lines, from which member returns choose.
    std::vector<SoldLine> m_recentLines;
    // Counts lines written since the start and is not wrapped itself; the slot is this number
    // modulo the ring's size.
    size_t m_recentNext = 0;

    // Log, kept in memory so that only the newest rows are written.
    std::vector<LogRow> m_log;
    std::string m_logText;

    // Day state.
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> m_events;
    std::uint32_t m_seq = 0;

    // Names repeat often among goods, groups and gifts, so the conversion runs once per text.
    std::unordered_map<std::string, std::string> m_pinyinCache;

    // Writer.
    std::unique_ptr<SqliteFile> m_db;
    std::vector<std::string> m_indexStatements;
    std::vector<std::string> m_triggerStatements;
    Statement m_insXfxx, m_insXfsp, m_insPoints, m_insRecharge, m_insJifen, m_insJournal, m_insRkinfo, m_insSpzhd,
        m_insThinfo, m_insPayment, m_insRefund, m_insReminder;
};

// ---- Setup -------------------------------------------------------------------------

void createOwnerOnlyFile(const QString &path)
{
    // NewOnly makes opening fail on an existing file, which closes the gap between the check in
    // createFiles() and this point.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error("cannot create " + utf8(path) + ": " + utf8(f.errorString()));
    f.close();
    // The permissions are narrowed while the file is still empty. SQLite accepts an empty file as
    // a new database.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void createWithSchema(const QString &path)
{
    createOwnerOnlyFile(path);
    // A named connection leaves the application's default connection alone.
    const QString name = QStringLiteral("gen_shop_main");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot open " + utf8(path));
        // As the program's data module sets a new file up.
        execSql(db, QStringLiteral("PRAGMA journal_mode=WAL"));
        execSql(db, QStringLiteral("PRAGMA synchronous=FULL"));
        // Uses the program's own routine, so the tables, indexes, triggers and delivered rows
        // match a file the program creates itself.
        schema::createMainDatabase(db);
        db.close();
    }
    // Must come after the scope above has ended: Qt warns and leaves queries broken when a
    // connection is removed while a handle to it still exists.
    QSqlDatabase::removeDatabase(name);
}

void Generator::createFiles()
{
    const QFileInfo info(m_mainFile);
    // Checked before anything is removed or created, so a refused run leaves the directory
    // untouched.
    if (info.exists())
        throw std::runtime_error(utf8(m_mainFile) + " exists already");
    QDir().mkpath(info.absolutePath());
    // Clears a temp.db left in the directory together with its -wal and -shm companions, so the
    // new shop does not sit beside the remains of another.
    const QString scratch = QDir(info.absolutePath()).filePath(QStringLiteral("temp.db"));
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(scratch + suffix);
    createWithSchema(m_mainFile);
}

void Generator::prepareDays()
{
    // Without a given end the shop ends today, and the same seed then gives other dates on another
    // day.
    QDate end = m_options.end.isValid() ? m_options.end : QDate::currentDate();
    // Days - 1, because both ends count: an end of 2024-06-30 gives 2014-07-04 as day 0 and the
    // end itself as day 3649.
    m_first = end.addDays(-(Days - 1));
    m_counts.first = m_first;
    m_counts.last = end;
    m_dayText.resize(Days);
    m_dayCompact.resize(Days);
    m_dayWeight.resize(Days);
    // Indexed by Qt's day of the week, 1 for Monday to 7 for Sunday; slot 0 is not used.
    static const double weekday[8] = {0, 0.85, 0.85, 0.9, 0.95, 1.1, 1.35, 1.3};
    for (int d = 0; d < Days; ++d) {
        const QDate date = m_first.addDays(d);
        m_dayText[d] = utf8(date.toString(QStringLiteral("yyyy-MM-dd")));
        m_dayCompact[d] = utf8(date.toString(QStringLiteral("yyyyMMdd")));
        // Trade grows in a straight line from 0.55 on the first day to 1.45 on the last, times the
        // factor of the weekday. Only the ratios matter, since allocate() divides by the sum.
        double w = (0.55 + 0.9 * d / double(Days - 1)) * weekday[date.dayOfWeek()];
        const int doy = date.dayOfYear();
        // A fixed window from 15 January to 14 February, as the festival's moving date is not
        // calculated.
        if (doy >= 15 && doy <= 45)
            w *= 1.4; // the weeks around the Spring Festival
        if (date.month() == 10 && date.day() <= 7)
            w *= 1.3;
        if (date.month() == 11 && date.day() == 11)
            w *= 1.6;
        if (date.month() == 12 && date.day() >= 20)
            w *= 1.15;
        m_dayWeight[d] = w;
    }
    // Busy hours of the counter, 9:00 to 21:00.
    const std::vector<double> hours = {0.5, 0.8, 1.2, 1.3, 0.9, 0.7, 0.7, 0.9, 1.3, 1.5, 1.3, 0.8};
    // Twelve slots of an hour; slot 0 is 9 o'clock, so simulateDay() adds nine to the index it
    // draws.
    m_hourCumulative = cumulativeOf(hours);
}

std::string Generator::pinyin(std::string_view text)
{
    // Looks the text up as a whole; a hit saves the conversion to QString and back.
    auto it = m_pinyinCache.find(std::string(text));
    if (it != m_pinyinCache.end())
        return it->second;
    std::string code = utf8(GetPinyinCode(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))));
    m_pinyinCache.emplace(std::string(text), code);
    return code;
}

void Generator::planReferenceData()
{
    const double s = m_options.scale;
    // Rounds the full-scale figure and keeps a working minimum. At 0.001 the 300 suppliers round
    // to 0 and become 5, while 1,000,000 members become 1000.
    auto scaled = [s](double n, i64 least) { return std::max<i64>(least, std::llround(n * s)); };
    m_targetMembers = scaled(1000000, 20);
    m_targetGoods = scaled(20000, 20);
    m_targetSuppliers = scaled(300, 5);
    m_targetReceipts = scaled(20000, 5);
    // Not below the number of receipts, as each receipt needs at least one line. The bills below
    // follow the same rule.
    m_targetReceiptLines = std::max(m_targetReceipts, scaled(200000, 50));
    m_targetPurchaseReturns = scaled(2000, 2);
    m_targetBills = scaled(2000000, 200);
    m_targetLines = std::max(m_targetBills, scaled(10000000, 1000));
    m_targetRecharges = scaled(500000, 20);
    m_targetRedemptions = scaled(100000, 10);
    m_targetIncomeExpense = scaled(30000, 20);
    m_targetLog = scaled(1000000, 100);
    m_targetGifts = scaled(500, 10);
    // Cards are numbered from 1, so the highest number is the target itself: a million members
    // need seven digits, smaller shops keep six.
    m_cardLength = std::max(6, digitsOf(m_targetMembers));
    m_goodsLength = std::max(4, digitsOf(m_targetGoods));

    // Index 0 is the operator the schema delivers and is not inserted again; index 1 must be the
    // manager, because later code books office work on it.
    m_operators.push_back("系统管理员");
    for (const auto &p : data::staff())
        m_operators.push_back(toStd(p.name));

    std::vector<double> levelWeights;
    for (const auto &l : data::levels()) {
        m_levelNames.push_back(toStd(l.name));
        // A percentage becomes a price factor: 95 gives 9500, that is 0.95.
        m_levelZk.push_back(l.zkPercent * Yuan / 100);
        levelWeights.push_back(l.weight);
    }
    m_levelCumulative = cumulativeOf(levelWeights);

    // The order is fixed: the root, the top groups, then all regions of the first group, of the
    // second and so on. writeReferenceData() computes parents from these positions.
    m_groupNames.push_back("会员分组");
    for (const auto &g : data::groupNames())
        m_groupNames.push_back(toStd(g));
    for (const auto &g : data::groupNames())
        for (const auto &r : data::groupRegions())
            m_groupNames.push_back(toStd(r) + toStd(g));

    // Has to come first, since an offer of 0 means none throughout.
    m_offers.push_back({"不优惠", 0, Yuan, 0, 0});
    m_storedOffers.push_back(0);
    for (const auto &o : data::offers()) {
        OfferInfo info{toStd(o.name), o.kind, Yuan, 0, 0};
        if (o.kind == 0)
            info.yhl = divMoney(o.x * Yuan, 100 * Yuan);
        else {
            // Kinds 1 and 2 keep their threshold or price and their reward or uses here, both
            // scaled.
            info.ljxf = o.x * Yuan;
            info.yhje = o.y * Yuan;
        }
        (o.kind == 2 ? m_countOffers : m_storedOffers).push_back(static_cast<int>(m_offers.size()));
        // Appended after its index was recorded, so the size used above is the position the offer
        // now takes.
        m_offers.push_back(info);
    }

    std::vector<double> itemWeights;
    for (const auto &i : data::incomeExpenseItems())
        itemWeights.push_back(i.weight);
    m_itemCumulative = cumulativeOf(itemWeights);

    // Pinyin initials of the pieces names are made of.
    std::vector<double> surnameWeights;
    for (const auto &sn : data::surnames()) {
        m_surnamePinyin.push_back(pinyin(sn.text));
        surnameWeights.push_back(sn.weight);
    }
    m_surnameCumulative = cumulativeOf(surnameWeights);
    for (const auto &c : data::givenCharacters())
        m_givenPinyin.push_back(pinyin(c));

    // Suppliers: each serves one family of goods.
    const auto &families = data::goodsFamilies();
    // One list per family, which may stay empty when there are fewer suppliers than families.
    m_familySuppliers.resize(families.size());
    std::unordered_map<std::string, int> used;
    for (i64 i = 0; i < m_targetSuppliers; ++i) {
        Supplier sup;
        // Goes round the families in turn, so the suppliers are spread evenly however few there
        // are.
        sup.family = static_cast<int>(i % static_cast<i64>(families.size()));
        // Draws again until the name is new. Receipts, payments and accounts refer to a supplier
        // by name, so two with the same name would run into one.
        do {
            sup.name = toStd(m_rng.pick(data::cities())) + toStd(m_rng.pick(data::tradeNames())) +
                       toStd(m_rng.pick(data::trades())) + toStd(m_rng.pick(data::companyForms()));
        } while (used.count(sup.name));
        used[sup.name] = 1;
        sup.pyjm = pinyin(sup.name);
        sup.lxr = personName();
        sup.dh = "0" + std::to_string(m_rng.between(10, 99)) + "-" + std::to_string(m_rng.between(60000000, 89999999));
        sup.cz = m_rng.chance(0.5) ? sup.dh : std::string();
        sup.yhzh = "6222" + padded(m_rng.between(0, 999999999999999LL), 15);
        sup.lxdz = toStd(m_rng.pick(data::cities())) + "市" + toStd(m_rng.pick(data::streets())) +
                   std::to_string(m_rng.between(1, 999)) + "号";
        // The index equals the size before the append below.
        m_familySuppliers[static_cast<size_t>(sup.family)].push_back(static_cast<int>(m_suppliers.size()));
        m_suppliers.push_back(std::move(sup));
    }

    // Gifts: articles in variants, numbered in their own series.
    std::vector<std::pair<int, int>> combos;
    for (int b = 0; b < static_cast<int>(data::giftBases().size()); ++b)
        for (int v = 0; v < static_cast<int>(data::giftVariants().size()); ++v)
            combos.push_back({b, v});
    // Shuffles the combinations of article and variant, so a small shop gets a mixture and not the
    // variants of the first few articles.
    for (size_t i = combos.size(); i > 1; --i)
        std::swap(combos[i - 1], combos[static_cast<size_t>(m_rng.below(static_cast<int>(i)))]);
    for (i64 i = 0; i < m_targetGifts; ++i) {
        // Starts over when there are more gifts than combinations.
        const auto [b, v] = combos[static_cast<size_t>(i) % combos.size()];
        Gift gift;
        gift.spid = "LP" + padded(i + 1, 4);
        gift.name =
            toStd(data::giftBases()[static_cast<size_t>(b)].name) + toStd(data::giftVariants()[static_cast<size_t>(v)]);
        // Second and later rounds add the round number to stay distinct: with 100 combinations,
        // gift index 100 gets the suffix 2.
        if (i >= static_cast<i64>(combos.size()))
            gift.name += std::to_string(i / static_cast<i64>(combos.size()) + 1);
        gift.pyjm = pinyin(gift.name);
        gift.barcode = m_rng.chance(0.7) ? "69" + padded(m_rng.between(0, 9999999999LL), 10) + "0" : std::string();
        gift.points = data::giftBases()[static_cast<size_t>(b)].points;
        m_gifts.push_back(std::move(gift));
    }
    for (int i = 0; i < static_cast<int>(m_gifts.size()); ++i)
        m_giftsByPoints.push_back(i);
    // Sorts indexes and leaves m_gifts in place, so the gift numbers keep their order.
    std::sort(m_giftsByPoints.begin(), m_giftsByPoints.end(), [&](int a, int b) {
        return m_gifts[static_cast<size_t>(a)].points < m_gifts[static_cast<size_t>(b)].points;
    });
}

// Draws a surname by frequency and one or two given characters, two in 70 % of cases. newMember()
// builds its names itself because it also needs the initials of the pieces.
std::string Generator::personName()
{
    const int s = pickCumulative(m_rng, m_surnameCumulative);
    std::string name = toStd(data::surnames()[static_cast<size_t>(s)].text);
    const int given = m_rng.chance(0.3) ? 1 : 2;
    for (int i = 0; i < given; ++i)
        name += toStd(m_rng.pick(data::givenCharacters()));
    return name;
}

// Takes the generator as a parameter so that a member's number can come from that member's own
// stream. Three digits of prefix and eight drawn ones make eleven; the bound of 20 must match the
// prefix table.
std::string Generator::mobile(Rng &rng) const
{
    static const char *const prefixes[] = {"130", "131", "132", "133", "135", "136", "137", "138", "139", "150",
                                           "151", "152", "155", "158", "159", "177", "180", "186", "188", "199"};
    return std::string(prefixes[rng.below(20)]) + padded(rng.between(0, 99999999), 8);
}

void Generator::planMembersAndGoods()
{
    // Members join every day, three times as many in the first month.
    std::vector<double> joinWeights = m_dayWeight;
    for (int d = 0; d < 30; ++d)
        joinWeights[static_cast<size_t>(d)] *= 3;
    // The day counts add up to the target exactly, and m_nextMember walks through the members at
    // that pace.
    m_membersPerDay = allocate(m_targetMembers, joinWeights);
    m_members.resize(static_cast<size_t>(m_targetMembers));
    m_cards.resize(static_cast<size_t>(m_targetMembers));
    // Numbers start at 1 and have at least six digits, so no card can equal the walk-in card 0000.
    for (i64 i = 0; i < m_targetMembers; ++i)
        m_cards[static_cast<size_t>(i)] = padded(i + 1, m_cardLength);

    m_walkIn.name = "无卡客户";
    m_walkIn.kind = 0;
    m_walkIn.created = 0;

    // Goods: a quarter on the shelves at the opening, the rest added over the years.
    const auto &families = data::goodsFamilies();
    std::vector<int> introDays(static_cast<size_t>(m_targetGoods));
    // The latest introduction is 60 days before the end, which leaves time to receive and sell the
    // goods.
    for (auto &day : introDays)
        day = m_rng.chance(0.25) ? 0 : static_cast<int>(m_rng.between(1, Days - 60));
    // Sorting ties goods numbers to the calendar: a higher number was never added earlier, and
    // simulateDay() can stop at the first item that is not due.
    std::sort(introDays.begin(), introDays.end());
    std::vector<int> rank(static_cast<size_t>(m_targetGoods));
    std::iota(rank.begin(), rank.end(), 0);
    // The shuffle separates popularity from the goods number; otherwise the oldest goods would
    // also be the best sellers.
    for (size_t i = rank.size(); i > 1; --i)
        std::swap(rank[i - 1], rank[static_cast<size_t>(m_rng.below(static_cast<int>(i)))]);
    std::unordered_map<std::string, int> barcodes;
    m_goods.resize(static_cast<size_t>(m_targetGoods));
    for (i64 i = 0; i < m_targetGoods; ++i) {
        Goods &g = m_goods[static_cast<size_t>(i)];
        g.family = m_rng.below(static_cast<int>(families.size()));
        const auto &f = families[static_cast<size_t>(g.family)];
        // Fifteen subcategories per family, in the order in which writeReferenceData() gave them
        // consecutive ids, so the first id plus this number is the category.
        const int sub = m_rng.below(15);
        g.lbid = m_familyFirstSub[static_cast<size_t>(g.family)] + sub;
        g.bh = padded(i + 1, m_goodsLength);
        g.name = toStd(m_rng.pick(f.brands)) + toStd(m_rng.pick(f.variants)) +
                 toStd(f.subcategories[static_cast<size_t>(sub)]);
        g.pyjm = pinyin(g.name);
        if (m_rng.chance(0.85)) {
            // EAN-13 of a Chinese maker, with its check digit.
            std::string code;
            do {
                code = "69" + padded(m_rng.between(0, 9999999999LL), 10);
            } while (barcodes.count(code));
            // Digits are weighted 1 and 3 in turn from the left, and the check digit fills the sum
            // up to a multiple of ten: a sum of 87 gives 3. The outer modulo turns the 10 that a
            // sum of 90 would give into 0.
            int sum = 0;
            for (int k = 0; k < 12; ++k)
                sum += (code[static_cast<size_t>(k)] - '0') * (k % 2 ? 3 : 1);
            code += static_cast<char>('0' + (10 - sum % 10) % 10);
            barcodes[code] = 1;
            g.barcode = code;
        }
        g.spec = toStd(m_rng.pick(f.specs));
        g.unit = toStd(m_rng.pick(f.units));
        g.pack = f.pack;
        g.intro = introDays[static_cast<size_t>(i)];
        const auto &sups = m_familySuppliers[static_cast<size_t>(g.family)];
        // A family without suppliers of its own, possible in very small shops, takes any supplier.
        g.supplier = sups.empty() ? m_rng.below(static_cast<int>(m_suppliers.size())) : m_rng.pick(sups);
        m_suppliers[static_cast<size_t>(g.supplier)].goods.push_back(static_cast<int>(i));
        // Spreads prices evenly on a logarithmic scale, so that cheap goods are as well
        // represented as dear ones. Between 1 and 100 a draw of 0.5 gives 10.
        const double price = f.minPrice * std::pow(f.maxPrice / f.minPrice, m_rng.uniform());
        // Rounds to a tenth of a yuan and keeps at least that much: 3.47 becomes 35 × 1000 =
        // 35000, or 3.5.
        g.jj = std::max<i64>(1000, std::llround(price * 10) * 1000);
        // A markup of 30 to 60 %, rounded to a tenth of a yuan; the lower bound makes sure
        // rounding cannot wipe out the margin on very cheap goods.
        g.sj = std::max<i64>(g.jj + 1000,
                             std::llround(static_cast<double>(g.jj) * (1.3 + 0.3 * m_rng.uniform()) / 1000) * 1000);
        // A fifth of the goods carry this price, 5 % above purchase and in whole cents; the others
        // keep 0.
        if (m_rng.chance(0.2))
            g.zdsj = cents(mulMoney(g.jj, 10500));
        if (m_rng.chance(0.3)) {
            g.kcxxLimit = static_cast<int>(m_rng.between(5, 50));
            g.kcsx = static_cast<int>(m_rng.between(200, 3000));
        }
        // A long tail of popularity: rank 0 weighs 1, rank 9 about 0.13, rank 99 about 0.016.
        g.weight = 1.0 / std::pow(rank[static_cast<size_t>(i)] + 1.0, 0.9);
    }
    std::vector<double> weights;
    for (const auto &g : m_goods)
        weights.push_back(g.weight);
    m_goodsCumulative = cumulativeOf(weights);

    // Schedules.
    m_billsPerDay = allocate(m_targetBills, m_dayWeight);
    // Set to the full targets; bill(), sale() and memberReturn() count down from here.
    m_billsLeft = m_targetBills;
    m_linesLeft = m_targetLines;

    // The goods of the opening are all received on the first morning.
    const i64 openingGoods = std::count(introDays.begin(), introDays.end(), 0);
    const double linesPerReceipt = double(m_targetReceiptLines) / double(m_targetReceipts);
    // As many receipts as the opening goods need at the average number of lines, at least one and
    // at most a quarter of all. At full scale that is about 5000 goods / 10 lines = 500 receipts.
    const i64 openingReceipts =
        std::min<i64>(m_targetReceipts / 4, std::max<i64>(1, std::llround(double(openingGoods) / linesPerReceipt)));
    m_receiptsPerDay = allocate(m_targetReceipts - openingReceipts, m_dayWeight);
    // Added after the rest was shared out over the days, so the total still meets the target.
    m_receiptsPerDay[0] += static_cast<int>(openingReceipts);
    m_receiptsLeft = m_targetReceipts;
    m_receiptLinesLeft = m_targetReceiptLines;

    // Every stored-value and count card starts with a recharge; the rest are top-ups.
    i64 firstRecharges = 0;
    for (i64 i = 0; i < m_targetMembers; ++i) {
        // The card kind is drawn here so that the top-ups can be counted.
        const double r = m_rng.uniform();
        // Cuts one draw at 0.70 and 0.95 into discount, stored-value and count cards. newMember()
        // relies on the kind being set already.
        const std::uint8_t kind = r < CardKindShares[0] ? 0 : r < CardKindShares[0] + CardKindShares[1] ? 1 : 2;
        m_members[static_cast<size_t>(i)].kind = kind;
        if (kind != 0)
            ++firstRecharges;
    }
    // What remains after one first payment per card of these kinds, not below zero when the cards
    // alone already exceed the target.
    m_topUpsPerDay = allocate(std::max<i64>(0, m_targetRecharges - firstRecharges), m_dayWeight);

    std::vector<double> later = m_dayWeight;
    // No redemptions or purchase returns in the first 60 days: members first have to earn points,
    // and the shop has to build up stock.
    for (int d = 0; d < std::min(60, Days); ++d)
        later[static_cast<size_t>(d)] = 0;
    m_redemptionsPerDay = allocate(m_targetRedemptions, later);
    m_purchaseReturnsPerDay = allocate(m_targetPurchaseReturns, later);
    // Rounded up, because newMember() charges indexes 0, 100, 200 and so on: 1000 members give 10
    // fees, 1001 give 11.
    const i64 fees = (m_targetMembers + CardFeeEvery - 1) / CardFeeEvery;
    m_journalPerDay = allocate(std::max<i64>(0, m_targetIncomeExpense - fees), std::vector<double>(Days, 1.0));
    m_settlements.resize(Days);
    // -2 marks an empty slot; -1 already means a walk-in customer.
    m_recentLines.resize(4096, SoldLine{-2, 0, 0, false});
}

// ---- Writer -----------------------------------------------------------------------

void Generator::openWriter()
{
    m_db = std::make_unique<SqliteFile>(utf8(QFileInfo(m_mainFile).absoluteFilePath()));
    // Without a journal and without waiting for the disk there is no rollback. If the run breaks
    // off, the file is unusable and has to be deleted before another try.
    m_db->exec("PRAGMA journal_mode=OFF");
    m_db->exec("PRAGMA synchronous=OFF");
    // A negative value is a size in KiB, so this is 1 GiB of page cache.
    m_db->exec("PRAGMA cache_size=-1048576");
    m_db->exec("PRAGMA temp_store=MEMORY");
    m_db->exec("PRAGMA threads=4");
    // Takes the file lock once instead of for every transaction, and shuts out other connections
    // while the rows are written.
    m_db->exec("PRAGMA locking_mode=EXCLUSIVE");
    // Indexes are built once at the end from the very statements that made them.
    static const QRegularExpression indexName(QStringLiteral(R"(^CREATE\s+(?:UNIQUE\s+)?INDEX\s+(\w+))"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : schema::mainIndexStatements()) {
        const auto match = indexName.match(statement);
        // Stops when the name cannot be read, since an index left in place would slow every insert
        // and then clash with its own statement at the end.
        if (!match.hasMatch())
            throw std::runtime_error("unexpected index statement: " + utf8(statement));
        m_indexStatements.push_back(utf8(statement));
        m_db->exec("DROP INDEX " + utf8(match.captured(1)));
    }
    // The kept sums are built once at the end from the rows; row by row through
    // their triggers they would cost as much again as the rows themselves.
    static const QRegularExpression triggerName(QStringLiteral(R"(^CREATE\s+TRIGGER\s+(\w+))"),
                                                QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : schema::mainTriggerStatements()) {
        // The same care for triggers: one that stayed would add to sums that are later rebuilt
        // from the rows.
        const auto match = triggerName.match(statement);
        if (!match.hasMatch())
            throw std::runtime_error("unexpected trigger statement: " + utf8(statement));
        m_triggerStatements.push_back(utf8(statement));
        m_db->exec("DROP TRIGGER " + utf8(match.captured(1)));
    }
    // One transaction covers all rows up to the COMMIT in restoreIndexes(); committing each insert
    // by itself would dominate the running time.
    m_db->exec("BEGIN");
}

void Generator::writeReferenceData()
{
    SqliteFile &db = *m_db;
    // Settings of this shop: its name, numbers long enough for its cards and goods,
    // and a log warning above what ten years write.
    {
        // The delivered settings row is updated, not replaced. The two lengths must match the
        // numbers planned above.
        Statement s = db.prepare("UPDATE baseset SET gs_name=?, gs_fr=?, gs_dh=?, gs_dz=?, hyid_length=?, "
                                 "spid_length=?, rz_alert_num=?, isprintxiaopiao=1");
        s.insert("惠民便利超市", "王建国", "0571-88886666", "杭州市人民路128号", m_cardLength, m_goodsLength,
                 std::max<i64>(10000, m_targetLog * 2));
    }
    // Operators: the manager holds every right, the cashiers those of the counter and the members.
    {
        // The column list comes from the program, so a right added there is filled here too.
        // Names, placeholders and bound values all run over this one list in the same order.
        const QStringList &columns = permissionColumns();
        std::string sql = "INSERT INTO operator (czy, pass";
        for (const QString &c : columns)
            sql += ", " + utf8(c);
        sql += ") VALUES (?, ?";
        for (qsizetype i = 0; i < columns.size(); ++i)
            sql += ", ?";
        sql += ")";
        Statement s = db.prepare(sql);
        for (size_t i = 1; i < m_operators.size(); ++i) {
            // Shifted by one, since m_operators begins with the administrator, who is not in the
            // staff table.
            const bool manager = data::staff()[i - 1].manager;
            s.bind(1, m_operators[i]);
            const std::string pass =
                utf8(EncryptOperatorPassword(manager ? QStringLiteral("8888") : QStringLiteral("1234")));
            s.bind(2, pass);
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString &column = columns[c];
                const bool granted =
                    manager || column.startsWith(QLatin1String("base_")) || column.startsWith(QLatin1String("hyyw_"));
                // Parameters count from 1 and the first two are name and password, so the first
                // right is number 3.
                s.bind(static_cast<int>(c) + 3, granted ? 1 : 0);
            }
            s.run();
        }
    }
    {
        Statement s = db.prepare("INSERT INTO hyjb (hyjb, zk, sjjf1, sjjf2) VALUES (?, ?, ?, ?)");
        for (const auto &l : data::levels())
            s.insert(l.name, l.zkPercent * Yuan / 100, i64(l.fromPoints) * Yuan, i64(l.toPoints) * Yuan);
    }
    {
        Statement s = db.prepare("INSERT INTO hyfz (id, fz_name, pyjm, pid) VALUES (?, ?, ?, ?)");
        const int tops = static_cast<int>(data::groupNames().size());
        const int regions = static_cast<int>(data::groupRegions().size());
        for (size_t i = 1; i < m_groupNames.size(); ++i) {
            const int id = static_cast<int>(i) + 1;
            // The first entries after the root are top groups with parent 1. The regions follow in
            // blocks: with 5 top groups and 8 regions, i = 6 to 13 get parent 2 and i = 14 starts
            // parent 3.
            const int pid = i <= static_cast<size_t>(tops) ? 1 : 2 + (static_cast<int>(i) - tops - 1) / regions;
            s.insert(id, m_groupNames[i], pinyin(m_groupNames[i]), pid);
        }
    }
    {
        Statement s = db.prepare(
            "INSERT INTO czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs) VALUES (?, ?, ?, ?, ?, ?, ?)");
        // Written in the order of m_offers, but without its entry 0, which is no row of its own
        // here.
        for (const auto &o : data::offers()) {
            static const char *const kinds[] = {"存款优惠", "消费金额转现金", "计次卡"};
            std::string yhsm;
            if (o.kind == 0)
                yhsm = "缴费100元，实际存放卡中" + std::to_string(o.x) + "元";
            else if (o.kind == 1)
                yhsm = "累计消费" + std::to_string(o.x) + "元，转换成现金" + std::to_string(o.y) + "元";
            else
                yhsm = "缴费" + std::to_string(o.x) + "元，可消费" + std::to_string(o.y) + "次";
            // Columns a kind does not use keep their defaults.
            const i64 yhl = o.kind == 0 ? divMoney(o.x * Yuan, 100 * Yuan) : 0;
            // For the other kinds these are threshold and reward, or price and number of uses, the
            // same values planReferenceData() keeps in m_offers.
            const i64 ljxf = o.kind == 0 ? 0 : o.x * Yuan;
            const i64 yhje = o.kind == 0 ? 0 : o.y * Yuan;
            s.insert(o.name, kinds[o.kind], o.kind, yhsm, yhl, ljxf, yhje);
        }
    }
    db.exec("INSERT INTO jfmoney (jfmoney, isselect) VALUES (100000, 0)");
    db.exec("INSERT INTO jfcs (jfcs, isselect) VALUES (2, 0)");
    {
        Statement s = db.prepare("INSERT INTO szlx (szxm, lx) VALUES (?, ?)");
        for (const auto &i : data::incomeExpenseItems())
            s.insert(i.name, i.kind);
    }
    {
        // Units and specifications shared by several families go in once, in the order they first
        // appear. The lists are short enough for a linear search.
        std::vector<std::string> units, specs;
        for (const auto &f : data::goodsFamilies()) {
            for (const auto &u : f.units)
                if (std::find(units.begin(), units.end(), u) == units.end())
                    units.push_back(toStd(u));
            for (const auto &g : f.specs)
                if (std::find(specs.begin(), specs.end(), g) == specs.end())
                    specs.push_back(toStd(g));
        }
        Statement su = db.prepare("INSERT INTO jldw (id, dwmc) VALUES (?, ?)");
        for (size_t i = 0; i < units.size(); ++i)
            su.insert(static_cast<int>(i) + 1, units[i]);
        Statement sg = db.prepare("INSERT INTO ggdw (id, ggmc) VALUES (?, ?)");
        for (size_t i = 0; i < specs.size(); ++i)
            sg.insert(static_cast<int>(i) + 1, specs[i]);
    }
    {
        // The category tree: the delivered root, a node per family, fifteen below each.
        Statement s = db.prepare("INSERT INTO splb (id, pid, lb_name, pyjm) VALUES (?, ?, ?, ?)");
        const auto &families = data::goodsFamilies();
        // Id 1 is the root the schema delivers.
        int id = 2;
        std::vector<int> familyIds;
        for (const auto &f : families) {
            familyIds.push_back(id);
            s.insert(id, 1, f.name, pinyin(f.name));
            ++id;
        }
        for (size_t fi = 0; fi < families.size(); ++fi) {
            // Must be taken before the subcategories advance id. With ten families their nodes are
            // 2 to 11, the first subcategory of family 0 is 12 and that of family 1 is 27.
            m_familyFirstSub.push_back(id);
            for (const auto &sub : families[fi].subcategories) {
                s.insert(id, familyIds[fi], sub, pinyin(sub));
                ++id;
            }
        }
    }
    {
        Statement s =
            db.prepare("INSERT INTO ghsxx (id, ghsmc, pyjm, lxr, dh, cz, yhzh, lxdz) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        for (size_t i = 0; i < m_suppliers.size(); ++i) {
            const Supplier &sup = m_suppliers[i];
            s.insert(static_cast<int>(i) + 1, sup.name, sup.pyjm, sup.lxr, sup.dh, sup.cz, sup.yhzh, sup.lxdz);
        }
    }
}

void Generator::prepareStatements()
{
    SqliteFile &db = *m_db;
    // Prepared once and used for every row of the simulation. The arguments of each insert call
    // must follow the order of the placeholders, as nothing checks them by name.
    m_insXfxx = db.prepare("INSERT INTO xfxx (xfid, hykh, xfje, ysje, sdjf, xfrq, czy, bz, jf_bl, xj, czk) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, '', ?, ?, ?)");
    m_insXfsp = db.prepare("INSERT INTO xfsp (xfid, xfrq, hykh, spid, spmc, lbid, dj, sl, zk, zhdj, hjje, mxbz, sdjf, "
                           "xfid_bak) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, ?)");
    // Has no place for a balance: a row records one change, and the member's total is written
    // separately at the end.
    m_insPoints = db.prepare("INSERT INTO hyjfinfo (jfid, jflx, jf, hykh, czy, remark) VALUES (?, ?, ?, ?, ?, ?)");
    m_insRecharge =
        db.prepare("INSERT INTO chongzhi (czid, hykh, czje, yhje, sjczje, czy, bz) VALUES (?, ?, ?, ?, ?, ?, '')");
    m_insJifen = db.prepare("INSERT INTO jifen (jfid, hykh, spid, spmc, sptm, jf, sl, zjf, czy, jfid_bak) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    m_insJournal = db.prepare("INSERT INTO szjl (szid, szxm, szlx, srje, zcje, czy, bz) VALUES (?, ?, ?, ?, ?, ?, ?)");
    m_insRkinfo = db.prepare("INSERT INTO rkinfo (rkid, rkid_bak, rkrq, czy, ghs, spid, spmc, sptm, spgg, dw, jhj, zk, "
                             "zhdj, sl, zje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    m_insSpzhd = db.prepare("INSERT INTO spzhd (bj, djh, djlx, kdrq, ghs, spid, spmc, sptm, spgg, dw, dj, zk, zhdj, "
                            "sl, zje, czy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    m_insThinfo = db.prepare("INSERT INTO thinfo (thid, thid_bak, thrq, czy, ghs, spid, spmc, sptm, spgg, dw, dj, zk, "
                             "zhdj, sl, zje) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    m_insPayment =
        db.prepare("INSERT INTO ghsyfkinfo (fkid, fkrq, ghs, fkje, czy, bz, rkid) VALUES (?, ?, ?, ?, ?, '', ?)");
    m_insRefund =
        db.prepare("INSERT INTO ghsytkinfo (tkid, tkrq, ghs, tkje, czy, bz, djid) VALUES (?, ?, ?, ?, ?, '', ?)");
    m_insReminder = db.prepare("INSERT INTO sjtx (hykh, txlx, txfs, txfsmc, txsj, txsjmc, txnr, txzt, ztmc, lxjg, "
                               "birthday_ts) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
}

// ---- Helpers -----------------------------------------------------------------------

Moment Generator::moment(int d, int second) const
{
    Moment m;
    // Copies the ten characters of the date and fills in the time by hand: second 34265 becomes
    // 09:31:05. second must lie within the day, or the hour would not fit two digits.
    std::memcpy(m.text, m_dayText[static_cast<size_t>(d)].data(), 10);
    m.text[10] = ' ';
    twoDigits(m.text + 11, second / 3600);
    m.text[13] = ':';
    twoDigits(m.text + 14, second / 60 % 60);
    m.text[16] = ':';
    twoDigits(m.text + 17, second % 60);
    m.text[19] = 0;
    return m;
}

DocNumber Generator::nextNumber(const char *prefix, int d, int &serial)
{
    // The number has room for four digits, so a day with more documents of one kind ends the run
    // with an error instead of repeating numbers. serial is the caller's daily counter and starts
    // from 0, so the first document is 0001.
    if (++serial > 9999)
        throw std::runtime_error(std::string("more than 9999 ") + prefix + " documents on " +
                                 m_dayText[static_cast<size_t>(d)] + "; use a smaller --scale");
    DocNumber n;
    n.text[0] = prefix[0];
    n.text[1] = prefix[1];
    std::memcpy(n.text + 2, m_dayCompact[static_cast<size_t>(d)].data(), 8);
    n.text[10] = static_cast<char>('0' + serial / 1000);
    n.text[11] = static_cast<char>('0' + serial / 100 % 10);
    n.text[12] = static_cast<char>('0' + serial / 10 % 10);
    n.text[13] = static_cast<char>('0' + serial % 10);
    n.text[14] = 0;
    return n;
}

int Generator::cashierAt(int d, int second) const
{
    // Six cashiers in two shifts that change every week.
    const int cashiers = static_cast<int>(m_operators.size()) - 2;
    const int week = d / 7;
    // The later shift is half the staff further on. With six cashiers week 4 has index 4 before
    // 15:00 and (4 + 3) % 6 = 1 after it, so the shifts never fall to the same person.
    const int index = second < 15 * 3600 ? week % cashiers : (week + cashiers / 2) % cashiers;
    // Skips the administrator and the manager at the front of m_operators.
    return 2 + index;
}

void Generator::log(int d, int second, int czy, const std::string &sentence)
{
    // The offset must be read before the sentence is appended, since it is the length of the text
    // so far.
    m_log.push_back({d, second, static_cast<std::uint32_t>(m_logText.size()),
                     static_cast<std::uint16_t>(sentence.size()), static_cast<std::uint8_t>(czy)});
    m_logText += sentence;
}

// Writes the row and nothing else; the caller adjusts the member's balance by the same amount. The
// sign of jf selects the wording, so a deduction is passed as a negative number.
void Generator::pointsRow(int d, int second, const std::string &hykh, i64 jf, const std::string &remark, int czy)
{
    m_insPoints.insert(moment(d, second), jf >= 0 ? "增加积分" : "减少积分", jf, hykh,
                       m_operators[static_cast<size_t>(czy)], remark);
    ++m_counts.pointsRows;
}

int Generator::pickMember(int kind, int d, bool needUsable)
{
    const auto &list = m_byKind[static_cast<size_t>(kind)];
    const int created = static_cast<int>(m_createdOfKind[static_cast<size_t>(kind)]);
    if (created == 0)
        return -1;
    // Draws from the whole list and rejects what does not fit, which avoids keeping a separate
    // list of valid cards for each day. After 40 misses the caller is told there is nobody.
    for (int tries = 0; tries < 40; ++tries) {
        const int m = list[static_cast<size_t>(m_rng.below(created))];
        const Member &x = m_members[static_cast<size_t>(m)];
        if (x.created == d && tries < 30)
            continue; // a member who joined today shows up again another day, mostly
        if (!(needUsable ? usable(x, d) : rechargeable(x, d)))
            continue;
        // Accepting with the member's activity as probability makes one with 1.0 turn up fifty
        // times as often as one with 0.02.
        if (m_rng.uniform() > x.activity)
            continue;
        return m;
    }
    return -1;
}

void Generator::setStock(int g, i64 stock)
{
    Goods &x = m_goods[static_cast<size_t>(g)];
    x.stock = stock;
    // Acts only when the goods cross zero; a change between two positive amounts leaves the list
    // as it is.
    if (stock > 0 && x.stockedPos < 0) {
        x.stockedPos = static_cast<int>(m_stocked.size());
        m_stocked.push_back(g);
    } else if (stock <= 0 && x.stockedPos >= 0) {
        // Moves the last entry into the gap, which is quick but reorders the list. If the goods
        // are themselves the last entry they briefly point at their own slot, so their position
        // may be cleared only after the pop.
        const int last = m_stocked.back();
        m_stocked[static_cast<size_t>(x.stockedPos)] = last;
        m_goods[static_cast<size_t>(last)].stockedPos = x.stockedPos;
        m_stocked.pop_back();
        x.stockedPos = -1;
    }
}

int Generator::pickGoods(int d, int qty)
{
    for (int tries = 0; tries < 12; ++tries) {
        const int g = pickCumulative(m_rng, m_goodsCumulative);
        const Goods &x = m_goods[static_cast<size_t>(g)];
        // Requires the full quantity, so a sale cannot push the stock below zero.
        if (x.intro <= d && x.stock >= qty)
            return g;
    }
    // The popular goods are gone: anything on the shelves.
    for (int tries = 0; tries < 8 && !m_stocked.empty(); ++tries) {
        // Popularity plays no part here, and goods with fewer pieces than asked for are passed
        // over.
        const int g = m_stocked[static_cast<size_t>(m_rng.below(static_cast<int>(m_stocked.size())))];
        if (m_goods[static_cast<size_t>(g)].stock >= qty)
            return g;
    }
    // Not finding goods is a normal result: sale() asks again for a single piece and then drops
    // the line.
    return -1;
}

// ---- Simulation ------------------------------------------------------------------

void Generator::simulate()
{
    QElapsedTimer clock;
    clock.start();
    for (int d = 0; d < Days; ++d) {
        simulateDay(d);
        // Reports once per 365 simulated days and again at the very end.
        if ((d + 1) % 365 == 0 || d + 1 == Days) {
            char line[256];
            std::snprintf(line, sizeof line,
                          "%s  members %lld  bills %lld  lines %lld  recharges %lld  receipts %lld  (%.1f s)",
                          m_dayText[static_cast<size_t>(d)].c_str(), static_cast<long long>(m_nextMember),
                          static_cast<long long>(m_counts.bills), static_cast<long long>(m_counts.billLines),
                          static_cast<long long>(m_counts.recharges), static_cast<long long>(m_counts.receipts),
                          clock.elapsed() / 1000.0);
            say(line);
        }
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "lines that found nothing in stock %lld, bills put off to the next day %lld, bills lost %lld",
                  static_cast<long long>(m_missedLines), static_cast<long long>(m_putOff),
                  static_cast<long long>(m_lostBills));
    say(line);
}

void Generator::simulateDay(int d)
{
    // Document numbers contain the date, so the serials start afresh each morning.
    m_xfSerial = m_rkSerial = m_thSerial = m_fkSerial = m_tkSerial = 0;
    const size_t day = static_cast<size_t>(d);

    // The manager opens the shop, adds new goods and books the deliveries.
    push(7 * 3600, EventKind::Login, 1);
    int goodsToday = 0;
    while (m_nextGoods < static_cast<int>(m_goods.size()) && m_goods[static_cast<size_t>(m_nextGoods)].intro <= d) {
        // One second apart and capped at 7:59:58, so that the goods are known before the receipts
        // of 8:00 choose what to order.
        push(7 * 3600 + 1 + std::min(goodsToday, 3597), EventKind::GoodsAdded, m_nextGoods);
        ++m_nextGoods;
        ++goodsToday;
    }
    // Receipts come before the counter opens, so that the day sells from them.
    push(8 * 3600, EventKind::Receipt);
    // The receipts are spread between 8:01 and about 8:51, so the manager logs out after them.
    push(8 * 3600 + 55 * 60, EventKind::Logout, 1);
    // Two shifts at the counter.
    push(8 * 3600 + 50 * 60, EventKind::Login, cashierAt(d, 9 * 3600));
    push(15 * 3600, EventKind::Logout, cashierAt(d, 9 * 3600));
    push(15 * 3600 + 1, EventKind::Login, cashierAt(d, 16 * 3600));
    push(21 * 3600 + 10 * 60, EventKind::Logout, cashierAt(d, 16 * 3600));

    // A second between 9:00:00 and 20:59:59, with the hour drawn by how busy it is.
    auto counterSecond = [&] {
        const int hour = pickCumulative(m_rng, m_hourCumulative);
        return (9 + hour) * 3600 + m_rng.below(3600);
    };
    for (int i = 0; i < m_membersPerDay[day]; ++i)
        push(counterSecond(), EventKind::NewMember, m_nextMember++);
    // Yesterday's postponed bills join today's. The debt is cleared before the events run, because
    // they may add to it again for tomorrow.
    const int bills = m_billsPerDay[day] + m_billDebt;
    m_billDebt = 0;
    for (int i = 0; i < bills; ++i)
        push(counterSecond(), EventKind::Bill);
    const int topUps = m_topUpsPerDay[day] + m_topUpDebt;
    m_topUpDebt = 0;
    for (int i = 0; i < topUps; ++i)
        push(counterSecond(), EventKind::TopUp);
    const int redemptions = m_redemptionsPerDay[day] + m_redemptionDebt;
    m_redemptionDebt = 0;
    for (int i = 0; i < redemptions; ++i)
        push(counterSecond(), EventKind::Redemption);
    for (int i = 0; i < m_journalPerDay[day]; ++i)
        push(counterSecond(), EventKind::IncomeExpense);

    // After closing: the manager sends goods back and settles with suppliers.
    const int returns = m_purchaseReturnsPerDay[day] + m_purchaseReturnDebt;
    m_purchaseReturnDebt = 0;
    // The manager logs in for the evening only when there is something to send back or to settle.
    const bool evening = returns > 0 || !m_settlements[day].empty();
    if (evening) {
        push(21 * 3600 + 30 * 60, EventKind::Login, 1);
        for (int i = 0; i < returns; ++i)
            push(21 * 3600 + 35 * 60 + i * 7, EventKind::PurchaseReturn);
        for (size_t i = 0; i < m_settlements[day].size(); ++i)
            push(21 * 3600 + 45 * 60 + static_cast<int>(i) * 5, EventKind::Settle, static_cast<i64>(i));
        push(23 * 3600, EventKind::Logout, 1);
    }

    // Runs until the queue is empty instead of over a fixed list, since a new member's first
    // payment is pushed while the day is running.
    while (!m_events.empty()) {
        // Copied before the pop, as handle() may push and rearrange the queue.
        const Event e = m_events.top();
        m_events.pop();
        handle(d, e);
    }
    // The Settle events hold positions in this list, so it can be released only after they have
    // run.
    m_settlements[day].clear();
    m_settlements[day].shrink_to_fit();
}

void Generator::handle(int d, const Event &e)
{
    switch (e.kind) {
    case EventKind::Login:
        log(d, e.second, static_cast<int>(e.a), "登陆系统");
        break;
    case EventKind::Logout:
        log(d, e.second, static_cast<int>(e.a), "退出系统");
        break;
    case EventKind::GoodsAdded:
        addGoods(d, e.second, static_cast<int>(e.a));
        break;
    case EventKind::Receipt:
        // One event stands for all deliveries of the morning; their own times are set inside.
        purchaseReceipts(d);
        break;
    case EventKind::NewMember:
        newMember(d, e.second, static_cast<int>(e.a));
        break;
    case EventKind::FirstRecharge:
        recharge(d, e.second, static_cast<int>(e.a), e.b);
        break;
    case EventKind::TopUp:
        // Carried over only while a next day exists, which is why totals can end slightly below
        // their targets.
        if (!topUp(d, e.second) && d + 1 < Days)
            ++m_topUpDebt;
        break;
    case EventKind::Bill:
        bill(d, e.second);
        break;
    case EventKind::Redemption:
        if (!redemption(d, e.second) && d + 1 < Days)
            ++m_redemptionDebt;
        break;
    case EventKind::IncomeExpense:
        incomeExpense(d, e.second);
        break;
    case EventKind::PurchaseReturn:
        if (!purchaseReturn(d, e.second) && d + 1 < Days)
            ++m_purchaseReturnDebt;
        break;
    case EventKind::Settle:
        settle(d, e.second, m_settlements[static_cast<size_t>(d)][static_cast<size_t>(e.a)]);
        break;
    }
}

void Generator::addGoods(int d, int second, int g)
{
    const Goods &x = m_goods[static_cast<size_t>(g)];
    // From here on the goods can be ordered. Stock comes only with a receipt, usually in the same
    // morning for the opening goods.
    m_introduced.push_back(g);
    m_introducedWeight += x.weight;
    log(d, second, 1, "新增商品基本资料《" + x.bh + "》，〖" + x.name + "〗");
}

void Generator::newMember(int d, int second, int index)
{
    Member &m = m_members[static_cast<size_t>(index)];
    const std::string &card = m_cards[static_cast<size_t>(index)];
    m.created = d;
    // Drawn from the main stream, so the contact details written at the end depend on the seed as
    // well.
    m.seed = static_cast<std::uint32_t>(m_rng.next());
    // The name, with its initials glued from those of its pieces.
    const int s = pickCumulative(m_rng, m_surnameCumulative);
    m.name = toStd(data::surnames()[static_cast<size_t>(s)].text);
    // Joining the cached initials of the pieces gives the same code as converting the whole name,
    // without a conversion for each of a million members.
    m.pyjm = m_surnamePinyin[static_cast<size_t>(s)];
    const int given = m_rng.chance(0.3) ? 1 : 2;
    for (int i = 0; i < given; ++i) {
        const int c = m_rng.below(static_cast<int>(data::givenCharacters().size()));
        m.name += toStd(data::givenCharacters()[static_cast<size_t>(c)]);
        m.pyjm += m_givenPinyin[static_cast<size_t>(c)];
    }
    m.sex = static_cast<std::uint8_t>(m_rng.below(2));
    m.level = static_cast<std::uint8_t>(pickCumulative(m_rng, m_levelCumulative));
    m.group = m_rng.chance(0.4) ? -1 : static_cast<std::int16_t>(m_rng.below(static_cast<int>(m_groupNames.size())));
    m.autoUpgrade = m_rng.chance(0.3);
    // Most members come rarely, a few very often.
    const double u = m_rng.uniform();
    // The cube pushes most values towards the low end: a draw of 0.5 gives 0.02 + 0.98 × 0.125 =
    // 0.14.
    m.activity = static_cast<float>(0.02 + 0.98 * u * u * u);
    // Stored-value cards may go without an offer. A count card needs one of the count offers,
    // since recharge() divides by its price.
    if (m.kind == 1)
        m.offer = static_cast<std::uint8_t>(m_rng.chance(0.4) ? 0 : m_rng.pick(m_storedOffers));
    else if (m.kind == 2)
        m.offer = static_cast<std::uint8_t>(m_rng.pick(m_countOffers));
    m.hasPassword = m.kind != 0 && m_rng.chance(0.4);
    if (m_rng.chance(0.65)) {
        static const int years[] = {1, 2, 3, 5};
        // Whole calendar years after joining, turned back into a day index. It may lie beyond the
        // simulated days, in which case the card is still running at the end.
        const QDate expiry = m_first.addDays(d).addYears(years[m_rng.below(4)]);
        m.expiry = static_cast<std::int32_t>(m_first.daysTo(expiry));
    }
    // One card in twenty is lost or stopped later. For somebody who joins on the last day the
    // range is inverted and gives Days, which counts as not stopped when the rows are written.
    if (m_rng.chance(0.05))
        m.stopDay = static_cast<std::int32_t>(m_rng.between(d + 1, Days - 1));
    if (m.stopDay <= d)
        m.stopDay = NoDay;
    m.stopStatus = static_cast<std::uint8_t>(1 + m_rng.below(2));
    if (m_rng.chance(0.7)) {
        // Days stop at 28, so every combination is a valid date.
        const QDate born(static_cast<int>(m_rng.between(1950, 2006)), static_cast<int>(m_rng.between(1, 12)),
                         static_cast<int>(m_rng.between(1, 28)));
        m.birthday = born.year() * 10000 + born.month() * 100 + born.day();
    }
    // Makes the member available to pickMember(); the count below is taken from the list after the
    // append.
    m_byKind[m.kind].push_back(index);
    m_createdOfKind[m.kind] = m_byKind[m.kind].size();
    ++m_counts.members;

    const int czy = cashierAt(d, second);
    if (m_rng.chance(0.02)) {
        // A welcome gift of 10 to 500 points in steps of ten, booked on the balance and as a row
        // together.
        const i64 points = m_rng.between(1, 50) * 10 * Yuan;
        m.hyjf += points;
        pointsRow(d, second, card, points, "会员开户，增加【" + money(points) + "】个积分", czy);
    }
    log(d, second, czy, "添加了会员〖" + m.name + "〗信息");
    // Every hundredth member pays a fee. planMembersAndGoods() has already taken these rows off
    // the journal's schedule.
    if (index % CardFeeEvery == 0) {
        const i64 fee = (m_rng.chance(0.5) ? 5 : 10) * Yuan;
        m_insJournal.insert(moment(d, second), "会员卡工本费", "收入", fee, Null{},
                            m_operators[static_cast<size_t>(czy)],
                            "新增会员《" + card + "》，〖" + m.name + "〗，收工本费：" + money(fee) + "元");
        ++m_counts.incomeExpense;
    }

    // Some members ask to be reminded of something.
    if (m_rng.chance(0.10)) {
        static const char *const kinds[] = {"一次性提醒", "生日提醒", "每周", "每月", "每年"};
        int kind = m_rng.below(5);
        // A birthday reminder needs a date, so members without one are reminded monthly instead.
        if (kind == 1 && !m.birthday)
            kind = 3;
        std::string txsj, txsjmc;
        int ts = 0;
        if (kind == 0) {
            const QDate when = m_first.addDays(d + m_rng.between(1, 120));
            txsj = utf8(when.toString(QStringLiteral("MM/dd")));
            txsjmc = utf8(when.toString(QStringLiteral("yyyy-MM-dd")));
        } else if (kind == 1) {
            ts = static_cast<int>(m_rng.between(1, 7));
            const QDate born(m.birthday / 10000, m.birthday / 100 % 100, m.birthday % 100);
            // Counts back from the birthday, across the turn of the year if need be: born on 3
            // January with 5 days' notice gives 12/29.
            txsj = utf8(born.addDays(-ts).toString(QStringLiteral("MM/dd")));
            txsjmc = "生日前" + std::to_string(ts) + "天";
        } else if (kind == 2) {
            static const char *const days[] = {"日", "一", "二", "三", "四", "五", "六"};
            // Seven flags from Sunday to Saturday. Two ticks may hit the same day and then count
            // as one.
            txsj = "0000000";
            const int ticked = 1 + m_rng.below(2);
            for (int i = 0; i < ticked; ++i)
                txsj[static_cast<size_t>(m_rng.below(7))] = '1';
            // Lists the days from Monday on, with Sunday last: the flags 1010000 read as 二日.
            for (int w = 1; w <= 6; ++w)
                if (txsj[static_cast<size_t>(w)] == '1')
                    txsjmc += days[w];
            if (txsj[0] == '1')
                txsjmc += days[0];
        } else if (kind == 3) {
            const int dom = static_cast<int>(m_rng.between(1, 28));
            txsj = std::to_string(dom);
            txsjmc = txsj + "号";
        } else {
            const int month = static_cast<int>(m_rng.between(1, 12));
            const int dom = static_cast<int>(m_rng.between(1, 28));
            txsj = padded(month, 2) + "/" + padded(dom, 2);
            txsjmc = std::to_string(month) + "月" + std::to_string(dom) + "号";
        }
        const bool contacted = m_rng.chance(0.3);
        m_insReminder.insert(card, kind == 1 ? 0 : 1, kind, kinds[kind], txsj, txsjmc,
                             kind == 1 ? std::string("生日提醒") : toStd(m_rng.pick(data::reminderTexts())),
                             contacted ? 1 : 0, contacted ? "已联系" : "未联系",
                             contacted ? std::string("已电话联系") : std::string(), ts);
        ++m_counts.reminders;
    }

    // A stored-value or count card is paid in at once.
    if (m.kind == 1) {
        static const int amounts[] = {200, 300, 500, 500, 1000, 1000, 2000, 5000};
        // One to five minutes after joining, but not past 20:59:59, so the payment still falls in
        // opening hours and after the member's own row.
        push(std::min(second + 60 + m_rng.below(240), 21 * 3600 - 1), EventKind::FirstRecharge, index,
             amounts[m_rng.below(8)] * Yuan);
    } else if (m.kind == 2) {
        // A count card starts with the price of exactly one block of uses.
        push(std::min(second + 60 + m_rng.below(240), 21 * 3600 - 1), EventKind::FirstRecharge, index,
             m_offers[m.offer].ljxf);
    }
}

void Generator::recharge(int d, int second, int index, i64 amount)
{
    Member &m = m_members[static_cast<size_t>(index)];
    const std::string &card = m_cards[static_cast<size_t>(index)];
    const OfferInfo &offer = m_offers[m.offer];
    i64 credit = amount;
    // Stays null for count cards, whose row has no bonus. A factor offer stores what it adds, a
    // spend-to-cash offer stores 0.
    std::optional<i64> bonus;
    if (offer.kind == 0) {
        // 300 paid in at a factor of 1.2 credits 360, of which 60 is the bonus. Without an offer
        // the factor is 1 and the bonus 0.
        credit = mulMoney(amount, offer.yhl);
        bonus = credit - amount;
    } else if (offer.kind == 1) {
        bonus = 0;
    } else {
        // Uses bought, in floating point and rounded at the end as the recharge form does.
        credit = Currency::fromDouble(static_cast<double>(amount) / static_cast<double>(offer.ljxf) *
                                      (static_cast<double>(offer.yhje) / Yuan))
                     .raw();
    }
    const bool points = m_rng.chance(0.5);
    const i64 earned = points ? amount : 0; // one point per yuan, the default standard
    const int czy = cashierAt(d, second);
    // The balance takes the credit, while the total paid in takes only what was handed over. Both
    // figures are also in the row written below, so the history adds up to the balance.
    m.knye += credit;
    m.ljczje += amount;
    m.czcs += 1;
    m.hyjf += earned;
    if (earned > 0)
        pointsRow(d, second, card, earned,
                  "会员充值，充入金额：" + money(amount) + "，增加【" + money(earned) + "】个积分", czy);
    m_insRecharge.insert(moment(d, second), card, amount, bonus, credit, m_operators[static_cast<size_t>(czy)]);
    log(d, second, czy, "会员〖" + m.name + "〗充值：" + money(amount) + "元");
    ++m_counts.recharges;
}

bool Generator::topUp(int d, int second)
{
    // Members whose card runs low come back to pay in more.
    for (int tries = 0; tries < 6; ++tries) {
        const int kind = m_rng.chance(0.8) ? 1 : 2;
        const int m = pickMember(kind, d, false);
        // Asks for a rechargeable card, not a usable one, so expired cards take part.
        if (m < 0)
            continue;
        const Member &x = m_members[static_cast<size_t>(m)];
        // Low means under 100 yuan, or under two uses. Fuller cards are topped up in only 15 % of
        // the cases.
        const bool low = kind == 1 ? x.knye < 100 * Yuan : x.knye < 2 * Yuan;
        if (!low && !m_rng.chance(0.15))
            continue;
        i64 amount;
        if (kind == 1) {
            static const int amounts[] = {100, 200, 300, 500, 500, 1000, 2000};
            amount = amounts[m_rng.below(7)] * Yuan;
        } else {
            // One block of uses or two, so the amount is a multiple of the offer's price and the
            // uses come out whole.
            amount = m_offers[x.offer].ljxf * (m_rng.chance(0.85) ? 1 : 2);
        }
        recharge(d, second, m, amount);
        return true;
    }
    return false;
}

void Generator::bill(int d, int second)
{
    // Counted down before the outcome is known. sale() adds one back to include the current bill,
    // and a postponed bill is returned below.
    --m_billsLeft;
    const double r = m_rng.uniform();
    if (r < MemberReturnShare && memberReturn(d, second))
        return;
    if (r >= MemberReturnShare && r < MemberReturnShare + CountUseShare && countUse(d, second))
        return;
    int member = -1;
    if (!m_rng.chance(WalkInShareOfSales)) {
        // Returns -1 when nobody suitable is found, which turns the bill into one of a walk-in
        // customer.
        member = pickMember(m_rng.chance(StoredShareOfMemberSales) ? 1 : 0, d, true);
    }
    if (sale(d, second, member))
        return;
    // A member's sale fails only when no goods were found. A second attempt draws other goods,
    // this time for a walk-in customer.
    if (member >= 0 && sale(d, second, -1))
        return;
    // Nothing on the shelves: the customer comes back tomorrow, unless too many already do.
    if (d + 1 < Days && m_billDebt < m_billsPerDay[static_cast<size_t>(d)] / 20 + 5) {
        ++m_putOff;
        ++m_billsLeft;
        ++m_billDebt;
    } else {
        ++m_lostBills;
    }
}

bool Generator::sale(int d, int second, int index)
{
    Member &m = memberOf(index);
    const std::string &card = cardOf(index);
    // Lines: as many as the ten years still need, on average.
    const double salesLeft = std::max(1.0, double(m_billsLeft + 1) * (1.0 - MemberReturnShare - CountUseShare));
    const double mean = std::clamp(double(m_linesLeft) / salesLeft, 1.0, 30.0);
    // At full scale the mean starts near 10,000,000 / 1,800,000 = 5.6. Cutting an exponential draw
    // to a whole number loses about half, which together with the added one brings the average
    // back to the mean.
    int wanted = 1 + static_cast<int>(m_rng.exponential(std::max(0.01, mean - 0.5)));
    // Must not exceed the size of the array below.
    wanted = std::min(wanted, 40);

    struct Line {
        int goods;
        int qty;
        i64 zhdj;
        i64 hjje;
        i64 sdjf;
    };
    std::array<Line, 40> lines;
    int count = 0;
    const bool withPoints = index >= 0 ? m_rng.chance(0.9) : m_rng.chance(0.05);
    const i64 zk = levelZk(m);
    for (int i = 0; i < wanted; ++i) {
        const double q = m_rng.uniform();
        int qty = q < 0.8 ? 1 : q < 0.92 ? 2 : q < 0.96 ? 3 : static_cast<int>(m_rng.between(4, 6));
        int g = pickGoods(d, qty);
        // Sets qty to 1 as part of the call, so the line that follows is booked for one piece and
        // not for the amount first wanted.
        if (g < 0 && qty > 1)
            g = pickGoods(d, qty = 1);
        if (g < 0) {
            ++m_missedLines;
            continue;
        }
        Goods &x = m_goods[static_cast<size_t>(g)];
        setStock(g, x.stock - qty); // taken off at once so that the next line sees what is left
        x.soldSinceReceipt += qty;
        // The price is discounted and rounded per piece and multiplied afterwards, so quantity
        // times unit price always equals the line amount.
        const i64 zhdj = mulMoney(x.sj, zk);
        const i64 hjje = zhdj * qty;
        // One point per yuan of the line, not rounded to cents.
        lines[static_cast<size_t>(count++)] = {g, qty, zhdj, hjje, withPoints ? hjje : 0};
    }
    // Nothing has been taken from stock or written at this point, so the caller can try again.
    if (count == 0)
        return false;

    i64 due = 0, points = 0;
    for (int i = 0; i < count; ++i) {
        due += lines[static_cast<size_t>(i)].hjje;
        points += lines[static_cast<size_t>(i)].sdjf;
    }
    const bool checkout = m_rng.chance(CheckoutShare);
    const i64 rounded = cents(due);
    // The amount paid is in whole cents, the amount due keeps its four places unless the checkout
    // dialog rounded it.
    i64 xfje = rounded, ysje = checkout ? rounded : due;
    std::optional<i64> xj, czk;
    i64 fromCard = 0;
    if (m.kind == 1) {
        // The normal case for a stored-value card: the balance covers the bill, and the cash
        // column stays null.
        if (!checkout && rounded <= m.knye) {
            czk = rounded;
            fromCard = rounded;
        } else if (!checkout && m_rng.chance(0.5)) {
            // The balance falls short: all of it from the card, the rest in cash.
            czk = m.knye;
            // With 30 on the card and 50 due, the card pays 30 and cash 20, so the two columns add
            // up to the bill.
            xj = rounded - m.knye;
            fromCard = m.knye;
        } else {
            xj = rounded; // paid in cash through the checkout dialog
            ysje = rounded;
        }
    } else {
        xj = rounded;
    }
    const int czy = cashierAt(d, second);
    const DocNumber number = nextNumber("XF", d, m_xfSerial);
    const Moment at = moment(d, second);
    const std::string key = number.str() + CounterComputer;
    // The lines go in under the number, time and card of the bill written after them, which is how
    // they are matched.
    for (int i = 0; i < count; ++i) {
        const Line &l = lines[static_cast<size_t>(i)];
        Goods &x = m_goods[static_cast<size_t>(l.goods)];
        x.xfsl += l.qty;
        m_insXfsp.insert(number, at, card, x.bh, x.name, x.lbid, x.sj, l.qty, zk, l.zhdj, l.hjje, l.sdjf, key);
        // Overwrites the oldest line once the ring is full, so only recent purchases can be
        // returned.
        m_recentLines[m_recentNext++ % m_recentLines.size()] = {index, l.goods, l.qty, withPoints};
    }
    m_insXfxx.insert(number, card, xfje, ysje, points, at, m_operators[static_cast<size_t>(czy)],
                     withPoints ? "1" : "不积分", xj, czk);
    // fromCard is at most the balance, so this cannot go below zero.
    m.knye -= fromCard;
    m.hyjf += points;
    m.xfcs += 1;
    m.ljxf += xfje;
    m.ljxftoxj += xfje;
    if (points > 0)
        pointsRow(d, second, card, points,
                  "会员消费，消费单号：" + number.str() + "，增加【" + money(points) + "】个积分", czy);
    // A spend-to-cash offer credits its reward for every full threshold spent.
    const OfferInfo &offer = m_offers[m.offer];
    if (index >= 0 && m.kind == 1 && offer.kind == 1 && offer.ljxf > 0) {
        // With a threshold of 1000 and 2300 collected, n is 2: two rewards go on the card and 300
        // stays for next time.
        const i64 n = m.ljxftoxj / offer.ljxf;
        if (n > 0) {
            m.knye += offer.yhje * n;
            m.ljxftoxj -= offer.ljxf * n;
        }
    }
    // Uses the lines really sold, so lines that found no goods are spread over later bills.
    m_linesLeft -= count;
    m_counts.billLines += count;
    ++m_counts.bills;
    ++m_counts.sales;
    if (index < 0)
        ++m_counts.walkInBills;
    return true;
}

bool Generator::countUse(int d, int second)
{
    for (int tries = 0; tries < 4; ++tries) {
        const int index = pickMember(2, d, true);
        if (index < 0)
            continue;
        Member &m = m_members[static_cast<size_t>(index)];
        // Less than one use left; another card is tried.
        if (m.knye < Yuan)
            continue;
        const double r = m_rng.uniform();
        i64 uses = r < 0.85 ? 1 : r < 0.95 ? 2 : 3;
        // Whole uses only, so a card with one left is not charged for three.
        uses = std::min(uses, m.knye / Yuan);
        const i64 perUse = 1; // the default points-per-use standard
        const i64 points = uses * perUse * Yuan;
        const int czy = cashierAt(d, second);
        const DocNumber number = nextNumber("XF", d, m_xfSerial);
        const std::string &card = m_cards[static_cast<size_t>(index)];
        // The amount column holds the uses. The nulls show that no money changed hands, and no
        // goods lines are written for this bill.
        m_insXfxx.insert(number, card, uses * Yuan, Null{}, points, moment(d, second),
                         m_operators[static_cast<size_t>(czy)], Null{}, Null{}, Null{});
        m.knye -= uses * Yuan;
        m.hyjf += points;
        m.xfcs += static_cast<std::int32_t>(uses);
        pointsRow(d, second, card, points, "消费：" + std::to_string(uses) + "次，增加【" + money(points) + "】个积分",
                  czy);
        ++m_counts.bills;
        ++m_counts.countUses;
        return true;
    }
    return false;
}

bool Generator::memberReturn(int d, int second)
{
    // Goods bought lately come back: one line of a recent sale, or two.
    for (int tries = 0; tries < 6; ++tries) {
        // Before the ring is full only the part already written may be chosen.
        const size_t filled = std::min(m_recentNext, m_recentLines.size());
        if (filled == 0)
            return false;
        // Counts back from the newest line by a random number, then wraps. This is a reference, so
        // the quantity lowered below stays lowered in the ring.
        SoldLine &sold = m_recentLines[(m_recentNext - 1 - static_cast<size_t>(m_rng.below(static_cast<int>(filled)))) %
                                       m_recentLines.size()];
        if (sold.member < -1 || sold.qty <= 0)
            continue;
        const int index = sold.member;
        Member &m = memberOf(index);
        // The card must still work today, even though it did when the goods were bought.
        if (index >= 0 && !usable(m, d))
            continue;
        const std::string &card = cardOf(index);
        const i64 zk = levelZk(m);
        Goods &x = m_goods[static_cast<size_t>(sold.goods)];
        const int qty = static_cast<int>(m_rng.between(1, sold.qty));
        // Sale price and member discount do not change after planning, so this gives the unit
        // price of the original line.
        const i64 zhdj = mulMoney(x.sj, zk);
        const i64 total = zhdj * qty;
        // Points are taken back only if the sale earned them and the balance covers them in full,
        // so it does not become negative.
        const bool takePoints = sold.points && index >= 0 && m.hyjf >= total;
        const i64 points = takePoints ? total : 0;
        const i64 refund = cents(total);
        const bool toCard = m.kind == 1 && m_rng.chance(0.5);
        const int czy = cashierAt(d, second);
        const DocNumber number = nextNumber("XF", d, m_xfSerial);
        const Moment at = moment(d, second);
        m_insXfsp.insert(number, at, card, x.bh, x.name, x.lbid, x.sj, -qty, zk, zhdj, -total, -points,
                         number.str() + CounterComputer);
        // The same columns as a sale with the signs turned, so sums over bills and lines net out.
        // The refund fills either the cash or the card column, the other stays null.
        m_insXfxx.insert(number, card, -refund, -total, -points, at, m_operators[static_cast<size_t>(czy)],
                         takePoints ? "1" : "不扣积分", toCard ? std::optional<i64>() : std::optional<i64>(-refund),
                         toCard ? std::optional<i64>(-refund) : std::optional<i64>());
        setStock(sold.goods, x.stock + qty);
        x.xfsl -= qty;
        m.hyjf -= points;
        // A return counts as a visit, while the spend goes down by the refund.
        m.xfcs += 1;
        m.ljxf -= refund;
        if (toCard)
            m.knye += refund;
        if (points > 0)
            pointsRow(d, second, card, -points,
                      "会员退货，消费单号：" + number.str() + "，减少【" + money(points) + "】个积分", czy);
        sold.qty -= qty; // what came back cannot come back again
        m_linesLeft -= 1;
        m_counts.billLines += 1;
        ++m_counts.bills;
        ++m_counts.memberReturns;
        return true;
    }
    return false;
}

bool Generator::redemption(int d, int second)
{
    if (m_gifts.empty())
        return false;
    // Members below this could not take even one gift and are skipped at once.
    const i64 cheapest = m_gifts[static_cast<size_t>(m_giftsByPoints.front())].points * Yuan;
    for (int tries = 0; tries < 10; ++tries) {
        // 60 % discount cards, 32 % stored-value cards and 8 % count cards.
        const int index = pickMember(m_rng.chance(0.6) ? 0 : m_rng.chance(0.8) ? 1 : 2, d, true);
        if (index < 0)
            continue;
        Member &m = m_members[static_cast<size_t>(index)];
        if (m.hyjf < cheapest)
            continue;
        const int wanted = m_rng.chance(0.6) ? 1 : m_rng.chance(0.75) ? 2 : 3;
        i64 left = m.hyjf, total = 0;
        struct Pick {
            int gift;
            int qty;
        };
        std::vector<Pick> picks;
        for (int i = 0; i < wanted; ++i) {
            // A gift the member can afford.
            int affordable = 0;
            // Counts the gifts the remaining points can pay for. Because they are sorted by
            // points, they are the first ones in the list.
            while (affordable < static_cast<int>(m_giftsByPoints.size()) &&
                   m_gifts[static_cast<size_t>(m_giftsByPoints[static_cast<size_t>(affordable)])].points * Yuan <= left)
                ++affordable;
            if (affordable == 0)
                break;
            const int g = m_giftsByPoints[static_cast<size_t>(m_rng.below(affordable))];
            const i64 cost = m_gifts[static_cast<size_t>(g)].points * Yuan;
            // Two pieces only if the points reach for both, so left stays at zero or above. The
            // next round works with what remains.
            const int qty = cost * 2 <= left && m_rng.chance(0.15) ? 2 : 1;
            picks.push_back({g, qty});
            left -= cost * qty;
            total += cost * qty;
        }
        if (picks.empty())
            continue;
        const int czy = cashierAt(d, second);
        const std::string &card = m_cards[static_cast<size_t>(index)];
        const Moment at = moment(d, second);
        // A key from the moment the redemption was begun, one to five minutes earlier but not
        // before 9:00, shared by its lines.
        const std::string batch =
            std::string(moment(d, std::max(9 * 3600, second - 60 - m_rng.below(240))).view()) + CounterComputer;
        for (const Pick &p : picks) {
            Gift &gift = m_gifts[static_cast<size_t>(p.gift)];
            const i64 jf = gift.points * Yuan;
            m_insJifen.insert(at, card, gift.spid, gift.name, gift.barcode, jf, p.qty, jf * p.qty,
                              m_operators[static_cast<size_t>(czy)], batch);
            gift.redeemed += p.qty;
            ++m_counts.redemptionLines;
        }
        // total was built from affordable picks, so the balance stays at or above zero. The texts
        // below count lines, not pieces.
        m.hyjf -= total;
        pointsRow(d, second, card, -total,
                  "会员积分兑换，兑换商品：" + std::to_string(picks.size()) + "件，扣减【" + money(total) + "】个积分",
                  czy);
        log(d, second, czy,
            "会员〖" + m.name + "〗兑换商品" + std::to_string(picks.size()) + "件，花费积分：" + money(total) + "分");
        ++m_counts.redemptions;
        return true;
    }
    return false;
}

void Generator::incomeExpense(int d, int second)
{
    const auto &item = data::incomeExpenseItems()[static_cast<size_t>(pickCumulative(m_rng, m_itemCumulative))];
    // Draws in tenths of a yuan, so that amounts look like real bills and not like round figures.
    const i64 amount = m_rng.between(item.minYuan * 10, item.maxYuan * 10) * (Yuan / 10);
    const bool income = item.kind == "收入";
    const int czy = second < 12 * 3600 || m_rng.chance(0.5) ? 1 : cashierAt(d, second);
    // Only one of the two amount columns is filled, depending on the kind; the other is null.
    m_insJournal.insert(moment(d, second), item.name, item.kind,
                        income ? std::optional<i64>(amount) : std::optional<i64>(),
                        income ? std::optional<i64>() : std::optional<i64>(amount),
                        m_operators[static_cast<size_t>(czy)], m_rng.chance(0.3) ? std::string("月结") : std::string());
    log(d, second, czy, "收支项目《" + toStd(item.name) + "》，收支金额：" + money(amount) + "元");
    ++m_counts.incomeExpense;
}

void Generator::purchaseReceipts(int d)
{
    const int receipts = m_receiptsPerDay[static_cast<size_t>(d)];
    // Without goods on the list there is nothing to order, and demandRate() would divide by a zero
    // weight.
    if (receipts == 0 || m_introduced.empty())
        return;
    // Goods that will run out first are ordered first; an order lasts as long
    // as it takes the shop to come round to the goods again.
    const double billsToday = std::max(1, m_billsPerDay[static_cast<size_t>(d)]);
    const double linesPerBill = double(m_targetLines) / double(m_targetBills);
    // 1.35 is close to the average pieces per line in sale(): 0.8 × 1 + 0.12 × 2 + 0.04 × 3 + 0.04
    // × 5 = 1.36.
    const double unitsToday = billsToday * linesPerBill * 1.35;
    auto rate = [&](const Goods &x) { return demandRate(x, d, unitsToday); };
    std::vector<std::pair<double, int>> urgent;
    urgent.reserve(m_introduced.size());
    for (int g : m_introduced) {
        const Goods &x = m_goods[static_cast<size_t>(g)];
        // Days the stock will last at the expected rate; the smallest value runs out first.
        urgent.push_back({double(x.stock) / rate(x), g});
    }
    const size_t wantedLines = static_cast<size_t>(std::min<i64>(m_receiptLinesLeft, receipts * 40LL));
    // More candidates than lines are kept, because goods that travel along on a supplier's earlier
    // receipt are skipped later. Sorting only this part is much cheaper than sorting everything.
    const size_t keep = std::min(urgent.size(), wantedLines * 3 + 64);
    std::partial_sort(urgent.begin(), urgent.begin() + static_cast<long>(keep), urgent.end());
    urgent.resize(keep);

    size_t next = 0;
    int second = 8 * 3600 + 60;
    // Five minutes apart on quiet days, closer on busy ones so that all fit into 50 minutes: 20
    // receipts come every 142 seconds.
    const int spacing = std::max(1, std::min(300, 3000 / (receipts + 1)));
    for (int r = 0; r < receipts; ++r) {
        // Passes over goods an earlier receipt of this morning already ordered.
        while (next < urgent.size() && m_goods[static_cast<size_t>(urgent[next].second)].orderedOn == d)
            ++next;
        if (next >= urgent.size())
            break;
        const int first = urgent[next].second;
        const int supplier = m_goods[static_cast<size_t>(first)].supplier;
        // As with sales, the average follows what is left of the plan, so short receipts are made
        // up for later.
        const double mean = std::max(1.0, double(m_receiptLinesLeft) / double(std::max<i64>(1, m_receiptsLeft)));
        int wanted = std::clamp(1 + static_cast<int>(m_rng.exponential(std::max(0.01, mean - 0.5))), 1, 60);
        // The supplier's goods that are most urgent, the first one among them.
        std::vector<std::pair<double, int>> own;
        for (int g : m_suppliers[static_cast<size_t>(supplier)].goods) {
            const Goods &x = m_goods[static_cast<size_t>(g)];
            // The most urgent item gets -1 and sorts to the front, as the others have zero or more
            // days of stock. The receipt therefore always contains the item it was opened for.
            if (x.intro <= d && x.orderedOn != d)
                own.push_back({g == first ? -1.0 : double(x.stock) / rate(x), g});
        }
        std::sort(own.begin(), own.end());
        std::vector<int> lines;
        for (size_t i = 0; i < own.size() && static_cast<int>(lines.size()) < wanted; ++i) {
            Goods &x = m_goods[static_cast<size_t>(own[i].second)];
            // Marked while the lines are collected, so the next receipt of the day does not order
            // the same goods.
            x.orderedOn = d;
            lines.push_back(own[i].second);
        }
        receipt(d, second, supplier, lines);
        second += spacing;
    }
}

void Generator::receipt(int d, int second, int supplierIndex, const std::vector<int> &lines)
{
    Supplier &sup = m_suppliers[static_cast<size_t>(supplierIndex)];
    const DocNumber number = nextNumber("RK", d, m_rkSerial);
    const std::string rkid = number.str();
    const std::string key = rkid + OfficeComputer;
    const std::string &date = m_dayText[static_cast<size_t>(d)];
    const std::string &czy = m_operators[1];
    const double billsToday = std::max(1, m_billsPerDay[static_cast<size_t>(d)]);
    const double unitsToday = billsToday * double(m_targetLines) / double(m_targetBills) * 1.35;
    const double coverDays = this->coverDays();
    // Prices rise by about 2.5 % a year.
    const double drift = 1.0 + 0.025 * d / 365.0;
    i64 total = 0;
    for (int g : lines) {
        Goods &x = m_goods[static_cast<size_t>(g)];
        const double rate = demandRate(x, d, unitsToday);
        const double target = rate * coverDays;
        // Fills up to the target, but orders at least a quarter of it and at least one pack. With
        // a target of 100, 90 in stock and packs of 12 it wants 25 and gets three packs, 36
        // pieces.
        double want = std::max({target - double(x.stock), target * 0.25, double(x.pack)});
        i64 qty = static_cast<i64>(std::ceil(want / x.pack)) * x.pack;
        qty = std::min<i64>(qty, 200000);
        // The base price with the yearly drift and up to 5 % either way, rounded to whole cents
        // and at least one cent.
        const i64 jhj =
            std::max<i64>(100, std::llround(double(x.jj) * drift * (0.95 + 0.1 * m_rng.uniform()) / 100) * 100);
        const double zr = m_rng.uniform();
        const i64 zk = zr < 0.85 ? Yuan : zr < 0.95 ? 9500 : 9000;
        const i64 zhdj = mulMoney(jhj, zk);
        const i64 zje = zhdj * qty;
        // Moving weighted average over the stock before this line.
        const i64 q = x.stock;
        // Ten pieces at 2.00 and thirty new ones at 2.40 give (20 + 72) / 40 = 2.30. The stock
        // must be read before setStock() adds the delivery; with an empty shelf the new price is
        // the cost.
        x.cbj = q != 0 ? divideHalfEven(static_cast<__int128>(zje) + static_cast<__int128>(q) * x.cbj, q + qty) : zhdj;
        setStock(g, x.stock + qty);
        x.zjjj = zhdj;
        // Has to be worked out before the two lines below reset the counter and the date it is
        // based on.
        if (x.lastReceiptDay >= 0 && d > x.lastReceiptDay)
            x.observedRate = double(x.soldSinceReceipt) / double(d - x.lastReceiptDay);
        x.soldSinceReceipt = 0;
        x.lastReceiptDay = d;
        // Numbered at the first delivery only, so later receipts do not move the goods in the
        // stock table.
        if (x.stockRowOrder < 0)
            x.stockRowOrder = m_stockRows++;
        m_insRkinfo.insert(rkid, key, date, czy, sup.name, x.bh, x.name, x.barcode, x.spec, x.unit, jhj, zk, zhdj, qty,
                           zje);
        // The purchase ledger repeats each receipt line; purchaseReturn() writes to the same
        // ledger with negative amounts.
        m_insSpzhd.insert("rk", rkid, "采购入库", date, sup.name, x.bh, x.name, x.barcode, x.spec, x.unit, jhj, zk,
                          zhdj, qty, zje, czy);
        total += zje;
        ++m_counts.receiptLines;
    }
    --m_receiptsLeft;
    m_receiptLinesLeft -= static_cast<i64>(lines.size());

    Document doc;
    doc.number = rkid;
    doc.supplier = supplierIndex;
    doc.day = d;
    doc.czy = 1;
    doc.total = total;
    const double r = m_rng.uniform();
    // 60 % are paid at once, 25 % stay open in full and 15 % are paid in part.
    if (r < 0.6) {
        doc.paid = total; // "现付"
    } else if (r < 0.85) {
        doc.unpaid = total; // "挂帐", nothing paid yet
        doc.settled = false;
    } else {
        // 30 to 70 % of the total in whole hundreds, at least one yuan and normally at least one
        // yuan short of the total.
        doc.paid =
            std::clamp<i64>(std::llround(double(total) * (0.3 + 0.4 * m_rng.uniform()) / (100 * Yuan)) * 100 * Yuan,
                            Yuan, std::max<i64>(Yuan, total - Yuan));
        if (doc.paid >= total)
            doc.paid = total / 2;
        doc.unpaid = total - doc.paid;
        doc.settled = false;
    }
    // A payment row exists only where money went out, so a receipt left entirely on account has
    // none yet.
    if (doc.paid > 0) {
        const DocNumber fk = nextNumber("FK", d, m_fkSerial);
        m_insPayment.insert(fk, date, sup.name, doc.paid, czy, rkid);
        ++m_counts.payments;
    }
    if (sup.accountOrder < 0)
        sup.accountOrder = m_accounts++;
    // The account takes the document's three amounts together, which keeps total = paid + open for
    // the supplier as well.
    sup.yfje += total;
    sup.yf += doc.paid;
    sup.wfje += doc.unpaid;
    // The index the document will have once it is appended below; the settlements refer to it.
    const int docIndex = static_cast<int>(m_receipts.size());
    if (!doc.settled) {
        // Paid later, in one or two instalments; the newest stay open.
        const int first = d + static_cast<int>(m_rng.between(15, 90));
        const bool twice = m_rng.chance(0.3);
        // With two instalments the first is not the last one and pays half. A date after the
        // simulated days is dropped, and the amount stays open.
        if (first < Days)
            m_settlements[static_cast<size_t>(first)].push_back({docIndex, false, !twice});
        const int second2 = first + static_cast<int>(m_rng.between(15, 60));
        if (twice && second2 < Days)
            m_settlements[static_cast<size_t>(second2)].push_back({docIndex, false, true});
    }
    m_receipts.push_back(std::move(doc));
    log(d, second, 1, "采购入库，数量：" + std::to_string(lines.size()) + "，入库单号：" + rkid);
    ++m_counts.receipts;
}

bool Generator::purchaseReturn(int d, int second)
{
    // Tries up to ten suppliers, because a supplier drawn at random may have nothing in stock.
    for (int tries = 0; tries < 10; ++tries) {
        // A tenth of the returns are refunded as the goods leave; every
        // return names the supplier it goes back to, as its goods came from one.
        const bool refundedAtOnce = m_rng.chance(0.1);
        const int supplierIndex = m_rng.below(static_cast<int>(m_suppliers.size()));
        Supplier &sup = m_suppliers[static_cast<size_t>(supplierIndex)];
        std::vector<int> candidates;
        // At least two pieces, so that the quantity drawn below leaves something on the shelf.
        for (int g : sup.goods)
            if (m_goods[static_cast<size_t>(g)].stock >= 2)
                candidates.push_back(g);
        if (candidates.empty())
            continue;
        const int wanted = std::min<int>(static_cast<int>(candidates.size()), 1 + m_rng.below(3));
        // Shuffles only the front of the list, which gives distinct goods for the few lines
        // needed.
        for (int i = 0; i < wanted; ++i)
            std::swap(candidates[static_cast<size_t>(i)],
                      candidates[static_cast<size_t>(i + m_rng.below(static_cast<int>(candidates.size()) - i))]);
        const DocNumber number = nextNumber("TH", d, m_thSerial);
        const std::string thid = number.str();
        const std::string key = thid + OfficeComputer;
        const std::string &date = m_dayText[static_cast<size_t>(d)];
        const std::string &czy = m_operators[1];
        const std::string &ghs = sup.name;
        i64 total = 0;
        for (int i = 0; i < wanted; ++i) {
            const int g = candidates[static_cast<size_t>(i)];
            Goods &x = m_goods[static_cast<size_t>(g)];
            // At most 12, or a third of the stock plus one: 2 in stock allow 1, 30 allow 11.
            const i64 qty = m_rng.between(1, std::min<i64>(12, x.stock / 3 + 1));
            // Sent back at the average cost the window proposes.
            const i64 dj = x.cbj > 0 ? x.cbj : x.jj;
            const i64 zje = dj * qty;
            setStock(g, x.stock - qty);
            m_insThinfo.insert(thid, key, date, czy, ghs, x.bh, x.name, x.barcode, x.spec, x.unit, dj, Yuan, dj, qty,
                               zje);
            // Quantity and amount are negative here, so the ledger's sums give what was bought
            // less what went back; the return's own line above stays positive.
            m_insSpzhd.insert("tk", thid, "采购退货", date, ghs, x.bh, x.name, x.barcode, x.spec, x.unit, dj, Yuan, dj,
                              -qty, -zje, czy);
            total += zje;
            ++m_counts.purchaseReturnLines;
        }
        Document doc;
        doc.number = thid;
        doc.supplier = supplierIndex;
        doc.day = d;
        doc.czy = 1;
        doc.total = total;
        const double r = m_rng.uniform();
        // Of the returns not refunded at once by the first draw, 60 % are refunded in full, 30 %
        // stay open and 10 % are refunded by half.
        if (refundedAtOnce || r < 0.6) {
            doc.paid = total;
        } else if (r < 0.9) {
            doc.unpaid = total;
            doc.settled = false;
        } else {
            doc.paid = std::max<i64>(Yuan, cents(total / 2));
            // For a total of a yuan or less the half would reach the whole amount, so the return
            // is simply refunded in full.
            if (doc.paid >= total)
                doc.paid = total;
            doc.unpaid = total - doc.paid;
            doc.settled = doc.unpaid == 0;
        }
        if (doc.paid > 0) {
            const DocNumber tk = nextNumber("TK", d, m_tkSerial);
            m_insRefund.insert(tk, date, ghs, doc.paid, czy, thid);
            ++m_counts.refunds;
        }
        if (sup.accountOrder < 0)
            sup.accountOrder = m_accounts++;
        sup.ytje += total;
        sup.yt += doc.paid;
        sup.wtje += doc.unpaid;
        const int docIndex = static_cast<int>(m_returns.size());
        // An open return is cleared by a single refund 10 to 60 days later, or stays open if that
        // falls after the end.
        if (!doc.settled) {
            const int when = d + static_cast<int>(m_rng.between(10, 60));
            if (when < Days)
                m_settlements[static_cast<size_t>(when)].push_back({docIndex, true, true});
        }
        m_returns.push_back(std::move(doc));
        log(d, second, 1, "采购退货，数量：" + std::to_string(wanted) + "，退货单号：" + thid);
        ++m_counts.purchaseReturns;
        return true;
    }
    return false;
}

void Generator::settle(int d, int second, const Settlement &s)
{
    // A reference, so the document written at the end shows the amounts after all settlements.
    Document &doc =
        s.isReturn ? m_returns[static_cast<size_t>(s.document)] : m_receipts[static_cast<size_t>(s.document)];
    if (doc.unpaid <= 0)
        return;
    // The last instalment clears whatever is open, an earlier one pays half in whole cents: 300 is
    // settled as 150 and 150.
    const i64 amount = s.last ? doc.unpaid : std::max<i64>(Yuan, std::min(doc.unpaid, cents(doc.unpaid / 2)));
    Supplier &sup = m_suppliers[static_cast<size_t>(doc.supplier)];
    const std::string &date = m_dayText[static_cast<size_t>(d)];
    const std::string &czy = m_operators[1];
    doc.paid += amount;
    doc.unpaid -= amount;
    if (doc.unpaid == 0)
        doc.settled = true;
    if (s.isReturn) {
        const DocNumber tk = nextNumber("TK", d, m_tkSerial);
        m_insRefund.insert(tk, date, sup.name, amount, czy, doc.number);
        // Moves the amount from open to refunded; the total of returns does not change. The
        // payment branch does the same for receipts.
        sup.yt += amount;
        sup.wtje -= amount;
        log(d, second, 1, "供货商《" + sup.name + "》给我公司退款：" + money(amount) + "元，退款单号：" + tk.str());
        ++m_counts.refunds;
    } else {
        const DocNumber fk = nextNumber("FK", d, m_fkSerial);
        m_insPayment.insert(fk, date, sup.name, amount, czy, doc.number);
        sup.yf += amount;
        sup.wfje -= amount;
        log(d, second, 1, "给供货商《" + sup.name + "》付款：" + money(amount) + "元，付款单号：" + fk.str());
        ++m_counts.payments;
    }
}

// ---- The rows written last -------------------------------------------------------

void Generator::finishTables()
{
    SqliteFile &db = *m_db;
    say("writing members, goods, accounts and the log");
    {
        // Members in the order they joined, with the totals of their history.
        Statement s = db.prepare(
            "INSERT INTO hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, hyfz, czjcyhms, hyjf, knye_cs, ljxf, xfcs, "
            "ljxftoxj, ljczje, czcs, bkrq, dqrq, hypass, zdsj, mobile, phone, hyzjmc, zjhm, birthday, dwzy, dzyx, "
            "lxdz, "
            "qtxx, bz, zdy1, zdy2, zdy3, zdy4, zdy5, zdy6) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', '', '', "
            "'', "
            "'', '', '', '')");
        static const char *const kinds[] = {"折扣卡", "储值卡", "计次卡"};
        for (size_t i = 0; i < m_members.size(); ++i) {
            const Member &m = m_members[i];
            // A stream of the member's own, so these details need no memory during the simulation.
            // The order of the draws below is part of the result: a draw inserted in the middle
            // changes the fields after it.
            Rng r(m.seed);
            // stopStatus was drawn for every member and means something only when the stop day
            // lies within the simulation.
            const char *status = m.stopDay < Days ? (m.stopStatus == 1 ? "挂失" : "停用") : "可用";
            const std::string dqrq = m.expiry == NoDay
                                         ? std::string()
                                         : utf8(m_first.addDays(m.expiry).toString(QStringLiteral("yyyy-MM-dd")));
            const std::string birthday = m.birthday
                                             ? padded(m.birthday / 10000, 4) + "-" + padded(m.birthday / 100 % 100, 2) +
                                                   "-" + padded(m.birthday % 100, 2)
                                             : std::string();
            const std::string password = m.hasPassword ? padded(r.between(0, 999999), 6) : std::string();
            const bool idCard = r.chance(0.3);
            std::string zjhm;
            if (idCard) {
                // Six digits of region, eight of birth date, three of sequence and a last
                // character make 18. Without a known birthday a day in January 1980 is used.
                zjhm = std::to_string(r.between(110101, 659001)) +
                       (m.birthday ? std::to_string(m.birthday) : std::to_string(19800101 + r.below(28))) +
                       padded(r.between(0, 999), 3);
                zjhm += "0123456789X"[r.below(11)];
            }
            const std::string phone = r.chance(0.2) ? "0" + std::to_string(r.between(10, 99)) + "-" +
                                                          std::to_string(r.between(60000000, 89999999))
                                                    : std::string();
            const std::string occupation = r.chance(0.2) ? toStd(r.pick(data::occupations())) : std::string();
            std::string mail =
                r.chance(0.1) ? m.pyjm + std::to_string(r.between(100, 99999)) + "@qq.com" : std::string();
            // The initials are upper case in the name column, while a mail address is written in
            // lower case.
            std::transform(mail.begin(), mail.end(), mail.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            const std::string address = r.chance(0.25)
                                            ? toStd(r.pick(data::cities())) + "市" + toStd(r.pick(data::streets())) +
                                                  std::to_string(r.between(1, 999)) + "号"
                                            : std::string();
            const std::string group = m.group < 0 ? std::string() : m_groupNames[static_cast<size_t>(m.group)];
            // Balances, spend and visits are final by now, so one insert is enough and no member
            // row is updated during the simulation.
            s.insert(m_cards[i], m.name, m.pyjm, m.sex ? "女" : "男", status, kinds[m.kind], m_levelNames[m.level],
                     group, m.kind == 0 ? std::string() : m_offers[m.offer].name, m.hyjf, m.knye, m.ljxf,
                     static_cast<i64>(m.xfcs), m.ljxftoxj, m.ljczje, static_cast<i64>(m.czcs),
                     m_dayText[static_cast<size_t>(m.created)], dqrq, password, m.autoUpgrade ? 1 : 0, mobile(r), phone,
                     idCard ? "身份证" : "", zjhm, birthday, occupation, mail, address);
        }
        // The walk-in row came with the schema, so it is updated. Only the four totals its bills
        // change are set.
        Statement w = db.prepare("UPDATE hyxx SET hyjf=?, ljxf=?, xfcs=?, ljxftoxj=? WHERE hykh='0000'");
        w.insert(m_walkIn.hyjf, m_walkIn.ljxf, static_cast<i64>(m_walkIn.xfcs), m_walkIn.ljxftoxj);
    }
    {
        Statement s =
            db.prepare("INSERT INTO kcxx (bh, spmc, pyjm, sptm, lbid, spgg, dw, jj, sj, zdsj, kcsx, kcxx, bz, "
                       "kcsl, cbj, zjjj, zjjhrq, tmselect) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '', ?, "
                       "?, ?, ?, 0)");
        // Goods not yet received appear as well, with zero stock and an empty date of last
        // receipt.
        for (const Goods &g : m_goods)
            s.insert(g.bh, g.name, g.pyjm, g.barcode, g.lbid, g.spec, g.unit, g.jj, g.sj, g.zdsj, g.kcsx, g.kcxxLimit,
                     g.stock, g.cbj, g.zjjj,
                     g.lastReceiptDay < 0 ? std::string() : m_dayText[static_cast<size_t>(g.lastReceiptDay)]);
        // Only goods received at least once get a stock row, in the order of their first receipt,
        // as if rows had been added one by one.
        std::vector<const Goods *> stockRows;
        for (const Goods &g : m_goods)
            if (g.stockRowOrder >= 0)
                stockRows.push_back(&g);
        std::sort(stockRows.begin(), stockRows.end(),
                  [](const Goods *a, const Goods *b) { return a->stockRowOrder < b->stockRowOrder; });
        Statement r = db.prepare(
            "INSERT INTO sprkinfo (id, spid, spmc, spgg, sptm, dw, rksl, xfsl) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        int id = 1;
        for (const Goods *g : stockRows)
            r.insert(id++, g->bh, g->name, g->spec, g->barcode, g->unit, g->stock, g->xfsl);
    }
    {
        std::vector<const Supplier *> accounts;
        for (const Supplier &s : m_suppliers)
            if (s.accountOrder >= 0)
                accounts.push_back(&s);
        // The same for accounts: a supplier appears once a first document was booked, and the ids
        // follow that order.
        std::sort(accounts.begin(), accounts.end(),
                  [](const Supplier *a, const Supplier *b) { return a->accountOrder < b->accountOrder; });
        Statement s = db.prepare("INSERT INTO ghsyfyt (id, ghs, lxr, dh, yhzh, yfje, yf, wfje, ytje, yt, wtje) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        int id = 1;
        for (const Supplier *a : accounts)
            s.insert(id++, a->name, a->lxr, a->dh, a->yhzh, a->yfje, a->yf, a->wfje, a->ytje, a->yt, a->wtje);
    }
    {
        Statement s = db.prepare("INSERT INTO rkd (rkid, ghs, rkrq, fkfs, bz, czy, yfje, yf, wfje) "
                                 "VALUES (?, ?, ?, ?, '', ?, ?, ?, ?)");
        // Payment terms follow from what is open at the end, so a receipt bought on account and
        // cleared since is listed as paid.
        for (const Document &doc : m_receipts)
            s.insert(doc.number, m_suppliers[static_cast<size_t>(doc.supplier)].name,
                     m_dayText[static_cast<size_t>(doc.day)], doc.unpaid == 0 ? "现付" : "挂帐",
                     m_operators[static_cast<size_t>(doc.czy)], doc.total, doc.paid, doc.unpaid);
        Statement t = db.prepare("INSERT INTO thd (thid, ghs, thrq, tkfs, bz, czy, ytje, yt, wtje) "
                                 "VALUES (?, ?, ?, ?, '', ?, ?, ?, ?)");
        for (const Document &doc : m_returns)
            t.insert(doc.number, m_suppliers[static_cast<size_t>(doc.supplier)].name,
                     m_dayText[static_cast<size_t>(doc.day)], doc.unpaid == 0 ? "现付" : "挂帐",
                     m_operators[static_cast<size_t>(doc.czy)], doc.total, doc.paid, doc.unpaid);
    }
    {
        // Gift stock is set by hand; what is left is what was taken in less what was redeemed.
        Statement s =
            db.prepare("INSERT INTO dhsp (spid, spmc, pyjm, sptm, kcsl, dhjf, bz) VALUES (?, ?, ?, ?, ?, ?, '')");
        for (const Gift &g : m_gifts)
            s.insert(g.spid, g.name, g.pyjm, g.barcode, m_rng.between(0, 120), g.points);
    }
    {
        // The log was cleared once; what is there are its newest rows.
        const size_t keep = std::min(m_log.size(), static_cast<size_t>(m_targetLog));
        const size_t from = m_log.size() - keep;
        Statement s = db.prepare("INSERT INTO rzinfo (id, rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?, ?)");
        for (size_t i = from; i < m_log.size(); ++i) {
            const LogRow &row = m_log[i];
            // The id is the entry's place in the full log, so in that example the table starts at
            // 201, like one whose old rows were deleted. The view into m_logText stays valid
            // because nothing is appended any more.
            s.insert(static_cast<i64>(i) + 1, moment(row.day, row.second), m_dayText[static_cast<size_t>(row.day)],
                     m_operators[row.czy], std::string_view(m_logText.data() + row.offset, row.length));
        }
        m_counts.logRows = static_cast<i64>(keep);
    }
    m_counts.goods = static_cast<i64>(m_goods.size());
    m_counts.suppliers = static_cast<i64>(m_suppliers.size());
}

void Generator::restoreIndexes()
{
    // Ends the transaction openWriter() began; the rows are complete from here on.
    m_db->exec("COMMIT");
    QElapsedTimer clock;
    clock.start();
    // Building an index once over finished rows sorts them in one go, which is far faster than
    // keeping it up to date row by row.
    for (const std::string &statement : m_indexStatements)
        m_db->exec(statement);
    char line[96];
    std::snprintf(line, sizeof line, "indexes built (%.1f s)", clock.elapsed() / 1000.0);
    say(line);
    clock.restart();
    m_db->exec("BEGIN");
    // The sums are calculated before the triggers return, so the triggers start from correct
    // figures and count only later changes. One transaction holds both.
    for (const QString &statement : reports::RebuildSummaryStatements() + reports::RebuildPurchaseSumsStatements())
        m_db->exec(utf8(statement));
    for (const std::string &statement : m_triggerStatements)
        m_db->exec(statement);
    m_db->exec("COMMIT");
    std::snprintf(line, sizeof line, "sums kept per key built (%.1f s)", clock.elapsed() / 1000.0);
    say(line);
    // Must come before the change to WAL: SQLite does not let a connection that entered WAL in
    // exclusive mode go back to normal locking while it stays in WAL.
    m_db->exec("PRAGMA locking_mode=NORMAL");
    // The program keeps its file in WAL mode; leave it so, checkpointed.
    m_db->exec("PRAGMA journal_mode=WAL");
    // Moves the pages into the main file and cuts the -wal file to zero length, so the main file
    // can be copied by itself.
    m_db->exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

ShopCounts Generator::run()
{
    QElapsedTimer clock;
    clock.start();
    // The order matters. The writer needs the file, the goods need category ids that writing the
    // reference data assigns, and the simulation needs both plans and the prepared statements.
    createFiles();
    prepareDays();
    planReferenceData();
    openWriter();
    writeReferenceData();
    planMembersAndGoods();
    prepareStatements();
    simulate();
    // After the last day, since it writes totals that each day still changes.
    finishTables();
    // Statements must be gone before the file closes.
    m_insXfxx = Statement();
    m_insXfsp = Statement();
    m_insPoints = Statement();
    m_insRecharge = Statement();
    m_insJifen = Statement();
    m_insJournal = Statement();
    m_insRkinfo = Statement();
    m_insSpzhd = Statement();
    m_insThinfo = Statement();
    m_insPayment = Statement();
    m_insRefund = Statement();
    m_insReminder = Statement();
    // Runs with the prepared statements released, as it commits, rebuilds and changes the journal
    // mode.
    restoreIndexes();
    m_db->close();
    m_counts.seconds = clock.elapsed() / 1000.0;
    return m_counts;
}

} // namespace

std::string ShopDigest()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The order of the lists and of the statements in them is part of the hash. The seed rows
    // count too, because the generated shop contains them.
    for (const QStringList *list : {&schema::mainTableStatements(), &schema::mainIndexStatements(),
                                    &schema::mainSeedStatements(), &schema::pendingStatements()})
        for (const QString &statement : *list)
            hash.addData(statement.toUtf8());
    hash.addData(QByteArray::number(schema::Version));
    // The first 16 hexadecimal digits are enough to tell schemas apart. A change in the
    // generator's own code shows only through GeneratorRevision, which has to be raised with it.
    return "schema " + hash.result().toHex().left(16).toStdString() + " generator " + std::to_string(GeneratorRevision);
}

ShopCounts GenerateShop(const QString &mainFile, const ShopOptions &options)
{
    // Written as a negation so that a scale that is not a number is refused as well. The check
    // comes before any file is touched.
    if (!(options.scale > 0) || options.scale > 4)
        throw std::runtime_error("the scale must be above 0 and at most 4");
    Generator generator(mainFile, options);
    return generator.run();
}

} // namespace zv::bench
