#pragma once
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The two points standards: the amount that earns one point (table jfmoney,
// money, never 0) and the points one count-card use earns (table jfcs, whole
// points, 0 allowed). Each table holds at least one row, at most one marked
// as the default the forms preselect, and no value twice.
namespace zv::points
{

enum class StandardTable {
    AmountPerPoint, // jfmoney: every N yuan earn one point
    PointsPerUse,   // jfcs: every count-card use earns N points
};

struct PointsStandard {
    qint64 id = 0;
    Currency value; // jfmoney as money; jfcs as a whole number
    bool isDefault = false;
};

// The value as the list and its dialog show it: money in its shortest form, or the whole number.
QString StandardText(StandardTable table, Currency value);

enum class StandardField { None, Value };
using StandardRefusal = Refusal<StandardField>;

struct StandardInput {
    QString value; // as typed
    bool isDefault = false;
};

struct StandardSaveResult {
    std::optional<StandardRefusal> refusal;
    qint64 id = 0;
    bool saved() const { return !refusal.has_value(); }
};

std::optional<PointsStandard> LoadStandard(const QSqlDatabase &db, StandardTable table, qint64 id);

// Adds a standard: a value (money above 0, or a whole number), none equal to
// it yet, and the default mark only while no row carries it.
StandardSaveResult AddStandard(const QSqlDatabase &db, StandardTable table, const StandardInput &input);
// Changes the standard with this key: a changed value must be free, and the
// mark may be set only on the default row or while there is no default.
// Unticking the default leaves the table without one.
StandardSaveResult ModifyStandard(const QSqlDatabase &db, StandardTable table, qint64 id, const StandardInput &input);

// "确实要删除金额积分标准“每消费{v}元，积1分”吗？" or "确实要删除积分标准“每消费1次，积{v}分”吗？".
QString StandardDeleteQuestion(StandardTable table, Currency value);
// Deletes the standard after checking, inside the transaction, that it is
// not the table's last row; the default may be deleted. Throws DbError.
std::optional<StandardRefusal> DeleteStandard(const QSqlDatabase &db, StandardTable table, qint64 id);
// The refusal of deleting from a table holding this many rows; nothing when it may go on.
std::optional<StandardRefusal> CheckStandardDeletion(qint64 rowsInTable);

// ---------------------------------------------------------------- points-standard box of the forms

// The words a form's points-standard box offers after the amounts.
inline const QString NoPointsWord = QStringLiteral("不积分");           // recharge, sale, bill editor
inline const QString NoPointsDeductedWord = QStringLiteral("不扣积分"); // member return

// The check run when the cashier leaves a form's points-standard box: an
// empty box, a 0 and a text that is neither a number above 0 nor the form's
// no-points word are refused; nothing when the text passes.
std::optional<StandardRefusal> ValidatePointsStandard(const QString &text, const QString &noPointsWord);

// What a points-standard text means once it passed: no points, or the amount per point.
struct PointsRate {
    bool noPoints = true;
    Currency perPoint;
};
// Nothing when the text would be refused by ValidatePointsStandard.
std::optional<PointsRate> ParsePointsStandard(const QString &text, const QString &noPointsWord);

// Points earned by an amount: amount / perPoint, rounded once to four
// decimals (halves to even); 0 without points. perPoint must not be 0.
Currency PointsForAmount(Currency amount, const PointsRate &rate);

// The items of a form's points-standard box: every amount per point in table
// order (shortest decimal form), then the form's no-points word; and the text
// preselected: the first default, else the first item. Throws DbError.
struct PointsStandardBox {
    QStringList items;
    QString preselected;
};
PointsStandardBox LoadPointsStandardBox(const QSqlDatabase &db, const QString &noPointsWord);

} // namespace zv::points
