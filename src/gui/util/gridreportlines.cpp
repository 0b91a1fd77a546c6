#include "util/gridreportlines.h"

#include "util/dbgrideh.h"
#include "util/keyedrowsreader.h"
#include "util/progressrun.h"
#include "util/textorder.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <numeric>
#include <optional>

namespace zv
{
namespace
{

using Line = QMap<QString, QString>;

QHash<QString, int> fieldsOf(const GridDataSet &data)
{
    QHash<QString, int> fields;
    for (int i = 0; i < data.fieldNames().size(); ++i)
        fields.insert(data.fieldNames()[i].toLower(), i);
    return fields;
}

class KeyedLines : public ReportLines
{
public:
    KeyedLines(ListFiles files, GridDataSet::RowsByKey rows, qsizetype count, QHash<QString, int> fields,
               GridRowLine line)
        : m_files(std::move(files)), m_rows(std::move(rows)), m_count(count), m_fields(std::move(fields)),
          m_line(std::move(line))
    {
    }
    qsizetype count() const override { return m_count; }
    QList<Line> read(qsizetype from, qsizetype n) override
    {
        if (!m_reader)
            m_reader = std::make_unique<KeyedRowsReader>(m_files, m_rows);
        QList<Line> lines;
        const qsizetype to = std::min(m_count, from + n);
        lines.reserve(std::max<qsizetype>(0, to - from));
        for (qsizetype r = from; r < to; ++r)
            lines << m_line(
                [&](const QString &field) { return m_reader->value(r, m_fields.value(field.toLower(), -1)); });
        return lines;
    }
    void release() override { m_reader.reset(); }

private:
    ListFiles m_files;
    GridDataSet::RowsByKey m_rows;
    qsizetype m_count;
    QHash<QString, int> m_fields;
    GridRowLine m_line;
    std::unique_ptr<KeyedRowsReader> m_reader;
};

bool isIntegral(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

// The order of two values of a column as the grid sorts a list read whole:
// nulls first, numbers by value, dates as written, texts by the list text order.
int compareShown(ColumnKind kind, const QVariant &a, const QVariant &b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull == bNull ? 0 : aNull ? -1 : 1;
    switch (kind) {
    case ColumnKind::Integer:
    case ColumnKind::Money:
    case ColumnKind::Points:
        if (isIntegral(a) && isIntegral(b)) {
            const qlonglong x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : x > y ? 1 : 0;
        } else {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : x > y ? 1 : 0;
        }
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
        const int c = QString::compare(a.toString(), b.toString());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    case ColumnKind::Text:
        break;
    }
    return compareListText(a.toString(), b.toString());
}

// A list read whole. Its rows are shared with the grid's, not copied (a copy
// of hundreds of thousands of rows would hold the window), and read where the
// pages are laid out; a list sorted by a title click is put in the grid's
// order there too, on the first read.
class WholeLines : public ReportLines
{
public:
    struct Sort {
        int field = -1; // -1: the statement's order
        ColumnKind kind = ColumnKind::Text;
        Qt::SortOrder order = Qt::AscendingOrder;
    };
    WholeLines(GridDataSet rows, qsizetype count, Sort sort, QHash<QString, int> fields, GridRowLine line)
        : m_data(std::move(rows)), m_count(std::min<qsizetype>(count, m_data.rowCount())), m_sort(sort),
          m_fields(std::move(fields)), m_line(std::move(line))
    {
    }
    qsizetype count() const override { return m_count; }
    QList<Line> read(qsizetype from, qsizetype n) override
    {
        if (m_sort.field >= 0 && m_order.isEmpty())
            sortRows();
        QList<Line> lines;
        const qsizetype to = std::min(m_count, from + n);
        lines.reserve(std::max<qsizetype>(0, to - from));
        for (qsizetype r = from; r < to; ++r) {
            const int row = m_order.isEmpty() ? static_cast<int>(r) : m_order[r];
            lines << m_line(
                [&](const QString &field) { return m_data.value(row, m_fields.value(field.toLower(), -1)); });
        }
        return lines;
    }

private:
    void sortRows()
    {
        // As the grid sorts: values read once, ties keeping the statement's order.
        QVector<QVariant> values(m_count);
        for (qsizetype r = 0; r < m_count; ++r)
            values[r] = m_data.value(static_cast<int>(r), m_sort.field);
        m_order.resize(m_count);
        std::iota(m_order.begin(), m_order.end(), 0);
        const auto less = [&](int a, int b) { return compareShown(m_sort.kind, values[a], values[b]) < 0; };
        if (m_sort.order == Qt::AscendingOrder)
            std::stable_sort(m_order.begin(), m_order.end(), less);
        else
            std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return less(b, a); });
    }

