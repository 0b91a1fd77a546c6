#include "gui/util/share.h"

namespace zv
{

TDM *DM = nullptr;

namespace share
{
QString CurrentOperator;
} // namespace share

} // namespace zv
