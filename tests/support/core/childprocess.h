#pragma once
#include <QString>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

// Helpers of the storage fault tests: work run in a child process (so that a
// file-size limit or a change of user never reaches the test runner), and
// the points at which a limit cuts a commit's writes.
namespace zv::test
{

// Runs body in a child process and returns what it reported. The child
// ignores SIGXFSZ, so a write past RLIMIT_FSIZE fails with EFBIG as a full
// disk does, and ends with _exit: no destructor closes its connection, as
// when the program is stopped right after the failure. Warnings the child
// logged follow the report ("warning: ..."), so that a failed commit is seen
// to leave no "rollback failed" behind.
QString inChild(const std::function<QString()> &body);

// Limits the size of the files this process writes (in a child only).
bool limitFileSize(qint64 bytes);

// What a piece of work reports: "saved", or "failed: " / "refused: " and the
// text the cashier reads.
QString outcome(const std::function<void()> &work);

// The offsets at which a limit cuts each write of a commit that grows the
// -wal file from 0 to walSize: inside its header, inside each frame's header
// and inside each page (of the first, a middle and the last frame only in a
// sampled run, see repeats.h).
std::vector<qint64> cutPoints(qint64 walSize, int pageSize);

// In a child: root may write any file, so the child gives the folder and its
// files to an ordinary user and becomes that user. Empty when done (or when
// not root), else why not.
QString giveUpRoot(const QString &folderPath);

// Another program holding the write lock of the database file mainFile for
// hold: returns once the lock is taken, with the thread that gives it back.
std::thread holdWriteLock(const QString &mainFile, std::chrono::milliseconds hold);
// The same, holding it until release is set.
std::thread holdWriteLock(const QString &mainFile, std::shared_future<void> release);

} // namespace zv::test