    const GridDataSet m_data;
    qsizetype m_count;
    Sort m_sort;
    QVector<int> m_order; // shown row -> row of the data; empty: the same
    QHash<QString, int> m_fields;
    GridRowLine m_line;
};

} // namespace

std::shared_ptr<ReportLines> GridReportLines(const DBGridEh &grid, GridRowLine line)
{
    const GridDataSet &data = grid.dataSet();
    QHash<QString, int> fields = fieldsOf(data);
    const int rows = grid.rowCount();
    if (data.isKeyed()) {
        GridDataSet::RowsByKey keyed = data.rowsByKey();
        std::optional<ListFiles> files = listFilesOf(keyed.db);
        keyed.db = QSqlDatabase(); // the connection stays on this thread
        const qsizetype count = std::min<qsizetype>(rows, keyed.keys.size());
        if (files)
            return std::make_shared<KeyedLines>(std::move(*files), std::move(keyed), count, std::move(fields),
                                                std::move(line));
        // Its rows cannot be read on another connection (work not committed
        // yet): they are read here, in shown order, into a list read whole.
        QVector<QVariantList> copied;
        copied.reserve(rows);
        const int columns = static_cast<int>(data.fieldNames().size());
        for (int r = 0; r < rows; ++r) {
            QVariantList values;
            values.reserve(columns);
            for (int f = 0; f < columns; ++f)
                values << grid.valueAt(r, f);
            copied << values;
        }
        GridDataSet whole;
        QSqlRecord record;
        for (const QString &name : data.fieldNames())
            record.append(QSqlField(name));
        whole.openRows(QSqlDatabase(), record, std::move(copied), QString());
        return std::make_shared<WholeLines>(std::move(whole), rows, WholeLines::Sort{}, std::move(fields),
                                            std::move(line));
    }
    WholeLines::Sort sort;
    if (const int column = grid.sortedColumn(); column >= 0 && column < grid.gridColumns().size()) {
        const GridColumn &c = grid.gridColumns()[column];
        sort = {c.field.isEmpty() ? -1 : data.fieldIndex(c.field), c.kind, grid.sortedOrder()};
    }
    return std::make_shared<WholeLines>(data, rows, sort, std::move(fields), std::move(line));
}

qint64 GridSum(const DBGridEh &grid, const QString &field)
{
    const GridTotals &totals = grid.dataSet().totals();
    if (const auto sum = totals.sums.constFind(field.toLower()); totals.known && sum != totals.sums.cend())
        return sum->toLongLong();
    const int at = grid.dataSet().fieldIndex(field);
    qint64 total = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        total += grid.valueAt(r, at).toLongLong();
    return total;
}

void WaitForGridReading(const DBGridEh &grid)
{
    if (!grid.isReading())
        return;
    // The keys arrive through the window thread's events: the loop turns
    // while a thread of the wait's own watches for their end.
    std::atomic<bool> read{false};
    const auto check = [&] {
        if (!grid.isReading())
            read = true;
    };
    QTimer poll;
    QObject::connect(&grid, &DBGridEh::readingFinished, &poll, check);
    QObject::connect(&poll, &QTimer::timeout, check);
    poll.start(20);
    RunBeside(grid.window(), [&](const auto &) {
        while (!read)
            QThread::msleep(5);
    });
}

bool GridShowsRows(const DBGridEh &grid)
{
    if (!grid.isOpen())
        return false;
    // The rows known so far, without waiting for the others: a long list's
    // row count waits for every key.
    if (grid.dataSet().rowCount() > 0)
        return true;
    WaitForGridReading(grid);
    return grid.rowCount() > 0;
}

} // namespace zv
