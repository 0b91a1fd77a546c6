#include "util/sql.h"

#include <QSqlError>

namespace zv
{
QString driverErrorText(const QSqlError &e)
{
    const QString text = e.text();
    return text.trimmed().isEmpty() ? QStringLiteral("数据库操作失败") : text;
}

QSqlQuery prepareQuery(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        throw DbError(driverErrorText(q.lastError()));
    return q;
}

void execQuery(QSqlQuery &q)
{
    if (!q.exec())
        throw DbError(driverErrorText(q.lastError()));
}

QSqlQuery runQuery(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = prepareQuery(db, sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    execQuery(q);
    return q;
}

QVariant scalar(const QSqlDatabase &db, const QString &sql, std::initializer_list<QVariant> values)
{
    QSqlQuery q = runQuery(db, sql, values);
    if (q.next())
        return q.value(0);
    return {};
}

void execSql(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw DbError(driverErrorText(q.lastError()));
}

QString likeEscape(const QString &typed)
{
    QString out;
    out.reserve(typed.size());
    for (QChar c : typed) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db))
{
    // Every transaction ends with its object, so one still open here belongs to
    // a caller further up: refuse rather than roll back that caller's work.
    if (!m_db.transaction())
        throw DbError(driverErrorText(m_db.lastError()));
    m_active = true;
}

Transaction::~Transaction()
{
    if (m_active)
        m_db.rollback();
}

void Transaction::commit()
{
    if (!m_active)
        return;
    if (!m_db.commit()) {
        const QString text = driverErrorText(m_db.lastError());
        m_db.rollback();
        m_active = false;
        throw DbError(text);
    }
    m_active = false;
}

} // namespace zv
