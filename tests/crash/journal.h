#pragma once
#include "registry.h"

#include <QString>
#include <vector>

// The journal the child appends to: "B id name stamps tags" before an
// operation's commit, then "C id" once the commit returned or "R id" when the
// operation refused; "E id text" for an unexpected failure. Each line is
// flushed to disk before the child goes on.
namespace zv::crash
{

class JournalWriter
{
public:
    explicit JournalWriter(const QString &path);
    ~JournalWriter();
    JournalWriter(const JournalWriter &) = delete;
    JournalWriter &operator=(const JournalWriter &) = delete;

    void announce(qint64 id, const QString &name, const Intent &intent);
    void committed(qint64 id);
    void refused(qint64 id);
    void failed(qint64 id, const QString &text);

private:
    void line(const QString &text);
    int m_fd = -1;
};

struct Journal {
    std::vector<JournalEntry> entries;
    QList<QPair<qint64, QString>> failures; // "E" lines
    qint64 lastId = 0;
};
Journal readJournal(const QString &path);

} // namespace zv::crash
