#pragma once
#include <QSqlDatabase>
#include <functional>

class QWidget;

namespace zv::reports
{

// Runs a read of the statistics and rankings beside the window, as
// RunBesideWindow does, but on one read-only connection to the program's file
// that stays open between reads on a thread of its own: a year's figures read
// again find their pages in that connection's cache instead of reading them
// from the file once more, and nothing pays for opening the file and reading
// its schema each time. The connection is opened again when the file at the
// program's path is another one (a restored backup), and closed after a while
// without reads. Where the program's connection holds something uncommitted,
// the work runs in place on it, which sees it. What the work throws is thrown here.
void RunReadBesideWindow(QWidget *owner, const std::function<void(const QSqlDatabase &db)> &work);

// How long the kept connection stays open without reads (tests shorten it).
int keptReaderIdleMs();
void setKeptReaderIdleMs(int ms);

// Whether the kept connection is open now, and how often one has been opened.
bool keptReaderOpen();
int keptReaderOpenings();

} // namespace zv::reports
