#include "journal.h"

#include <QFile>
#include <QHash>
#include <QTextStream>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace zv::crash
{

// Which rows carry an operation's moment, and each operation's moment: the
// checks judge every journal entry by them.
const std::vector<StampTable> &stampTables()
{
    static const std::vector<StampTable> list = {
        {"rzinfo", "rzsj", true},    {"szjl", "szid", true},  {"hyjfinfo", "jfid", false},
        {"chongzhi", "czid", false}, {"xfxx", "xfrq", false}, {"xfsp", "xfrq", false},
    };
    return list;
}

QDateTime momentOf(qint64 id)
{
    return QDateTime(QDate(2030, 1, 1), QTime(8, 0)).addSecs(id);
}

JournalWriter::JournalWriter(const QString &path)
{
    m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (m_fd < 0)
        throw std::runtime_error("cannot open the journal");
    // A kill can cut a line short: a line written across a page boundary of
    // the file is copied in two steps, and the kill may land between them.
    // The next line must not run on from it (the reader would lose both), so
    // a cut line is ended first; the reader skips it as not whole.
    const off_t size = ::lseek(m_fd, 0, SEEK_END);
    char last = '\n';
    if (size > 0 && (::pread(m_fd, &last, 1, size - 1) != 1 || last != '\n'))
        line(QString());
}

JournalWriter::~JournalWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void JournalWriter::line(const QString &text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    // The kernel copies a write page by page and a kill may land between two
    // pages: a line that would cross a page boundary starts on the next page
    // (blank lines before it), so that it is written whole or not at all.
    constexpr off_t Page = 4096;
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    if (end >= 0 && bytes.size() < Page && end % Page + bytes.size() > Page) {
        const QByteArray blank(int(Page - end % Page), '\n');
        if (::write(m_fd, blank.constData(), size_t(blank.size())) != blank.size())
            throw std::runtime_error("cannot write the journal");
    }
    if (::write(m_fd, bytes.constData(), size_t(bytes.size())) != bytes.size() || ::fdatasync(m_fd) != 0)
        throw std::runtime_error("cannot write the journal");
}

void JournalWriter::announce(qint64 id, const QString &name, const Intent &intent)
{
    QStringList stamps;
    for (auto it = intent.stamps.cbegin(); it != intent.stamps.cend(); ++it)
        stamps << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
    line(QStringLiteral("B %1 %2 %3 %4")
             .arg(id)
             .arg(name, stamps.isEmpty() ? QStringLiteral("-") : stamps.join(QLatin1Char(',')),
                  intent.tags.isEmpty() ? QStringLiteral("-") : intent.tags.join(QLatin1Char(','))));
}

void JournalWriter::committed(qint64 id)
{
    line(QStringLiteral("C %1").arg(id));
}

void JournalWriter::refused(qint64 id)
{
    line(QStringLiteral("R %1").arg(id));
}

void JournalWriter::failed(qint64 id, const QString &text)
{
    line(QStringLiteral("E %1 %2").arg(id).arg(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
}

Journal readJournal(const QString &path)
{
    Journal j;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return j;
    QHash<qint64, size_t> index;
    // A kill may cut the last line short: only whole lines count.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (int n = 0; n + 1 < lines.size(); ++n) {
        const QStringList parts = QString::fromUtf8(lines.at(n)).split(QLatin1Char(' '));
        if (parts.size() < 2)
            continue;
        const qint64 id = parts.at(1).toLongLong();
        j.lastId = qMax(j.lastId, id);
        const QString kind = parts.at(0);
        if (kind == QLatin1String("B") && parts.size() >= 5) {
            JournalEntry e;
            e.id = id;
            e.name = parts.at(2);
            if (parts.at(3) != QLatin1String("-"))
                for (const QString &s : parts.at(3).split(QLatin1Char(',')))
                    e.intent.stamps.insert(s.section(QLatin1Char(':'), 0, 0), s.section(QLatin1Char(':'), 1).toInt());
            if (parts.at(4) != QLatin1String("-"))
                e.intent.tags = parts.at(4).split(QLatin1Char(','));
            index.insert(id, j.entries.size());
            j.entries.push_back(e);
        } else if (index.contains(id)) {
            JournalEntry &e = j.entries[index.value(id)];
            if (kind == QLatin1String("C"))
                e.state = JournalEntry::Committed;
            else if (kind == QLatin1String("R"))
                e.state = JournalEntry::Refused;
        }
        if (kind == QLatin1String("E"))
            j.failures.append({id, QString::fromUtf8(lines.at(n))});
    }
    return j;
}

} // namespace zv::crash
