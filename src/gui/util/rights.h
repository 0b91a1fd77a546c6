#pragma once
#include <QString>

namespace zv
{

// Reads the current operator's permission column afresh; when it is not
// granted, shows "对不起，您没有这个权限！" and returns false.
bool OperatorHasRight(const QString &column);
// The same without a message, for boxes whose editability a right decides.
bool OperatorRightSilent(const QString &column);

} // namespace zv
