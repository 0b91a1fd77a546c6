#pragma once

namespace zv
{

// The compaction command "数据压缩和修复" of the main window, run after its
// permission check (sjwh_sjys): asks, compacts both data files and reports.
// A failure is shown and leaves the files as they were, the connection open.
void CompactDataFiles();

} // namespace zv
