#pragma once
#include "core/util/criteria.h"

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

// Members' mobile numbers written to a text file, for a texting service.
namespace zv::members
{

enum class MobileFormat {
    Semicolons = 0, // "用；分隔每个手机号码": one line, each number followed by ';' (the last too)
    OnePerLine = 1, // "每个手机号码单独一行"
};

// The items of the format box, in order.
const QStringList &MobileFormatNames();

// The file's bytes: numbers trimmed, empty ones skipped, duplicates kept,
// lines ended by CR LF.
QByteArray MobileFileBytes(const QStringList &mobiles, MobileFormat format);

// The name chosen in the save dialog with ".txt" added when it does not end so already.
QString MobileFileName(const QString &chosen);

// Writes the file whole, replacing one there was; a file that cannot be
// written throws UserError with the reason, and one already there is left as it was.
void WriteMobileFile(const QString &path, const QByteArray &bytes);

// Which members the member list's export takes.
enum class MobileSelection {
    All,           // "导出所有会员手机号码"
    BirthdayToday, // "导出今天生日的会员手机号码": the stored birthday ends in today's "MM-dd"
    NoPoints,      // "导出没有积分的会员手机号码": points 0 or less
    Points,        // "导出指定积分的会员手机号码": points compared with a number
};

// The statement of a selection, values bound, in key order: the column
// mobile, then the member's key. Points needs a
// comparison ("=", ">", "<", ">=", "<="; otherwise refused with
// "请选择积分筛选条件！") and a number (fractions count; an empty box is refused
// with "请输入积分数值！", any other text that is no number with the invalid-data
// text), each refusal with the caption 提醒.
OrRefusal<criteria::SqlText> MobileStatement(MobileSelection selection, const QDate &today,
                                             const QString &comparison = {}, const QString &value = {});

// The first column (mobile) of a statement's rows, in their order. progress,
// when given, is told the percentage done now and then (by the member key in
// the second column, the rows coming in key order). Throws DbError.
QStringList ReadMobiles(const QSqlDatabase &db, const criteria::SqlText &statement,
                        const std::function<void(int)> &progress = {});

// The file's bytes for a statement's rows, as MobileFileBytes(ReadMobiles())
// gives them, read straight from the connection without a text per row, so
// that a million members take no longer than the database needs to read
// them. Throws DbError.
QByteArray MobileFileFromStatement(const QSqlDatabase &db, const criteria::SqlText &statement, MobileFormat format,
                                   const std::function<void(int)> &progress = {});

} // namespace zv::members
