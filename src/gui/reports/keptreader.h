#pragma once
#include <QSqlDatabase>
#include <exception>
#include <functional>
#include <future>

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

// The same read, handed to the kept connection at once and waited for later,
// so that the window can do its own work (painting the page that will show
// the result) while the read runs. Where the read cannot run beside the
// window it has run in place by the time the constructor returns. wait()
// waits as RunReadBesideWindow does and throws what the work threw; the
// destructor waits for a read not waited for (work reads what its caller owns).
class KeptRead
{
public:
    KeptRead(const std::function<void(const QSqlDatabase &db)> &work);
    ~KeptRead();
    KeptRead(const KeptRead &) = delete;
    KeptRead &operator=(const KeptRead &) = delete;

    // Whether the read has ended (its result or its error is there).
    bool ended() const;
    void wait(QWidget *owner);

private:
    std::function<void(const QSqlDatabase &db)> m_work;
    std::future<void> m_done;
    std::exception_ptr m_inPlace;
    bool m_waited = false;
};

// How long the kept connection stays open without reads (tests shorten it).
int keptReaderIdleMs();
void setKeptReaderIdleMs(int ms);

// Whether the kept connection is open now, and how often one has been opened.
bool keptReaderOpen();
int keptReaderOpenings();

} // namespace zv::reports
