#pragma once
#include <QString>

class QComboBox;
class QSqlDatabase;
class QWidget;

namespace zv::points
{

// A form's points-standard box: the amounts per point and the form's
// no-points word, the default preselected; digits and "." from the keyboard;
// Enter moves to enterTarget; leaving it runs ValidatePointsStandard, whose
// refusal is shown and keeps the focus in the box (the click that left it
// does not act). Throws DbError when the standards cannot be read.
void AttachPointsStandardBox(QComboBox *box, const QSqlDatabase &db, const QString &noPointsWord, QWidget *enterTarget);
// Runs the box's check now (a save that starts in the box); true when the text passes.
bool CheckPointsStandardBox(QComboBox *box);

} // namespace zv::points
