#include "core/util/numbers.h"

#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/settings.h"
#include "core/util/sql.h"

#include <QSqlError>
#include <QSysInfo>

#include <algorithm>
#include <array>
#include <limits>

namespace zv
{
namespace
{

constexpr int kPrefixLength = 10; // two letters and yyyyMMdd
constexpr int kNumberLength = 14;
constexpr int kLastSerial = 9999;

constexpr std::array kDocumentSeries{series::Receipt, series::Return, series::Payment, series::Refund, series::Bill};

struct PaddedSeries {
    const char *table;
    const char *column;
    const char *lengthField;
};
constexpr std::array kPaddedSeries{PaddedSeries{"hyxx", "hykh", "hyid_length"},
                                   PaddedSeries{"kcxx", "bh", "spid_length"}};

bool same(const QString &a, const char *b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Table and column go into the statement text, so they must be one of the
// fixed pairs; the canonical spelling is used from here on.
const DocumentSeries &documentSeries(const QString &table, const QString &column)
{
    for (const DocumentSeries &s : kDocumentSeries)
        if (same(table, s.table) && same(column, s.column))
            return s;
    throw DbError(QStringLiteral("不支持的单据编号字段：%1.%2").arg(table, column));
}

bool isAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The serial of a well-formed number, or 0 when the text is not one.
int serialOf(const QString &number)
{
    if (number.size() != kNumberLength || !isAsciiDigits(QStringView(number).mid(kPrefixLength)))
        return 0;
    return QStringView(number).mid(kPrefixLength).toInt();
}

QString composeNumber(const QString &stem, int serial)
{
    return stem + QStringLiteral("%1").arg(serial, 4, 10, QLatin1Char('0'));
}

bool isTaken(const QSqlDatabase &db, const DocumentSeries &s, const QString &number)
{
    const QString sql =
        QStringLiteral("select count(*) from %1 where %2=?").arg(QLatin1String(s.table), QLatin1String(s.column));
    // Checked at every save of a document: kept prepared on the connection.
    QSqlQuery &q = runKept(db, sql, {number});
    const bool taken = q.next() && q.value(0).toLongLong() > 0;
    q.finish();
    return taken;
}

[[noreturn]] void throwSerialsUsedUp(const QString &stem)
{
    const QDate day = QDate::fromString(stem.mid(2, 8), QStringLiteral("yyyyMMdd"));
    const QString dayText = day.isValid() ? dateText(day) : stem.mid(2, 8);
    throw UserError(QStringLiteral("单据编号已用完：%1这一天的%2单据已编到9999号，无法再生成新的单据编号。")
                        .arg(dayText, stem.left(2)));
}

// The first serial from `serial` on whose number is not stored yet. A fifth
// digit would run into nothing but a wrong number, so 9999 is the end.
QString firstFreeFrom(const QSqlDatabase &db, const DocumentSeries &s, const QString &stem, int serial)
{
    for (; serial <= kLastSerial; ++serial) {
        const QString number = composeNumber(stem, serial);
        if (!isTaken(db, s, number))
            return number;
    }
    throwSerialsUsedUp(stem);
}

bool isPrefix(const QString &prefix)
{
    if (prefix.size() != 2)
        return false;
    for (QChar c : prefix)
        if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
            return false;
    return true;
}

} // namespace

QString NextDocumentNumber(const QSqlDatabase &db, const QString &prefix, const QString &table, const QString &column,
                           const QDate &date)
{
    const DocumentSeries &s = documentSeries(table, column);
    if (!isPrefix(prefix))
        throw DbError(QStringLiteral("单据编号前缀不正确：%1").arg(prefix));
    if (!date.isValid())
        throw UserError(QStringLiteral("单据日期不正确。"));
    const QString stem = prefix + date.toString(QStringLiteral("yyyyMMdd"));

    // The range on the number column lets its index find the day's documents;
    // the newest of them by id decides, not the highest serial.
    const QString sql = QStringLiteral("select %2 from %1 where %2>=? and %2<? and substr(%2,1,10)=? order by id desc")
                            .arg(QLatin1String(s.table), QLatin1String(s.column));
    QSqlQuery q = runQuery(db, sql, {stem, stem + QLatin1Char(':'), stem});
    int newest = 0;
    while (q.next()) {
        newest = serialOf(q.value(0).toString());
        if (newest > 0)
            break;
    }
    q.finish();
    if (newest >= kLastSerial)
        throwSerialsUsedUp(stem);
    return firstFreeFrom(db, s, stem, newest + 1);
}

QString NextDocumentNumber(const QSqlDatabase &db, const DocumentSeries &s, const QDate &date)
{
    return NextDocumentNumber(db, QString::fromLatin1(s.prefix), QString::fromLatin1(s.table),
                              QString::fromLatin1(s.column), date);
}

QString NextDocumentNumber(const QSqlDatabase &db, const DocumentSeries &s)
{
    return NextDocumentNumber(db, s, Clock::today());
}

QString RecheckDocumentNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                              const QString &number)
{
    const DocumentSeries &s = documentSeries(table, column);
    if (!isTaken(db, s, number))
        return number;
    const int serial = serialOf(number);
    if (serial <= 0)
        throw UserError(QStringLiteral("单据编号%1已被使用，无法保存。").arg(number));
    if (serial >= kLastSerial)
        throwSerialsUsedUp(number.left(kPrefixLength));
    // Several workstations may have saved meanwhile: move on until free, not just once.
    return firstFreeFrom(db, s, number.left(kPrefixLength), serial + 1);
}

QString RecheckDocumentNumber(const QSqlDatabase &db, const DocumentSeries &s, const QString &number)
{
    return RecheckDocumentNumber(db, QString::fromLatin1(s.table), QString::fromLatin1(s.column), number);
}

void InsertDocumentRow(QSqlQuery &insert, const QString &number)
{
    if (insert.exec())
        return;
    const QSqlError e = insert.lastError();
    // SQLite reports the index refusal as a constraint failure (extended code 2067, or 1555 for a key).
    const QString code = e.nativeErrorCode();
    if (code == QLatin1String("2067") || code == QLatin1String("1555") ||
        e.databaseText().contains(QLatin1String("UNIQUE constraint failed"), Qt::CaseInsensitive))
        throw UserError(QStringLiteral("单据编号%1已被其他单据占用，本次保存已全部撤销，请重新保存。").arg(number));
    throw databaseError(insert);
}

std::optional<QString> PaddedSuccessor(const std::optional<QString> &lastValue, int length)
{
    // The settings window keeps the length within 1..10; a row edited by hand does not count.
    length = std::clamp(length, 1, 10);
    qint64 next = 1;
    if (lastValue) {
        const QString text = lastValue->trimmed();
        if (!isAsciiDigits(text))
            return std::nullopt;
        qsizetype zeros = 0;
        while (zeros + 1 < text.size() && text.at(zeros) == QLatin1Char('0'))
            ++zeros;
        const QStringView digits = QStringView(text).mid(zeros);
        if (digits.size() > 10)
            return std::nullopt;
        const qint64 value = digits.toLongLong();
        if (value > std::numeric_limits<qint32>::max())
            return std::nullopt;
        // 2147483647 goes on to 2147483648 rather than wrapping to a negative number.
        next = value + 1;
    }
    const QString t = QString::number(next);
    return t.size() < length ? t.rightJustified(length, QLatin1Char('0')) : t;
}

std::optional<QString> NextPaddedNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                                        const QString &lengthField)
{
    const PaddedSeries *found = nullptr;
    for (const PaddedSeries &p : kPaddedSeries)
        if (same(table, p.table) && same(column, p.column) && same(lengthField, p.lengthField))
            found = &p;
    if (!found)
        throw DbError(QStringLiteral("不支持的编号字段：%1.%2").arg(table, column));

    const BaseSet settings = ReadBaseSet(db);
    const int length = same(lengthField, "hyid_length") ? settings.hyid_length : settings.spid_length;

    QSqlQuery q = runQuery(db, QStringLiteral("select %2 from %1 order by id desc limit 1")
                                   .arg(QLatin1String(found->table), QLatin1String(found->column)));
    std::optional<QString> last;
    if (q.next()) {
        if (q.value(0).isNull())
            return std::nullopt;
        last = q.value(0).toString();
    }
    return PaddedSuccessor(last, length);
}

