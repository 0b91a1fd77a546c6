#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>

namespace zv
{

class TDM;
struct BaseSet;

// Called after every step of a copy with the share of the whole operation
// done (0..100). A window repaints its progress bar here; an exception thrown
// from it stops the operation, which then leaves everything as it was.
using CopyProgress = std::function<void(int percent)>;

// Pages copied per step of the online backup. At the usual 4 KiB page size a
// step is 4 MiB, a few tens of milliseconds, so the window repaints often.
constexpr int BackupPagesPerStep = 1024;

// folder + "Mem" + yyMMdd_HHmm + ".bak"; folder gets a trailing '/' when it has none.
QString BackupFileName(const QString &folder, const QDateTime &moment);
// A chosen folder ends with '/' (the root "/" already does).
QString WithTrailingSeparator(const QString &folder);
// The backup/ folder under the data folder, ending with '/'.
QString DefaultBackupFolder(const QString &dataFolder);
// What the backup window proposes: BackPath, or the default folder while
// BackPath still holds the placeholder (or nothing).
QString ProposedBackupFolder(const BaseSet &set, const QString &dataFolder);
// Where the automatic backup writes: BackPath when that folder exists, else the default folder.
QString AutomaticBackupFolder(const BaseSet &set, const QString &dataFolder);

// True while a transaction is open on the connection; a backup then waits,
// since it must never copy a half-done business operation.
bool TransactionOpen(const QSqlDatabase &db);

// Copies the main file of the open connection into target with SQLite's
// online backup, stepping pagesPerStep pages at a time. The copy is written
// under a temporary name beside target, made self-contained (no -wal file)
// and only then renamed over target, so an existing file of that name is
// replaced only by a complete copy. The new file is readable by its owner only.
void CopyLiveDatabase(const QSqlDatabase &db, const QString &target, const CopyProgress &progress = {},
                      int pagesPerStep = BackupPagesPerStep);

struct ManualBackupRequest {
    QString folder; // the backup window's folder box, trimmed
    bool automatic = false;
    int hours = 1;
    QString czy; // the operator the log row names
};

// The manual backup: stores the folder and the automatic-backup settings,
// copies the main file into folder as BackupFileName(now) with LastBackDate
// already set in the copy, and only after the copy succeeded stores the same
// LastBackDate and the log row "备份数据到：" + file name in one transaction.
// Returns the file name; throws when anything fails, leaving neither the time
// nor a file behind.
QString MakeManualBackup(const QSqlDatabase &db, const ManualBackupRequest &request, const CopyProgress &progress = {},
                         int pagesPerStep = BackupPagesPerStep);

struct AutomaticBackupResult {
    enum Outcome { Off, Postponed, Written };
    Outcome outcome = Off;
    QString file; // set when Written
};

// The timer's backup: nothing when zdbf is off or zdbf_hours is not above 0;
// postponed while a transaction is open; otherwise copies the main file into
// AutomaticBackupFolder. No settings and no log row are written. Throws when the copy fails.
AutomaticBackupResult RunAutomaticBackup(const QSqlDatabase &db, const QString &dataFolder,
                                         const CopyProgress &progress = {});

// The same on a connection of its own to mainFile, for a thread beside the
// window's: the copy is of one moment, while the program's connection may
// write on. The caller postpones it while its own connection holds a
// transaction (TransactionOpen).
AutomaticBackupResult RunAutomaticBackupOf(const QString &mainFile, const QString &dataFolder,
                                           const CopyProgress &progress = {});

// Refuses (UserError with the reason) a file that is not a sound database of
// this program: it must open, pass SQLite's integrity check, carry a schema
// version this program reads, and have every table and column of the schema.
// The file is opened read-only and never changed.
void CheckRestoreCandidate(const QString &file);

struct RestoreResult {
    QString keptFile;        // the replaced main file, kept beside it
    bool reconnected = true; // false when the connection could not be reopened afterwards
};

// Replaces the main file's contents by the chosen backup file. The chosen
// file is copied to a staging file and checked there (CheckRestoreCandidate's
// rules; an older schema is brought up to date), and LastRestoreDate
// ("yyyy-MM-dd  HH:mm:ss") and the log row "恢复数据，从：" + chosen file are
// written into the staging copy. The live main file is then kept as
// zvmember_replaced_yyyyMMdd_HHmmss.bak beside it, the connection is closed,
// and the staging copy is written into the main file with the online backup
// in one write transaction. Any failure leaves the main file as it was, removes
// what the restore created, reopens the connection and throws. The chosen file
// is only read.
// czy is the operator the log row names.
RestoreResult RestoreDatabase(TDM &dm, const QString &chosen, const QString &czy, const CopyProgress &progress = {},
                              int pagesPerStep = BackupPagesPerStep);

// Removes what a backup or restore cut short (killed, power lost) left behind
// in folder: the unfinished copy "<name>.bak.XXXXXX.part" and the restore's
// staging file "zvmember_restore_XXXXXX.tmp", with their side files. Complete
// backups and kept files are never touched, nor a copy this process is
// writing at the moment. Returns the number of files removed.
int RemoveUnfinishedCopies(const QString &folder);
// The same for every folder the program writes copies into: the data folder,
// the default backup folder and the chosen one (BackPath). At start-up.
int RemoveUnfinishedCopies(const TDM &dm);

} // namespace zv
