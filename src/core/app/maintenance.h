#pragma once
#include "core/util/errors.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>

namespace zv
{

class TDM;

// ---- compaction ----

// Asked now and then while a file is being compacted; returning false stops
// the compaction, which then leaves that file as it was.
using KeepCompacting = std::function<bool()>;

// Compacts the database file in place (VACUUM) and folds its -wal file back.
// The connection is closed and opened again first, which ends every statement
// other windows still hold open, as a compaction needs. VACUUM rewrites the
// file in one transaction, so a failure at any point leaves it whole; the
// connection is open again
// afterwards whatever happened. Throws DbError on failure.
void CompactDatabases(TDM &dm, const KeepCompacting &keepGoing = {});

// ---- data initialisation ----

// The sixteen kinds of data the initialisation window can delete, in the order
// they run. The first eight are limited to a date range.
enum class ClearItem : int {
    PointsRedemption, // Chkhyjfdh: jifen by jfid
    PointsChanges,    // Chkhyjfchange: hyjfinfo by jfid
    Consumption,      // Chkhyxf: xfxx by xfrq, with their xfsp lines
    Recharges,        // Chkhycz: chongzhi by czid
    IncomeExpense,    // Chkshouzhi: szjl by szid
    PurchaseReceipts, // Chkcgrk: rkd by rkrq, with rkinfo and their spzhd rows
    PurchaseReturns,  // Chkcgth: thd by thrq, with thinfo and their spzhd rows
    SystemLog,        // Chksystemrz: rzinfo by sj_date
    Gifts,            // Chkdhspinfo: dhsp
    Members,          // Chkhyxxinfo: hyxx except the walk-in member and every "无卡客户"
    Suppliers,        // Chkghsinfo: ghsyfkinfo, ghsytkinfo, ghsyfyt, ghsxx
    Goods,            // Chkspzlinfo: kcxx, sprkinfo
    MemberGroups,     // Chkhyfzinfo: hyfz except the root group
    Reminders,        // Chksjtxinfo: sjtx
    MemberLevels,     // Chkhyjbinfo: hyjb except the walk-in level
    GoodsCategories,  // Chksplbinfo: splb except the root category
};
constexpr int ClearItemCount = 16;
constexpr int DatedClearItemCount = 8;

struct ClearRange {
    QDate from;
    QDate to;
};

struct DataClearRequest {
    std::array<bool, ClearItemCount> ticked{};
    // Ranges of the eight dated items, both ends included: moments from
    // from 00:00:00 to to 23:59:59, dates from from to to.
    std::array<ClearRange, DatedClearItemCount> ranges{};

    void tick(ClearItem item, bool on = true) { ticked[static_cast<size_t>(item)] = on; }
    void setRange(ClearItem item, QDate from, QDate to) { ranges[static_cast<size_t>(item)] = {from, to}; }
};

// A statement of one step failed; text() is that step's message, detail() the driver's text.
class DataClearStepFailed : public UserError
{
public:
    DataClearStepFailed(const QString &message, const QString &detail) : UserError(message), m_detail(detail) {}
    QString detail() const { return m_detail; }

private:
    QString m_detail;
};

// Deletes the ticked kinds of data and appends the log row "操作了数据初始化",
// for operator czy, all in one transaction (ticking nothing still writes the row). The log row is
// written after the deletions, so clearing the log keeps it. progress gets the
// share done (0..100) after each statement (from any thread the work runs on).
// A step deleting many of the rows the summary tables sum deletes them with
// those tables' triggers set aside and sums the tables afresh, in the same
// transaction. Throws DataClearStepFailed when a statement of a step fails,
// DbError for anything else; nothing is deleted then.
void ClearSelectedData(const QSqlDatabase &db, const DataClearRequest &request, const QString &czy,
                       const std::function<void(int percent)> &progress = {});

} // namespace zv
