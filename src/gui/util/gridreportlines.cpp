#include "gui/util/gridreportlines.h"

#include "gui/util/dbgrideh.h"
#include "gui/util/keyedrowsreader.h"
#include "gui/util/progressrun.h"

#include <QHash>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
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

// A list read whole. Its rows and their shown order are shared with the
// grid's, not copied (a copy of hundreds of thousands of rows would hold the
// window), and read where the pages are laid out.
class WholeLines : public ReportLines
{
public:
    WholeLines(GridDataSet rows, qsizetype count, QVector<int> order, QHash<QString, int> fields, GridRowLine line)
        : m_data(std::move(rows)), m_count(std::min<qsizetype>(count, m_data.rowCount())), m_order(std::move(order)),
          m_fields(std::move(fields)), m_line(std::move(line))
    {
    }
    qsizetype count() const override { return m_count; }
    QList<Line> read(qsizetype from, qsizetype n) override
    {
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
    const GridDataSet m_data;
    qsizetype m_count;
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
        return std::make_shared<WholeLines>(std::move(whole), rows, QVector<int>(), std::move(fields), std::move(line));
    }
    return std::make_shared<WholeLines>(data, rows, grid.shownOrder(), std::move(fields), std::move(line));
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
