/*
 * Builds the statement for a choice of members, runs it and turns the mobile column into the bytes
 * of a text file, which is then saved whole. Statements put the number first and the member's key
 * second; the key serves only to estimate progress. The bytes come by one of two routes: straight
 * from the SQLite handle, or through ReadMobiles and MobileFileBytes when there is no handle. Both
 * routes must give the same bytes, so a change to trimming, separators or line ends belongs in
 * both.
 */
#include "core/members/mobileexport.h"

#include "core/util/currency.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"
#include "core/util/texts.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <memory>
#include <sqlite3.h>

namespace zv::members
{

// A name's position is the number of its MobileFormat value, so the two orders must stay in step.
const QStringList &MobileFormatNames()
{
    static const QStringList names = {QStringLiteral("用；分隔每个手机号码"), QStringLiteral("每个手机号码单独一行")};
    return names;
}

// The numbers " 138 ", "" and "139" give "138;139;" and CR LF with semicolons. With no numbers at
// all, the semicolon form is still one CR LF, while the other form is empty.
QByteArray MobileFileBytes(const QStringList &mobiles, MobileFormat format)
{
    QByteArray out;
    for (const QString &m : mobiles) {
        const QString t = m.trimmed();
        if (t.isEmpty())
            continue;
        out += t.toUtf8();
        out += format == MobileFormat::Semicolons ? QByteArrayLiteral(";") : QByteArrayLiteral("\r\n");
    }
    if (format == MobileFormat::Semicolons)
        out += QByteArrayLiteral("\r\n");
    return out;
}

QString MobileFileName(const QString &chosen)
{
    // "a.TXT" stays as it is; "a.csv" becomes "a.csv.txt".
    if (chosen.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".txt");
}

void WriteMobileFile(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit, which keeps an existing
    // file intact until then.
    QSaveFile file(path);
    auto failed = [&] {
        return UserError(QStringLiteral("文件“%1”无法写入：%2").arg(QFileInfo(path).fileName(), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    if (file.write(bytes) != bytes.size()) {
        // The error is built first because cancelWriting replaces the file's error text with its
        // own.
        const UserError e = failed();
        file.cancelWriting();
        throw e;
    }
    if (!file.commit())
        throw failed();
}

namespace
{
// A selection's statement, and a refused one (with the caption the export window uses).
OrRefusal<criteria::SqlText> selectionStatement(const criteria::SqlText &sql)
{
    return {std::nullopt, sql};
}
OrRefusal<criteria::SqlText> selectionRefused(const QString &text)
{
    return {Refusal<>{text, texts::CaptionRemind}, {}};
}
} // namespace

// today matters only to BirthdayToday; comparison and value are read only for Points.
OrRefusal<criteria::SqlText> MobileStatement(MobileSelection selection, const QDate &today, const QString &comparison,
                                             const QString &value)
{
    switch (selection) {
    case MobileSelection::All:
        return selectionStatement({QStringLiteral("select mobile,id from hyxx order by id"), {}});
    case MobileSelection::BirthdayToday:
        // The last five characters are compared, so the year drops out: "1990-03-07" matches on
        // any 7 March.
        return selectionStatement({QStringLiteral("select mobile,id from hyxx where substr(birthday,-5)=? order by id"),
                                   {today.toString(QStringLiteral("MM-dd"))}});
    case MobileSelection::NoPoints:
        return selectionStatement({QStringLiteral("select mobile,id from hyxx where hyjf<=0 order by id"), {}});
    case MobileSelection::Points: {
        const QStringList &ops = criteria::comparisons();
        // The operator goes into the SQL as text, so it is taken from the list by index rather
        // than from the caller's string.
        const qsizetype op = ops.indexOf(comparison.trimmed());
        if (op < 0)
            return selectionRefused(QStringLiteral("请选择积分筛选条件！"));
        QString v = value.trimmed();
        // Commas count as digit grouping: "1,000" is read as 1000, and a lone "," is refused as an
        // empty box.
        v.remove(QLatin1Char(','));
        if (v.isEmpty())
            return selectionRefused(QStringLiteral("请输入积分数值！"));
        const std::optional<Currency> n = Currency::parse(v);
        if (!n)
            return selectionRefused(texts::NotValid);
        return selectionStatement(
            {QStringLiteral("select mobile,id from hyxx where hyjf") + ops[op] + QStringLiteral("? order by id"),
             {n->toDb()}});
    }
    }
    return selectionStatement({});
}

namespace
{

// Reports the percentage done as the rows' keys approach the highest key.
class KeyProgress
{
public:
    KeyProgress(const QSqlDatabase &db, const std::function<void(int)> &progress) : m_progress(progress)
    {
        if (!m_progress)
            return;
        // An empty table has no highest key; the null becomes 0, and at() then stays silent.
        m_last = scalar(db, QStringLiteral("select max(id) from hyxx")).toLongLong();
        m_progress(0);
    }
    void at(qint64 row, qint64 key)
    {
        // Looks at one row in 1024, so that most rows cost no division or call.
        if (!m_progress || m_last <= 0 || (row & 1023) != 0)
            return;
        // Key 500000 of a highest 2000000 shows 25. The clamp covers negative keys and keys above
        // the highest one read at the start.
        const int percent = static_cast<int>(std::clamp<qint64>(key * 100 / m_last, 0, 100));
        if (percent != m_shown) {
            m_shown = percent;
            m_progress(percent);
        }
    }
    // Needed for short results, which end before at() reaches its first report at row 1024.
    void done()
    {
        if (m_progress)
            m_progress(100);
    }

private:
    // A reference, not a copy: the caller's function must outlive this object.
    const std::function<void(int)> &m_progress;
    qint64 m_last = 0;
    int m_shown = 0;
};

// The same ASCII characters that QString::trimmed removes, so both routes trim alike.
bool isAsciiBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Appends one number as MobileFileBytes does: trimmed, skipped when blank.
void appendNumber(QByteArray &out, const char *text, int size, MobileFormat format)
{
    // Pure ASCII text is trimmed in place, without a QString; a single byte of 0x80 or more sends
    // the whole text through QString.
    bool ascii = true;
    for (int i = 0; i < size && ascii; ++i)
        ascii = static_cast<unsigned char>(text[i]) < 0x80;
    if (!ascii) {
        // Blanks beyond ASCII (an ideographic space) are trimmed as the text is.
        const QByteArray t = QString::fromUtf8(text, size).trimmed().toUtf8();
        if (t.isEmpty())
            return;
        out += t;
    } else {
        int first = 0;
        int last = size;
        while (first < last && isAsciiBlank(text[first]))
            ++first;
        while (last > first && isAsciiBlank(text[last - 1]))
            --last;
        if (first == last)
            return;
        out.append(text + first, last - first);
    }
    if (format == MobileFormat::Semicolons)
        out += ';';
    else
        out += QByteArrayLiteral("\r\n");
}

} // namespace

QStringList ReadMobiles(const QSqlDatabase &db, const criteria::SqlText &statement,
                        const std::function<void(int)> &progress)
{
    KeyProgress report(db, progress);
    QSqlQuery q = prepareQuery(db, statement.sql);
    q.setForwardOnly(true);
    for (const QVariant &v : statement.binds)
        q.addBindValue(v);
    execQuery(q);
    QStringList out;
    // A statement with one column has no key to measure by, so progress hears only 0 and 100.
    const bool keyed = q.record().count() > 1;
    qint64 row = 0;
    while (q.next()) {
        out << q.value(0).toString();
        if (keyed)
            report.at(++row, q.value(1).toLongLong());
    }
    report.done();
    return out;
}

QByteArray MobileFileFromStatement(const QSqlDatabase &db, const criteria::SqlText &statement, MobileFormat format,
                                   const std::function<void(int)> &progress)
{
    sqlite3 *h = sqliteHandleOf(db);
    if (!h)
        return MobileFileBytes(ReadMobiles(db, statement, progress), format);

    // Created only after the fallback has been ruled out, because ReadMobiles makes its own and 0
    // would be reported twice.
    KeyProgress report(db, progress);
    const QByteArray sql = statement.sql.toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(h, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) != SQLITE_OK)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(h)));
    // Finalizes the statement on every way out, the throws below included. A failed prepare leaves
    // st null, with nothing to release.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt *)> owned(st, sqlite3_finalize);
    // SQLite numbers its parameters from 1.
    int index = 1;
    for (const QVariant &v : statement.binds) {
        int rc = SQLITE_OK;
        // Text is bound as text and everything else as a 64-bit integer, so a bind with a fraction
        // would lose it here.
        if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite take its own copy, since the byte array ends with this
            // block.
            rc = sqlite3_bind_text(st, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else {
            rc = sqlite3_bind_int64(st, index, v.toLongLong());
        }
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(h)));
        ++index;
    }
    const bool keyed = sqlite3_column_count(st) > 1;
    QByteArray out;
    qint64 row = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A NULL number comes back as a null pointer with size 0 and is skipped as blank. The size
        // is asked for after the text, so it counts the UTF-8 bytes.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(st, 0));
        appendNumber(out, text ? text : "", sqlite3_column_bytes(st, 0), format);
        if (keyed)
            report.at(++row, sqlite3_column_int64(st, 1));
    }
    // The loop also ends on an error; without this check a partial list would pass for a complete
    // one.
    if (rc != SQLITE_DONE)
        throw DbError(QString::fromUtf8(sqlite3_errmsg(h)));
    if (format == MobileFormat::Semicolons)
        out += QByteArrayLiteral("\r\n");
    report.done();
    return out;
}

} // namespace zv::members
