/*
 * Serves single fields of a long keyed list through a connection of its own, reading the rows in
 * blocks. listFilesOf names the database files while the list's connection is idle; the
 * constructor opens and attaches them and prepares one statement. From then on value() answers
 * from the block in memory and calls read() when the row lies outside it, so going through the
 * rows in order runs at most one statement per block.
 */
#include "gui/util/keyedrowsreader.h"

#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"
#include "gui/util/gridreader.h"
#include "gui/util/textorder.h"

#include <QHash>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace zv
{
namespace
{

// Keys whose rows one statement reads.
constexpr int KeysPerRead = 2048;
// How the list marks a key not read yet.
constexpr qint64 NoKey = std::numeric_limits<qint64>::min();

} // namespace

std::optional<ListFiles> listFilesOf(const QSqlDatabase &db)
{
    if (!BackgroundQuery::possible(db) || !ConnectionIdle(db))
        return std::nullopt;
    ListFiles files;
    QSqlQuery q = runQuery(db, QStringLiteral("PRAGMA database_list"));
    while (q.next()) {
        const QString name = q.value(1).toString();
        const QString file = q.value(2).toString();
        if (name == QLatin1String("main"))
            files.main = file;
        else if (name != QLatin1String("temp") && !file.isEmpty())
            files.attached.append({name, file});
    }
    if (files.main.isEmpty())
        return std::nullopt;
    return files;
}

KeyedRowsReader::KeyedRowsReader(const ListFiles &files, GridDataSet::RowsByKey list)
    : m_side(files.main), m_list(std::move(list))
{
    // Only this thread uses the list's connection from here on.
    m_list.db = QSqlDatabase();
    QSqlDatabase db = m_side.db();
    // The list's statements may order by the list text order and read from the attached files.
    if (sqlite3 *h = sqliteHandleOf(db))
        registerListTextCollation(h);
    for (const auto &[name, file] : files.attached) {
        // A schema name cannot be bound, so it goes in as a quoted identifier with its inner
        // quotes doubled: a"b becomes "a""b". The file path is bound.
        QString schema = name;
        schema.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        runQuery(db, QStringLiteral("ATTACH DATABASE ? AS \"%1\"").arg(schema), {file});
    }
    QStringList marks;
    for (int i = 0; i < KeysPerRead; ++i)
        marks << QStringLiteral("?");
    // The number of marks never varies, so this one prepared statement serves full and short
    // blocks alike.
    m_query = prepareQuery(db, m_list.prefix + marks.join(QLatin1Char(',')) + m_list.suffix);
    m_query.setForwardOnly(true);
}

KeyedRowsReader::~KeyedRowsReader() = default;

QVariant KeyedRowsReader::value(qsizetype row, int field)
{
    if (row < 0 || row >= m_list.keys.size() || field < 0)
        return {};
    // Blocks start at multiples of KeysPerRead: row 5000 reads from 5000 - 904 = 4096 up to row
    // 6143, or to the end of the list. At first m_rows is empty, so the first call reads.
    if (row < m_from || row >= m_from + m_rows.size())
        read(row - row % KeysPerRead);
    const QVariantList &values = m_rows[row - m_from];
    return field < values.size() ? values[field] : QVariant();
}

void KeyedRowsReader::read(qsizetype from)
{
    const qsizetype to = std::min<qsizetype>(m_list.keys.size(), from + KeysPerRead);
    QList<qint64> wanted;
    for (qsizetype r = from; r < to; ++r) {
        const qint64 key = m_list.keys[r];
        if (key != NoKey && !m_list.held.contains(key))
            wanted << key;
    }
    // The statement need not return rows in list order, so they are kept by key and put in order
    // below.
    QHash<qint64, QVariantList> read;
    if (!wanted.isEmpty()) {
        int at = 0;
        // Binding goes by position: the list's own values fill the first marks, the keys those
        // after them.
        for (const QVariant &v : std::as_const(m_list.binds))
            m_query.bindValue(at++, v);
        // A short block repeats its first key in the marks it does not need.
        for (int i = 0; i < KeysPerRead; ++i)
            m_query.bindValue(at++, wanted[i < wanted.size() ? i : 0]);
        execQuery(m_query);
        read.reserve(wanted.size());
        while (m_query.next()) {
            QVariantList values;
            values.reserve(m_list.fieldCount);
            for (int i = 0; i < m_list.fieldCount; ++i)
                values.append(m_query.value(i));
            const qint64 key = values.value(m_list.keyField).toLongLong();
            read.insert(key, std::move(values));
        }
        // No statement stays open between blocks: the program writes to these tables meanwhile.
        m_query.finish();
    }
    // The old block is replaced only now, so a statement that throws leaves m_from and m_rows
    // matching each other.
    m_from = from;
    m_rows.clear();
    m_rows.reserve(to - from);
    for (qsizetype r = from; r < to; ++r) {
        const qint64 key = m_list.keys[r];
        if (const auto held = m_list.held.constFind(key); held != m_list.held.cend()) {
            m_rows.append(*held);
        } else if (const auto fresh = read.constFind(key); fresh != read.cend()) {
            m_rows.append(*fresh);
        } else {
            // The blank row still carries its key if the list has a key field.
            QVariantList blank(m_list.fieldCount);
            if (key != NoKey && m_list.keyField >= 0 && m_list.keyField < m_list.fieldCount)
                blank[m_list.keyField] = key;
            m_rows.append(blank);
        }
    }
}

} // namespace zv
