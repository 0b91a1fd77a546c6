#include "util/gridreportlines.h"

#include "util/dbgrideh.h"
#include "util/keyedrowsreader.h"
#include "util/progressrun.h"

#include <QEventLoop>
#include <QHash>
#include <QTimer>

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

// A list read whole: its values copied as they are shown.
class CopiedLines : public ReportLines
{
public:
    CopiedLines(QVector<QVariantList> rows, QHash<QString, int> fields, GridRowLine line)
        : m_rows(std::move(rows)), m_fields(std::move(fields)), m_line(std::move(line))
    {
    }
    qsizetype count() const override { return m_rows.size(); }
    QList<Line> read(qsizetype from, qsizetype n) override
    {
        QList<Line> lines;
        const qsizetype to = std::min(m_rows.size(), from + n);
        for (qsizetype r = from; r < to; ++r) {
            const QVariantList &values = m_rows[r];
            lines << m_line([&](const QString &field) { return values.value(m_fields.value(field.toLower(), -1)); });
        }
        return lines;
    }

private:
    QVector<QVariantList> m_rows;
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
    }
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
    return std::make_shared<CopiedLines>(std::move(copied), std::move(fields), std::move(line));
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
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&grid, &DBGridEh::readingFinished, &loop, &QEventLoop::quit);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!grid.isReading())
            loop.quit();
    });
    poll.start(50);
    const RefuseClosing refuse;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace zv