std::optional<QString> NextMemberCardNumber(const QSqlDatabase &db)
{
    return NextPaddedNumber(db, QStringLiteral("hyxx"), QStringLiteral("hykh"), QStringLiteral("hyid_length"));
}

std::optional<QString> NextGoodsNumber(const QSqlDatabase &db)
{
    return NextPaddedNumber(db, QStringLiteral("kcxx"), QStringLiteral("bh"), QStringLiteral("spid_length"));
}

QString ComputerNameFrom(const QString &hostName, const QByteArray &machineId)
{
    constexpr int kMaxBytes = 15;
    QString name;
    int bytes = 0;
    const QString host = hostName.trimmed();
    for (qsizetype i = 0; i < host.size();) {
        // One code point at a time, so a surrogate pair or a multi-byte character is never split.
        const qsizetype n = host.at(i).isHighSurrogate() && i + 1 < host.size() ? 2 : 1;
        const QString character = host.mid(i, n);
        const int len = static_cast<int>(character.toUtf8().size());
        if (bytes + len > kMaxBytes)
            break;
        name += character;
        bytes += len;
        i += n;
    }
    if (!name.isEmpty())
        return name;
    const QString id = QString::fromLatin1(machineId.trimmed()).left(kMaxBytes);
    return id.isEmpty() ? QStringLiteral("localhost") : id;
}

QString LoadComputerName()
{
    return ComputerNameFrom(QSysInfo::machineHostName(), QSysInfo::machineUniqueId());
}

QString PendingKey(const QString &number, const QString &computerName)
{
    return number + computerName;
}

} // namespace zv
