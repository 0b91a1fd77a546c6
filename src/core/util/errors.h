#pragma once
#include <QString>
#include <stdexcept>

namespace zv
{

// A failed statement or connection. text() is what the window shows: a
// sentence a cashier can act on (disk full, read-only file, busy, ...) where
// the cause is known, else the driver's own text; detail() keeps the driver's
// text beside such a sentence.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &text, const QString &detail = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_detail(detail)
    {
    }
    QString text() const { return m_text; }
    QString detail() const { return m_detail; }

private:
    QString m_text;
    QString m_detail;
};

// A business rule refused the operation; the text is the message shown to the
// user, detail() (often empty) the system's own words about the cause.
class UserError : public std::runtime_error
{
public:
    explicit UserError(const QString &text, const QString &detail = {})
        : std::runtime_error(text.toStdString()), m_text(text), m_detail(detail)
    {
    }
    QString text() const { return m_text; }
    QString detail() const { return m_detail; }

private:
    QString m_text;
    QString m_detail;
};

} // namespace zv
