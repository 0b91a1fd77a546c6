#include "core/app/maintenance.h"

#include "core/reports/summaries.h"
#include "core/util/clock.h"
#include "core/util/oplog.h"
#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"

#include <QSqlQuery>
#include <QVariantList>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace zv
{

// ---- compaction ----

namespace
{

int askKeepGoing(void *context)
{
    try {
        return (*static_cast<const KeepCompacting *>(context))() ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

// Installs the progress handler for the compaction and removes it on leaving.
class CompactionWatch
{
public:
    CompactionWatch(sqlite3 *db, const KeepCompacting &keepGoing) : m_db(db)
    {
        if (keepGoing)
            sqlite3_progress_handler(m_db, 100, &askKeepGoing, const_cast<KeepCompacting *>(&keepGoing));
    }
    ~CompactionWatch() { sqlite3_progress_handler(m_db, 0, nullptr, nullptr); }
    CompactionWatch(const CompactionWatch &) = delete;
    CompactionWatch &operator=(const CompactionWatch &) = delete;

private:
    sqlite3 *m_db;
};

} // namespace

void CompactDatabases(TDM &dm, const KeepCompacting &keepGoing)
{
    dm.disconnect();
    dm.connect();
    const QSqlDatabase db = dm.ADOC1();
    {
        sqlite3 *h = sqliteHandleOf(db);
        if (!h)
            throw connectionNotOpen();
        CompactionWatch watch(h, keepGoing);
        execSql(db, QStringLiteral("VACUUM main"));
    }
    // In WAL mode the rewritten pages sit in the -wal file until a checkpoint;
    // only then does the main file shrink.
    execSql(db, QStringLiteral("PRAGMA main.wal_checkpoint(TRUNCATE)"));
}

// ---- data initialisation ----

namespace
{

struct Statement {
    QString sql; // "delete from <table> ..."
    QVariantList values;
    QString failure;

    QString table() const { return sql.section(QLatin1Char(' '), 2, 2); }
};

// Below this many rows the triggers take the rows out in less time than
// counting what stays would need.
constexpr qint64 BulkFloor = 10;
// The triggers taking one bill (with its lines) out of the sums cost about
// as much as summing this many stored bills afresh (measured on a decade of a
// shop's bills); recharges and redemption lines are alike.
constexpr qint64 TriggerCostInRows = 8;

QString momentFrom(const ClearRange &r)
{
    return dateText(r.from) + QStringLiteral(" 00:00:00");
}
QString momentTo(const ClearRange &r)
{
    return dateText(r.to) + QStringLiteral(" 23:59:59");
}

// The statements of one item, in order. Documents go with their lines (and
// their rows of the purchase goods ledger) by the same range as their headers.
std::vector<Statement> statementsOf(ClearItem item, const DataClearRequest &request)
{
    const auto idx = static_cast<size_t>(item);
    const ClearRange range = idx < request.ranges.size() ? request.ranges[idx] : ClearRange{};
    const QVariantList moments{momentFrom(range), momentTo(range)};
    const QVariantList dates{dateText(range.from), dateText(range.to)};
    auto s = [](const char *sql, QVariantList values, const QString &failure) {
        return Statement{QString::fromLatin1(sql), std::move(values), failure};
    };

    switch (item) {
    case ClearItem::PointsRedemption:
        return {
            s("delete from jifen where jfid between ? and ?", moments, QStringLiteral("会员积分兑换数据清除失败！"))};
    case ClearItem::PointsChanges:
        return {s("delete from hyjfinfo where jfid between ? and ?", moments,
                  QStringLiteral("会员积分变化数据清除失败！"))};
    case ClearItem::Consumption: {
        const QString failure = QStringLiteral("会员消费数据清除失败！");
        return {
            s("delete from xfsp where xfid in (select xfid from xfxx where xfrq between ? and ?)", moments, failure),
            s("delete from xfxx where xfrq between ? and ?", moments, failure)};
    }
    case ClearItem::Recharges:
        return {
            s("delete from chongzhi where czid between ? and ?", moments, QStringLiteral("会员充值数据清除失败！"))};
    case ClearItem::IncomeExpense:
        return {s("delete from szjl where szid between ? and ?", moments, QStringLiteral("收支金额数据清除失败！"))};
    case ClearItem::PurchaseReceipts: {
        const QString failure = QStringLiteral("采购入库数据清除失败！");
        return {s("delete from rkinfo where rkid in (select rkid from rkd where rkrq between ? and ?)", dates, failure),
                s("delete from spzhd where djh in (select rkid from rkd where rkrq between ? and ?)", dates, failure),
                s("delete from rkd where rkrq between ? and ?", dates, failure)};
    }
    case ClearItem::PurchaseReturns: {
        const QString failure = QStringLiteral("采购退货数据清除失败！");
        return {s("delete from thinfo where thid in (select thid from thd where thrq between ? and ?)", dates, failure),
                s("delete from spzhd where djh in (select thid from thd where thrq between ? and ?)", dates, failure),
                s("delete from thd where thrq between ? and ?", dates, failure)};
    }
    case ClearItem::SystemLog:
        return {s("delete from rzinfo where sj_date between ? and ?", dates, QStringLiteral("系统日志数据清除失败！"))};
    case ClearItem::Gifts:
        return {s("delete from dhsp", {}, QStringLiteral("兑换商品资料数据清除失败！"))};
    case ClearItem::Members:
        // The walk-in member stays even if renamed; a member without a name goes.
        return {s("delete from hyxx where hykh <> ? and (hyxm is null or hyxm <> ?)",
                  {texts::WalkInCard, texts::WalkInName}, QStringLiteral("会员资料数据清除失败！"))};
    case ClearItem::Suppliers:
        return {s("delete from ghsyfkinfo", {}, QStringLiteral("供货商付款表（ghsyfkinfo）数据清除失败！")),
                s("delete from ghsytkinfo", {}, QStringLiteral("供货商退款表（ghsytkinfo）数据清除失败！")),
                s("delete from ghsyfyt", {}, QStringLiteral("供货商应付应退综合表（ghsyfyt）数据清除失败！")),
                s("delete from ghsxx", {}, QStringLiteral("供货商信息资料（ghsxx）数据清除失败！"))};
    case ClearItem::Goods:
        return {s("delete from kcxx", {}, QStringLiteral("商品资料表（kcxx）数据清除失败！")),
                s("delete from sprkinfo", {}, QStringLiteral("商品综合资料表（sprkinfo）数据清除失败！"))};
    case ClearItem::MemberGroups:
        return {s("delete from hyfz where fz_name <> ?", {texts::RootMemberGroup},
                  QStringLiteral("会员分组信息数据清除失败！"))};
    case ClearItem::Reminders:
        return {s("delete from sjtx", {}, QStringLiteral("事件提醒数据清除失败！"))};
    case ClearItem::MemberLevels:
        return {s("delete from hyjb where hyjb <> ?", {texts::WalkInName}, QStringLiteral("会员级别数据清除失败！"))};
    case ClearItem::GoodsCategories:
        return {
            s("delete from splb where lb_name <> ?", {texts::RootCategory}, QStringLiteral("商品类别数据清除失败！"))};
    }
    return {};
}

// A dated step's range a month at a time, so that the bar moves while years
// of rows go; an undated step, or a range ending before it starts, is one piece.
std::vector<DataClearRequest> slicesOf(ClearItem item, const DataClearRequest &request)
{
    const auto idx = static_cast<size_t>(item);
    if (idx >= request.ranges.size())
        return {request};
    const ClearRange range = request.ranges[idx];
    if (!range.from.isValid() || !range.to.isValid() || range.from > range.to)
        return {request};
    std::vector<DataClearRequest> out;
    for (QDate from = range.from; from <= range.to;) {
        const QDate to = std::min(range.to, from.addMonths(1).addDays(-1));
        DataClearRequest part = request;
        part.ranges[idx] = {from, to};
        out.push_back(part);
        from = to.addDays(1);
    }
    return out;
}

void run(const QSqlDatabase &db, const Statement &st)
{
    try {
        QSqlQuery q = prepareQuery(db, st.sql);
        for (const QVariant &v : st.values)
            q.addBindValue(v);
        execQuery(q);
    } catch (const DbError &e) {
        throw DataClearStepFailed(st.failure, e.text());
    }
}

// The stored tables of a step that the summary tables sum.
QStringList summedSources(const std::vector<Statement> &steps)
{
    QStringList sources;
    for (const Statement &st : steps)
        if (!reports::summaryTablesOf({st.table()}).empty() && !sources.contains(st.table()))
            sources << st.table();
    return sources;
}

// Whether the step deletes so many summed rows that summing their tables
// afresh costs less than the triggers taking the rows out one by one. The
// step's last statement deletes its headers (bills, redemption lines,
// recharges), which stand for the rest.
bool deletesInBulk(const QSqlDatabase &db, const std::vector<Statement> &steps)
{
    const Statement &headers = steps.back();
    qint64 going = 0;
    try {
        QSqlQuery q = prepareQuery(db, QStringLiteral("select count(*) ") + headers.sql.section(QLatin1Char(' '), 1));
        for (const QVariant &v : headers.values)
            q.addBindValue(v);
        execQuery(q);
        going = q.next() ? q.value(0).toLongLong() : 0;
        if (going < BulkFloor)
            return false;
        const qint64 all = scalar(db, QStringLiteral("select count(*) from %1").arg(headers.table())).toLongLong();
        return going * TriggerCostInRows >= all - going;
    } catch (const DbError &e) {
        throw DataClearStepFailed(headers.failure, e.text());
    }
}

} // namespace

void ClearSelectedData(const QSqlDatabase &db, const DataClearRequest &request, const QString &czy,
                       const std::function<void(int percent)> &progress)
{
    struct Step {
        std::vector<Statement> whole;               // over the step's whole range
        std::vector<std::vector<Statement>> slices; // the same, a month at a time
    };
    std::vector<Step> steps;
    for (int i = 0; i < ClearItemCount; ++i) {
        if (!request.ticked[static_cast<size_t>(i)])
            continue;
        const auto item = static_cast<ClearItem>(i);
        Step step{statementsOf(item, request), {}};
        for (const DataClearRequest &part : slicesOf(item, request))
            step.slices.push_back(statementsOf(item, part));
        steps.push_back(std::move(step));
    }
    // Each statement of a slice and each summary table summed afresh is a
    // share of the work; the log row is the last.
    int total = 1;
    for (const Step &step : steps)
        total += static_cast<int>(step.slices.size() * step.whole.size() +
                                  reports::summaryTablesOf(summedSources(step.whole)).size());
    int done = 0;
    const auto advance = [&] {
        ++done;
        if (progress)
            progress(done * 100 / total);
    };

    Transaction tx(db);
    for (const Step &step : steps) {
        const auto deleteAll = [&] {
            for (const auto &slice : step.slices)
                for (const Statement &st : slice) {
                    run(db, st);
                    advance();
                }
        };
        const QStringList sources = summedSources(step.whole);
        if (sources.isEmpty() || !deletesInBulk(db, step.whole)) {
            deleteAll();
            done += static_cast<int>(reports::summaryTablesOf(sources).size());
            continue;
        }
        try {
            reports::DeleteBesideSummaries(db, sources, deleteAll, advance);
        } catch (const DataClearStepFailed &) {
            throw;
        } catch (const DbError &e) {
            throw DataClearStepFailed(step.whole.back().failure, e.text());
        }
    }
    AppendOperationLog(db, QStringLiteral("操作了数据初始化"), czy);
    tx.commit();
    if (progress)
        progress(100);
}

} // namespace zv
