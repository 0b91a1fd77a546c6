/*
 * Runs prepared SQL on a SQLite connection and turns failures to open, prepare or step into a
 * SqliteError with SQLite's message. SqliteFile owns the connection; a Statement owns its compiled
 * statement but only borrows the connection, for error texts. Writers bind, then call run, which
 * leaves the statement ready again; readers loop on step, take columns while it returns true, and
 * end with reset.
 */
#include "sqlitewriter.h"

#include <utility>

namespace zv::bench
{
namespace
{

[[noreturn]] void fail(sqlite3 *db, std::string_view what)
{
    throw SqliteError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

} // namespace

// The length is passed, so the view need not end in a NUL. A failed prepare leaves m_stmt null, so
// nothing leaks although the destructor does not run after the throw.
Statement::Statement(sqlite3 *db, std::string_view sql) : m_db(db)
{
    if (sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) !=
        SQLITE_OK)
        fail(db, std::string("prepare ") + std::string(sql));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_db(std::exchange(other.m_db, nullptr)), m_stmt(std::exchange(other.m_stmt, nullptr))
{
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Without this test a self-move would finalize the statement and keep the dead pointer.
    if (this != &other) {
        sqlite3_finalize(m_stmt);
        m_db = std::exchange(other.m_db, nullptr);
        m_stmt = std::exchange(other.m_stmt, nullptr);
    }
    return *this;
}

void Statement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_stmt, index, value);
}

void Statement::bind(int index, std::string_view text)
{
    // Copied: a benchmark may bind a temporary and step the statement later.
    sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void Statement::bind(int index, Null)
{
    sqlite3_bind_null(m_stmt, index);
}

void Statement::bind(int index, const std::optional<std::int64_t> &value)
{
    if (value)
        bind(index, *value);
    else
        bind(index, Null{});
}

// Rows are stepped over and dropped. Unlike reset, this keeps the bound values.
void Statement::run()
{
    int rc;
    while ((rc = sqlite3_step(m_stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        // The statement is reset before the throw, so a caller that catches the error can run it
        // again.
        const std::string sql = sqlite3_sql(m_stmt) ? sqlite3_sql(m_stmt) : "";
        sqlite3_reset(m_stmt);
        fail(m_db, "step " + sql);
    }
    sqlite3_reset(m_stmt);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(m_db, "step");
    return false;
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

std::int64_t Statement::readRows()
{
    std::int64_t rows = 0;
    while (step()) {
        const int n = sqlite3_column_count(m_stmt);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(m_stmt, c)) {
            case SQLITE_INTEGER:
                (void)sqlite3_column_int64(m_stmt, c);
                break;
            case SQLITE_FLOAT:
                (void)sqlite3_column_double(m_stmt, c);
                break;
            case SQLITE_NULL:
                break;
            default:
                (void)columnText(c);
            }
        }
        ++rows;
    }
    reset();
    return rows;
}

std::string Statement::columnText(int column) const
{
    // The text is fetched before its byte count, which then refers to the UTF-8 form. The count
    // preserves embedded NULs; a NULL column gives an empty string.
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

SqliteFile::SqliteFile(const std::string &path, int flags)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
        // A failed open usually still yields a handle: its message is copied before the handle is
        // closed.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw SqliteError("open " + path + ": " + message);
    }
}

SqliteFile::~SqliteFile()
{
    close();
}

void SqliteFile::close()
{
    if (m_db) {
        // Statements not yet finalized keep the connection alive until the last of them goes.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteFile::exec(std::string_view sql)
{
    // sqlite3_exec needs NUL-terminated text, which a view does not promise.
    const std::string text(sql);
    char *error = nullptr;
    if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw SqliteError(text + ": " + message);
    }
}

std::int64_t SqliteFile::scalar(std::string_view sql)
{
    Statement s(m_db, sql);
    const std::int64_t value = s.step() ? s.columnInt(0) : 0;
    s.reset();
    return value;
}

} // namespace zv::bench
