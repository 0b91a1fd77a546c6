#pragma once
#include "core/util/refusal.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>

namespace zv
{

// Labels of the six spare member fields zdy1..zdy6 (table zdsz). Rows come
// with the database; nothing here adds or deletes one.

// new_name by zd ("zdy1" -> label in use).
QHash<QString, QString> CustomFieldLabels(const QSqlDatabase &db);
// Sets the label in use of one row (by id) to the trimmed name; an empty
// name is refused and changes nothing.
std::optional<Refusal<>> RenameCustomField(const QSqlDatabase &db, qint64 id, const QString &newName);
// Every label back to its default (new_name = old_name).
void RestoreCustomFieldDefaults(const QSqlDatabase &db);

} // namespace zv
