#pragma once
#include <QSqlDatabase>
#include <functional>

class QWidget;

namespace zv::reports
{

// Runs a read of the statistics and rankings beside the window, as
// RunBesideWindow does, but on one connection to the program's file that stays
// open between reads on a thread of its own and whose statements only read: a
// year's figures read again find their pages in that connection's cache, and
// nothing pays for opening the file and reading its schema each time. A file
// restored into the program's own is seen as the program's connection sees it;
// another file at the program's path is opened anew. The connection is closed
// after a while without reads, and when the program ends. Where the program's
// connection holds something uncommitted, the work runs in place on it, which
// sees it. What the work throws is thrown here.
void RunReadBesideWindow(QWidget *owner, const std::function<void(const QSqlDatabase &db)> &work);

// How long the kept connection stays open without reads (tests shorten it).
int keptReaderIdleMs();
void setKeptReaderIdleMs(int ms);

// Whether the kept connection is open now, and how often one has been opened.
bool keptReaderOpen();
int keptReaderOpenings();

} // namespace zv::reports
