#pragma once
#include <QDate>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

// A shop of ten years in the program's own database files: members, goods,
// purchasing, the counter's bills, recharges, redemptions, bookkeeping and the
// log, written in time order with every stored total equal to its history.
namespace zv::bench
{

struct ShopOptions {
    // 1 is a busy shop: 1,000,000 members, 2,000,000 bills with 10,000,000
    // lines; volumes scale linearly, the small reference lists do not.
    double scale = 1.0;
    std::uint64_t seed = 1;
    // The last day of the ten years; today when invalid.
    QDate end;
    // Receives a line of progress now and then (without a line end).
    std::function<void(const std::string &)> progress;
};

// What was written, for the report and the tests.
struct ShopCounts {
    std::int64_t members = 0; // without the walk-in card
    std::int64_t goods = 0;
    std::int64_t suppliers = 0;
    std::int64_t receipts = 0;
    std::int64_t receiptLines = 0;
    std::int64_t purchaseReturns = 0;
    std::int64_t purchaseReturnLines = 0;
    std::int64_t payments = 0;
    std::int64_t refunds = 0;
    std::int64_t bills = 0;
    std::int64_t billLines = 0;
    std::int64_t sales = 0;
    std::int64_t memberReturns = 0;
    std::int64_t countUses = 0;
    std::int64_t walkInBills = 0;
    std::int64_t recharges = 0;
    std::int64_t redemptions = 0;
    std::int64_t redemptionLines = 0;
    std::int64_t pointsRows = 0;
    std::int64_t incomeExpense = 0;
    std::int64_t logRows = 0;
    std::int64_t reminders = 0;
    QDate first;
    QDate last;
    double seconds = 0;
};

// Changes whenever the generator writes a different shop for the same
// options, so that a shop kept from an earlier run is made again.
constexpr int GeneratorRevision = 3;

// A digest of the program's schema (tables, indexes, seed rows, version) and
// of GeneratorRevision: a kept shop made under another digest is out of date.
std::string ShopDigest();

// Writes the shop into mainFile, which must not exist (an old scratch file
// temp.db beside it is removed). The file is created by the
// program's schema code and left as the program keeps it (WAL, every index).
// Throws std::runtime_error on failure.
ShopCounts GenerateShop(const QString &mainFile, const ShopOptions &options);

} // namespace zv::bench
