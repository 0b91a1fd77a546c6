#pragma once
#include "core/app/backup.h"
#include "core/util/errors.h"

#include <QString>

struct sqlite3;

// The SQLite calls behind backup, restore and compaction: the online backup
// API and the progress handler are not reachable through Qt SQL.
namespace zv::detail
{

// A failed SQLite call, with its result code.
class SqliteError : public DbError
{
public:
    SqliteError(int code, const QString &text) : DbError(text), m_code(code) {}
    int code() const { return m_code; }

private:
    int m_code;
};

// A plain SQLite connection of our own to one file, closed on leaving.
class RawConnection
{
public:
    RawConnection(const QString &path, int flags);
    ~RawConnection();
    RawConnection(const RawConnection &) = delete;
    RawConnection &operator=(const RawConnection &) = delete;
    sqlite3 *get() const { return m_db; }
    void exec(const char *sql);
    void close();

private:
    sqlite3 *m_db = nullptr;
};

// Copies schema srcSchema of src into the main schema of dst with the online
// backup API, pagesPerStep pages per step, calling progress after each step.
// The copy is one write transaction on dst: stopped early (an error, or an
// exception from progress) it is rolled back and dst is left as it was.
void onlineCopy(sqlite3 *src, const char *srcSchema, sqlite3 *dst, const CopyProgress &progress, int pagesPerStep);

} // namespace zv::detail
