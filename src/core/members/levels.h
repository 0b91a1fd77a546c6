#pragma once
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

// Card levels (table hyjb): the discount a member's purchases get and the
// points range that automatic upgrades move members into. Members hold a
// level by its name (hyxx.hykjb), so a rename is carried into their rows.
namespace zv::members
{

// The walk-in customer's level: never changed, never deleted.
inline const QString WalkInLevel = QStringLiteral("无卡客户");

// The box a refusal sends the focus back to.
enum class LevelField { None, Name, Discount, LowerBound, UpperBound };

// A refused save or deletion, as the window shows it.
using LevelRefusal = Refusal<LevelField>;

// The dialog's four boxes as typed; blanks around the texts do not count.
struct LevelInput {
    QString name;
    QString discount;
    QString lowerBound;
    QString upperBound;
};

struct Level {
    qint64 id = 0;
    QString name;
    Currency discount;
    Currency lowerBound;
    Currency upperBound;
};

// Outcome of a save: the refusal, or the key of the row written.
struct LevelSaveResult {
    std::optional<LevelRefusal> refusal;
    qint64 id = 0;
    bool saved() const { return !refusal.has_value(); }
};

// The level with this key; nothing when there is none. Throws DbError.
std::optional<Level> LoadLevel(const QSqlDatabase &db, qint64 id);

// Adds a level after the checks.
LevelSaveResult AddLevel(const QSqlDatabase &db, const LevelInput &input);

// Changes the level with this key after the checks. Members holding the old
// name take the new one in the same transaction as the level row, so a failure
// leaves both as they were. The walk-in level is refused.
LevelSaveResult ModifyLevel(const QSqlDatabase &db, qint64 id, const LevelInput &input);

// Why the level named so may not be changed; nothing when it may.
std::optional<LevelRefusal> CheckLevelModification(const QString &name);

// Why the level may not be deleted: the walk-in level, or a level members
// still hold. Nothing when it may. Throws DbError.
std::optional<LevelRefusal> CheckLevelDeletion(const QSqlDatabase &db, const QString &name);

// Deletes the level with this key after checking again (inside the
// transaction, so a member given the level meanwhile still stops it).
// Returns the refusal, or nothing once deleted. Throws DbError.
std::optional<LevelRefusal> DeleteLevel(const QSqlDatabase &db, qint64 id);

} // namespace zv::members
