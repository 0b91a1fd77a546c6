#include "autobackup.h"

namespace zv {

void AutomaticBackup() {}

} // namespace zv
