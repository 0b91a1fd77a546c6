#pragma once
#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// A thin layer over the sqlite3 C API for bulk writing: statements are
// prepared once and every insert binds its values in order and runs at once,
// so texts can be bound without copying.
namespace zv::bench
{

struct Null {
};

class SqliteError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Statement
{
public:
    Statement() = default;
    Statement(sqlite3 *db, std::string_view sql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;

    sqlite3_stmt *handle() const { return m_stmt; }

    void bind(int index, std::int64_t value);
    void bind(int index, int value) { bind(index, static_cast<std::int64_t>(value)); }
    void bind(int index, std::string_view text);
    void bind(int index, const std::string &text) { bind(index, std::string_view(text)); }
    void bind(int index, const char *text) { bind(index, std::string_view(text)); }
    void bind(int index, Null);
    void bind(int index, const std::optional<std::int64_t> &value);

    // Binds the values to the parameters 1, 2, ... and runs the statement once.
    template <class... Values> void insert(const Values &...values)
    {
        if (static_cast<int>(sizeof...(Values)) != sqlite3_bind_parameter_count(m_stmt))
            throw SqliteError("wrong number of values for " + std::string(sqlite3_sql(m_stmt)));
        int index = 1;
        (bind(index++, values), ...);
        run();
    }
    // Steps to the end, then resets the statement for the next use.
    void run();
    // For reading: true while a row is there; reset() ends the reading.
    bool step();
    void reset();
    std::int64_t columnInt(int column) const { return sqlite3_column_int64(m_stmt, column); }
    std::string columnText(int column) const;
    // Reads every row to its end, turning every column into a value as a
    // list does, then resets; returns the rows read.
    std::int64_t readRows();

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

class SqliteFile
{
public:
    explicit SqliteFile(const std::string &path, int flags = SQLITE_OPEN_READWRITE);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    sqlite3 *handle() const { return m_db; }
    void exec(std::string_view sql);
    Statement prepare(std::string_view sql) { return Statement(m_db, sql); }
    // First column of the first row as an integer (0 when there is no row).
    std::int64_t scalar(std::string_view sql);
    void close();

private:
    sqlite3 *m_db = nullptr;
};

} // namespace zv::bench
