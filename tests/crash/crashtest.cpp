// Kills a child process that runs the shop's operations at random moments
// and checks after every kill that the database files are sound, that every
// committed operation is there whole and the interrupted one wholly or not at
// all, and that the ledgers agree with their histories.
//
//   zv_crash_test [--kills N] [--copies N] [--seed S] [--keep] [--self-check]
//
// --kills: kills of the random run (else ZV_CRASH_KILLS, else 300; 0 skips it);
// --copies: kills inside the commit of each kind of line copy (receipt,
// return, gift, and the counter's sale; else ZV_CRASH_COPIES, else none); --self-check: the checks
// are first run against faults written by hand. The exit status is 0 only
// when no check found a violation.

#include "journal.h"
#include "registry.h"

#include "core/app/backup.h"
#include "core/counter/consumption.h"
#include "core/counter/saleline.h"
#include "core/goods/scratchpick.h"
#include "core/members/memberrecord.h"
#include "core/points/redemption.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/sqlitehandle.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zv;
using namespace zv::crash;

namespace
{

// One workstation name serves the seeding, both kinds of child and the reopened program. Lines
// that a killed child left under this name are therefore found and cleared by the next child that
// works as the same workstation.
const QString Computer = QStringLiteral("CRASHPC");

// Each shop folder has one journal, and operation numbers carry on through it from process to
// process: the parent reads the last id after a kill and hands the next child that id plus one.
QString journalPath(const QString &folder)
{
    return folder + QStringLiteral("/journal.txt");
}

void say(const QString &text)
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// ---- the child ----------------------------------------------------------------

// Writes a short message to the parent on the pipe that is the child's stdout.
void tell(const char *text)
{
    // The text goes straight to the descriptor, past the stdio buffer, so the parent can read it
    // at once and a kill cannot take buffered messages with it. The result is dropped because the
    // messages only help to time the kills.
    const ssize_t n = ::write(STDOUT_FILENO, text, strlen(text));
    (void)n;
}

// Runs one announced operation (the given one, else one at random) and journals its outcome.
bool runOne(OpContext &ctx, JournalWriter &journal, const Operation *only = nullptr)
{
    QString name;
    int total = 0;
    // The weights are relative, so their sum is the range of the draw. With weights 3 and 5 the
    // sum is 8; a draw of 4 passes the first operation, is reduced to 1 and picks the second.
    for (const Operation &op : operations())
        total += op.weight;
    // An operation may find nothing to work on and end without an announcement. Such a try leaves
    // no trace in the journal and keeps the same id, so another one can be drawn. Only when 200
    // tries in a row announce nothing does the method give up with false.
    for (int attempt = 0; attempt < 200; ++attempt) {
        int r = ctx.below(total);
        const Operation *chosen = only;
        for (const Operation &op : operations()) {
            if (chosen)
                break;
            if (r < op.weight) {
                chosen = &op;
                break;
            }
            r -= op.weight;
        }
        name = QString::fromLatin1(chosen->name);
        // The clock is fixed to the moment that belongs to this id before the operation runs.
        // Further tries under the same id get the same moment, and the next journaled operation
        // gets that of its own id.
        Clock::setFixed(momentOf(ctx.id));
        bool announced = false;
        // The operation calls this from inside its run, which puts the intent into the journal
        // before the outcome is known. The callback holds references to locals of this pass, so it
        // has to be set anew before each run.
        ctx.announce = [&](const Intent &intent) {
            journal.announce(ctx.id, name, intent);
            announced = true;
        };
        Outcome o = Outcome::Skipped;
        // Only a refusal meant for the user is an ordinary outcome here. Other exceptions pass
        // through to the child's main loop, which journals them as a failure and ends the process.
        try {
            o = chosen->run(ctx);
        } catch (const UserError &) {
            o = Outcome::Refused;
        }
        // Refused before it announced anything (a number or record gone meanwhile): try another.
        if (!announced)
            continue;
        // A kill after the database commit but before this entry leaves the operation in flight in
        // the journal although its rows are there. That is why the checks have to accept an
        // in-flight operation either whole or absent.
        if (o == Outcome::Committed)
            journal.committed(ctx.id);
        else
            journal.refused(ctx.id);
        // The id moves on only after the outcome has been journaled, so one id never covers two
        // announced operations.
        ++ctx.id;
        return true;
    }
    return false;
}

int childMain(const QStringList &args)
{
    // child <folder> <seed> <firstId>
    const QString folder = args.value(2);
    QRandomGenerator rng(args.value(3).toUInt());
    JournalWriter journal(journalPath(folder));
    // The id lives outside the try block so that the handler can still name the operation that was
    // running when the exception came.
    qint64 id = args.value(4).toLongLong();
    try {
        TDM dm(folder);
        tell("ready\n");
        OpContext ctx{dm.ADOC1(), folder, &rng, id, texts::Administrator, Computer, {}};
        // The loop has no normal end: the child works until it is killed, or returns 3 after an
        // exception. The parent therefore counts a child that ended by itself as a violation.
        for (;;) {
            id = ctx.id;
            if (!runOne(ctx, journal))
                tell("idle\n");
        }
    } catch (const std::exception &e) {
        journal.failed(id, QString::fromUtf8(e.what()));
        return 3;
    }
}

// The commit hook is a plain C callback, so the timer is shared through this variable: the hook
// starts it, and the copy loop reads it once the save or copy has returned.
QElapsedTimer commitTimer;

// Tells the parent the moment a line copy starts to commit.
int commitStarts(void *)
{
    commitTimer.start();
    tell("C\n");
    // Zero lets SQLite go on with the commit; any other value would turn it into a rollback.
    return 0;
}

// copies <folder> <seed> <firstId> <kind>: picks lines and copies them, over
// and over, telling the parent when each copy begins to commit and when it returned.
int copiesChildMain(const QStringList &args)
{
    const QString folder = args.value(2);
    QRandomGenerator rng(args.value(3).toUInt());
    JournalWriter journal(journalPath(folder));
    qint64 id = args.value(4).toLongLong();
    const QString kind = args.value(5);
    try {
        TDM dm(folder);
        const QSqlDatabase db = dm.ADOC1();
        // The commit hook belongs to the SQLite C interface, so the raw handle under the Qt
        // connection is needed. Without it no kill could be timed to a commit, and the child fails
        // before it reports ready.
        sqlite3 *handle = sqliteHandleOf(db);
        if (!handle)
            throw std::runtime_error("no SQLite handle");
        tell("ready\n");
        for (;; ++id) {
            Clock::setFixed(momentOf(id));
            Intent intent;
            // A child killed earlier may have left picked lines behind. They go first, or the next
            // copy would take them along and write lines that its own announcement does not name.
            goods::ClearPickedLines(db);
            if (kind == QLatin1String("sale")) {
                // As the counter's form opens: the lines this workstation left are gone.
                counter::ClearWorkstationLines(db, Computer);
                const QString xfid = NextDocumentNumber(db, series::Bill, Clock::today());
                const QString key = PendingKey(xfid, Computer);
                // Each round picks one to three lines, so the checks can also meet a copy of
                // several lines of which only a part arrived.
                for (int n = 0, lines = 1 + int(rng.bounded(3)); n < lines; ++n) {
                    const counter::AddLineResult r = counter::AddPickedLine(
                        db, key, QStringLiteral("G1"), 1, Currency::fromInt(1), counter::NoPointsWord);
                    if (!r.added())
                        throw std::runtime_error("sale line not added");
                    // The tag joins the operation id and the line's position: operation 7 with two
                    // lines gets T7_0 and T7_1. It is stored in the line and listed in the intent,
                    // which ties every row to the operation that wrote it.
                    const QString tag = QStringLiteral("T%1_%2").arg(id).arg(n);
                    runQuery(db, QStringLiteral("update tempxfsp set mxbz=? where id=?"), {tag, r.id});
                    intent.tags << tag;
                }
                counter::ConsumptionSale sale;
                sale.xfid = xfid;
                sale.hykh = QStringLiteral("K1");
                sale.standard = counter::NoPointsWord;
                // The amount paid is read back from the figures of the lines just added, so it
                // matches what is due whether the sale has one, two or three lines.
                sale.paid = counter::ReadSaleFigures(db, key, sale.hykh).due.toShortest();
                sale.discount = Currency::fromInt(1);
                journal.announce(id, kind + QStringLiteral(".save"), intent);
                // The hook is set only now because adding and tagging the lines are writes of
                // their own. Their commits would send the parent a "C" too early, and the kill
                // would miss the commit of the sale. The announcement comes before it, so the
                // journal names the lines before they can be committed.
                sqlite3_commit_hook(handle, commitStarts, nullptr);
                counter::SaveConsumption(db, sale, texts::Administrator, Computer);
                // Nanoseconds become microseconds here, the unit in which the parent picks its
                // delay. The message goes out before the journal entry, so a kill between the two
                // finds a copy that returned but still counts as in flight.
                tell(qPrintable(QStringLiteral("D %1\n").arg(commitTimer.nsecsElapsed() / 1000)));
                // The hook comes off again so that the clearing and picking of the next round pass
                // without a "C".
                sqlite3_commit_hook(handle, nullptr, nullptr);
                journal.committed(id);
                continue;
            }
            const int lines = 1 + int(rng.bounded(3));
            QString batch;
            for (int n = 0; n < lines; ++n) {
                const QString tag = QStringLiteral("T%1_%2").arg(id).arg(n);
                if (kind == QLatin1String("gift")) {
                    // The batch is asked for once, with the first gift, and all lines of the round
                    // share it. The copy below is called with this one batch.
                    if (batch.isEmpty())
                        batch = points::NewRedemptionBatch(db, Clock::now(), Computer);
                    auto choice = points::ChooseGift(db, QStringLiteral("L1"), batch, Currency::fromInt(1000000));
                    choice.draft.sptm = tag;
                    if (!points::AddChosenGift(db, choice.draft, QStringLiteral("1")).saved())
                        throw std::runtime_error("gift not picked");
                } else {
                    const goods::LineGoods g{QStringLiteral("G1"), QStringLiteral("商品"), tag, QString(), QString()};
                    const Currency price = Currency::fromInt(2);
                    const goods::LineValues v{price, 1, Currency::fromInt(1), price, price};
                    if (kind == QLatin1String("receipt"))
                        goods::AddPickedLine(db, g, v);
                    else
                        goods::AddPickedReturnLine(db, g, v, 1000000);
                }
                intent.tags << tag;
            }
            // As with the sale, the order is announcement, hook, copy, message, hook off, journal
            // entry. Moving the announcement behind the copy would let a kill leave committed
            // lines that the journal knows nothing of.
            journal.announce(id, kind + QStringLiteral(".copy"), intent);
            sqlite3_commit_hook(handle, commitStarts, nullptr);
            if (kind == QLatin1String("gift"))
                points::CopyChosenGifts(db, batch, QStringLiteral("K1"));
            else
                goods::CopyPickedLines(db,
                                       kind == QLatin1String("receipt") ? goods::PickedLineTarget::Receipt
                                                                        : goods::PickedLineTarget::Return,
                                       QStringLiteral("DOC%1").arg(id), Computer);
            // How long the commit took, so that the parent's kills spread over it.
            tell(qPrintable(QStringLiteral("D %1\n").arg(commitTimer.nsecsElapsed() / 1000)));
            sqlite3_commit_hook(handle, nullptr, nullptr);
            journal.committed(id);
        }
    } catch (const std::exception &e) {
        journal.failed(id, QString::fromUtf8(e.what()));
        return 3;
    }
}

// ---- the parent ----------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    int out = -1; // read end of the child's stdout

    // Reads what the child wrote until text appears, or the time runs out.
    bool waitFor(const char *text, int timeoutMs, QByteArray *seen)
    {
        // One timer runs over all the reads, so a child that keeps writing other messages cannot
        // stretch the limit. The text is looked for in everything seen so far, so it may arrive in
        // pieces, or may already have come with an earlier wait, as when "ready" and "C" are read
        // together.
        QElapsedTimer timer;
        timer.start();
        while (!seen->contains(text)) {
            const int left = timeoutMs - int(timer.elapsed());
            if (left <= 0)
                return false;
            pollfd p{out, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0)
                return false;
            char buffer[256];
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            // Zero means that the write end is closed because the child is gone, and a negative
            // value is a read error. In both cases the text can no longer be expected.
            if (n <= 0)
                return false;
            seen->append(buffer, n);
        }
        return true;
    }
    // Everything still in the pipe (the child is gone).
    void drain(QByteArray *seen)
    {
        // Reading ends only when no process holds the write end any more. The parent closed its
        // own copy in spawn, and the child has to be killed first; with a living child this loop
        // would go on or block.
        char buffer[256];
        for (ssize_t n; (n = ::read(out, buffer, sizeof buffer)) > 0;)
            seen->append(buffer, n);
    }
};

// The child is a forked copy of this process that runs the operations
// itself: no file is open at the moment of the fork, and starting the program
// anew for every kill would take longer than what the kill interrupts.
Child spawn(const QStringList &args)
{
    int fds[2];
    if (::pipe(fds) != 0)
        qFatal("pipe failed");
    // The buffers are emptied before the fork, because the child would otherwise inherit a copy of
    // any text still waiting in them and could write it a second time.
    std::fflush(stdout);
    std::fflush(stderr);
    // The parent's process id is taken before the fork. If the parent dies before the child has
    // asked for its death signal, that signal never comes; the changed parent id then tells the
    // child to leave.
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A child left running by a parent that ended would go on writing for ever.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(126);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[0]);
        ::close(fds[1]);
        // The arguments are laid out as on a command line, with the program path at 0, the mode at
        // 1 and the folder at 2, so the child functions read them the same way in both cases. The
        // child leaves with _exit and never returns into the parent's code, where its copies of
        // the parent's objects would remove the shared shop folder.
        const QStringList argv = QStringList{QCoreApplication::applicationFilePath()} + args;
        ::_exit(args.value(0) == QLatin1String("copies") ? copiesChildMain(argv) : childMain(argv));
    }
    ::close(fds[1]);
    return {pid, fds[0]};
}

// Kills the child; returns a text when it had already ended by itself.
QString killChild(Child &c)
{
    QString ended;
    int status = 0;
    // With WNOHANG the call returns the child's id only if it has already ended, and 0 while it
    // runs. The status reported is the raw wait status, so a child that returned 3 after an
    // exception shows as 768.
    if (::waitpid(c.pid, &status, WNOHANG) == c.pid)
        ended = QStringLiteral("the child ended by itself (status %1)").arg(status);
    else {
        ::kill(c.pid, SIGKILL);
        ::waitpid(c.pid, &status, 0);
    }
    // In both branches the child has been reaped by now, so its file locks are gone and the checks
    // can open the database without competing with it.
    return ended;
}

struct Totals {
    qint64 kills = 0;
    qint64 committed = 0;
    qint64 checks = 0;
    qint64 partsRemoved = 0; // unfinished backup copies the start removed
    QStringList violations;
    void add(const Findings &f, const QString &where)
    {
        checks += f.checks;
        for (const QString &v : f.violations)
            violations << where + QStringLiteral(": ") + v;
    }
};

// Opens the files as they are after a kill: the main file, and the scratch file when there is one.
class CheckConnection
{
public:
    explicit CheckConnection(const QString &folder)
    {
        // The connection has a fixed name, so only one of these objects may exist at a time.
        // SQLite rolls back or recovers an interrupted transaction when the files are first read,
        // so the checks see what a restarted program would see.
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("crashcheck"));
        m_db.setDatabaseName(folder + QLatin1Char('/') + QLatin1String(TDM::MainFileName));
        if (!m_db.open())
            throw std::runtime_error("cannot open the main file");
        const QString scratch = folder + QLatin1Char('/') + QLatin1String(TDM::ScratchFileName);
        // The file is attached only if it exists, because SQLite would otherwise create a new one
        // and the check would change the folder it looks at.
        if (QFile::exists(scratch))
            runQuery(m_db, QStringLiteral("attach database ? as scratch"), {scratch});
    }
    ~CheckConnection()
    {
        m_db.close();
        // The member has to let go of the connection before it is removed by name; Qt otherwise
        // warns that the connection is still in use.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("crashcheck"));
    }
    QSqlDatabase db() const { return m_db; }

private:
    QSqlDatabase m_db;
};

Findings checkFiles(const QString &folder, const Journal &journal, qint64 firstId, qint64 lastInFlight,
                    const QStringList &only = {})
{
    // An empty list of names runs all invariants, otherwise only those named. An exception while
    // opening or checking becomes a violation as well, so unreadable files count against the run
    // instead of ending it.
    Findings f;
    try {
        CheckConnection c(folder);
        const CheckInput in{c.db(), &journal.entries, lastInFlight};
        for (const Invariant &inv : invariants())
            if (only.isEmpty() || only.contains(QLatin1String(inv.name)))
                inv.check(in, f);
    } catch (const std::exception &e) {
        f.expect(false, QStringLiteral("checking failed: ") + QString::fromUtf8(e.what()));
    }
    // Failures journaled under ids below firstId belong to earlier children and were counted after
    // their own kill. Without this limit one failure would be reported again after each later
    // kill.
    for (const auto &[id, text] : journal.failures)
        if (id >= firstId)
            f.expect(false, QStringLiteral("the child failed: ") + text);
    return f;
}

qint64 inFlightSince(const Journal &j, qint64 firstId)
{
    if (j.entries.empty())
        return 0;
    // Operations run one after another, so only the last entry can have been cut short by this
    // kill. If the child began at 8 and entry 12 is in flight, the result is 12. If the last entry
    // is 7, the child announced nothing and the result is 0, which stands for none because ids
    // start at 1.
    const JournalEntry &last = j.entries.back();
    return last.state == JournalEntry::InFlight && last.id >= firstId ? last.id : 0;
}

// The program's own open path opens the files after the kill and books one more operation.
void openAndBook(const QString &folder, QRandomGenerator &rng, Totals &totals, const QString &where)
{
    // The number after the last journaled one is used, even when that last operation was
    // interrupted; its id is not taken a second time.
    qint64 id = readJournal(journalPath(folder)).lastId + 1;
    Findings f;
    try {
        TDM dm(folder);
        // As the program starts: what a backup cut short left behind goes first.
        totals.partsRemoved += RemoveUnfinishedCopies(dm);
        const QStringList left = QDir(folder + QStringLiteral("/backup"))
                                     .entryList({QStringLiteral("*.part"), QStringLiteral("*.tmp")}, QDir::Files);
        f.expect(left.isEmpty(),
                 QStringLiteral("unfinished copies stay after the start: ") + left.join(QLatin1Char(' ')));
        JournalWriter journal(journalPath(folder));
        OpContext ctx{dm.ADOC1(), folder, &rng, id, texts::Administrator, Computer, {}};
        bool booked = false;
        // Deposits and new members take turns, starting with a deposit, until one commits. A
        // skipped try keeps its id, a refused one uses it up. If none of the 20 tries commits, the
        // reopened program counts as unable to work.
        for (int attempt = 0; attempt < 20 && !booked; ++attempt) {
            ctx.id = id;
            QString name;
            Clock::setFixed(momentOf(id));
            const Operation *op =
                findOperation(attempt % 2 ? QStringLiteral("member.add") : QStringLiteral("recharge.deposit"));
            name = QString::fromLatin1(op->name);
            ctx.announce = [&](const Intent &intent) { journal.announce(id, name, intent); };
            const Outcome o = op->run(ctx);
            if (o == Outcome::Skipped)
                continue;
            if (o == Outcome::Committed)
                journal.committed(id);
            else
                journal.refused(id);
            booked = o == Outcome::Committed;
            ++id;
        }
        f.expect(booked, QStringLiteral("the reopened program booked nothing"));
    } catch (const std::exception &e) {
        f.expect(false, QStringLiteral("the program's open path failed: ") + QString::fromUtf8(e.what()));
    }
    // The program's connection was closed at the end of the try block, so the check below reads
    // the files through a connection of its own. Only the journal invariant runs here, and firstId
    // lies past the last entry so that failures of the killed child are not counted twice.
    Clock::reset();
    const Journal after = readJournal(journalPath(folder));
    Findings present = checkFiles(folder, after, after.lastId + 1, 0, {QStringLiteral("journal")});
    totals.add(f, where);
    totals.add(present, where + QStringLiteral(" (reopened)"));
}

void seed(const QString &folder, QRandomGenerator &rng, const QStringList &ops)
{
    TDM dm(folder);
    JournalWriter journal(journalPath(folder));
    // Ids start at 1. Moment 0 is left for building the shop, and id 0 is free to mean that
    // nothing is in flight.
    qint64 id = 1;
    OpContext ctx{dm.ADOC1(), folder, &rng, id, texts::Administrator, Computer, {}};
    Clock::setFixed(momentOf(0));
    seedShop(ctx);
    for (const QString &name : ops) {
        ctx.id = id;
        Clock::setFixed(momentOf(id));
        ctx.announce = [&](const Intent &intent) { journal.announce(id, name, intent); };
        const Outcome o = findOperation(name)->run(ctx);
        // A skipped operation gives its id to the next one and is not repeated, so the shop may
        // start with fewer records than the list names.
        if (o == Outcome::Skipped)
            continue;
        o == Outcome::Committed ? journal.committed(id) : journal.refused(id);
        ++id;
    }
    Clock::reset();
}

// Finished backups are not needed again and would fill the disk over a long run.
void removeBackups(const QString &folder)
{
    // Only finished copies are deleted here. Unfinished ones are left to the program's own start,
    // whose cleaning is itself under test.
    QDir dir(folder + QStringLiteral("/backup"));
    for (const QString &f : dir.entryList({QStringLiteral("*.bak")}, QDir::Files))
        dir.remove(f);
}

void report(const char *what, const Totals &t, double seconds)
{
    say(QStringLiteral("%1: kills %2, operations committed %3, invariant checks %4, violations %5, time %6 s")
            .arg(QLatin1String(what))
            .arg(t.kills)
            .arg(t.committed)
            .arg(t.checks)
            .arg(t.violations.size())
            .arg(seconds, 0, 'f', 1));
    // At most 40 violations are printed, while the line above gives their full number.
    for (int n = 0; n < std::min<qsizetype>(t.violations.size(), 40); ++n)
        say(QStringLiteral("  violation: ") + t.violations.at(n));
}

bool randomRun(qint64 kills, quint32 seedValue, bool keep)
{
    QRandomGenerator rng(seedValue);
    QElapsedTimer timer;
    timer.start();
    // The checks read every row after every kill: a long run starts a new shop
    // now and then, so that each kill costs about the same.
    constexpr qint64 KillsPerShop = 500;
    std::unique_ptr<QTemporaryDir> dir;
    QString folder;
    const auto newShop = [&] {
        // Replacing the pointer destroys the previous folder object, which deletes the old shop
        // from the disk unless the files are to be kept.
        dir = std::make_unique<QTemporaryDir>();
        dir->setAutoRemove(!keep);
        folder = dir->path();
        if (keep)
            say(QStringLiteral("files in ") + folder);
        seed(folder, rng,
             {QStringLiteral("goods.save"), QStringLiteral("goods.save"), QStringLiteral("goods.save"),
              QStringLiteral("member.add"), QStringLiteral("member.add"), QStringLiteral("member.add"),
              QStringLiteral("member.add"), QStringLiteral("member.add"), QStringLiteral("member.add"),
              QStringLiteral("member.add"), QStringLiteral("member.add")});
    };
    Totals totals;
    QMap<QString, int> insideOperation; // kills that interrupted an announced operation, by its name
    for (qint64 k = 0; k < kills; ++k) {
        // With 1200 kills, new shops are built at kills 0, 500 and 1000. The first pass always
        // builds one, so the folder is set before it is used.
        if (k % KillsPerShop == 0)
            newShop();
        const qint64 firstId = readJournal(journalPath(folder)).lastId + 1;
        // The child's seed is drawn from the parent's generator, so the seed of the run also fixes
        // the numbers each child draws. The exact instant of a kill still depends on how the
        // machine schedules the processes.
        Child c = spawn({QStringLiteral("child"), folder, QString::number(rng.generate()), QString::number(firstId)});
        QByteArray seen;
        // Most kills wait until the files are open; some land while they are being opened.
        if (rng.bounded(10) != 0 && !c.waitFor("ready", 20000, &seen))
            totals.violations << QStringLiteral("kill %1: the child did not open the files").arg(k);
        ::usleep(rng.bounded(150001u));
        // The pause before this is drawn from 0 to 150000 microseconds. One run in ten skips the
        // wait for "ready", so its pause starts right after the fork and the kill can hit the
        // opening of the files.
        const QString ended = killChild(c);
        c.drain(&seen);
        ::close(c.out);
        ++totals.kills;
        const QString where = QStringLiteral("kill %1").arg(k);
        if (!ended.isEmpty())
            totals.violations << where + QStringLiteral(": ") + ended;
        const Journal j = readJournal(journalPath(folder));
        for (const JournalEntry &e : j.entries)
            if (e.id >= firstId && e.state == JournalEntry::Committed)
                ++totals.committed;
        const qint64 interrupted = inFlightSince(j, firstId);
        if (interrupted != 0)
            ++insideOperation[j.entries.back().name];
        // The files are checked before the program opens them again. The reopening clears
        // unfinished backups and books a new operation, and so would change the state that the
        // kill left behind.
        totals.add(checkFiles(folder, j, firstId, interrupted), where);
        openAndBook(folder, rng, totals, where);
        ++totals.committed;
        removeBackups(folder);
        // A damaged shop tends to fail the same checks after every further kill, so the run stops
        // once more than 200 violations have gathered.
        if (!totals.violations.isEmpty() && totals.violations.size() > 200)
            break;
    }
    report("random operations", totals, timer.elapsed() / 1000.0);
    QStringList inside;
    int insideTotal = 0;
    for (auto it = insideOperation.cbegin(); it != insideOperation.cend(); ++it) {
        inside << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
        insideTotal += it.value();
    }
    say(QStringLiteral("  %1 kills interrupted an operation between its announcement and its journal entry: %2")
            .arg(insideTotal)
            .arg(inside.join(QStringLiteral(", "))));
    say(QStringLiteral("  the program's start removed %1 unfinished backup copies").arg(totals.partsRemoved));
    return totals.violations.isEmpty();
}

// Kills the copy of picked lines of one kind inside its commit, again and again.
bool copyKills(const QString &kind, qint64 kills, quint32 seedValue, bool keep)
{
    QTemporaryDir dir;
    dir.setAutoRemove(!keep);
    const QString folder = dir.path();
    QRandomGenerator rng(seedValue);
    QElapsedTimer timer;
    timer.start();
    seed(folder, rng, {QStringLiteral("goods.save"), QStringLiteral("member.add")});
    {
        // The copies below name goods G1 and member K1.
        TDM dm(folder);
        runQuery(dm.ADOC1(), QStringLiteral("update kcxx set bh='G1' where ID=(select min(ID) from kcxx)"));
        runQuery(dm.ADOC1(), QStringLiteral("update hyxx set hykh='K1' where hykh like 'K%'"));
        // The sales sell G1 to K1 from plenty of stock, paid in cash.
        runQuery(dm.ADOC1(), QStringLiteral("update hyxx set hyklx='折扣卡', hyzt='可用' where hykh='K1'"));
        // The receipt row and the stock figure of the goods are both set to 1000000, so the many
        // sales of one unit per line do not run out of stock.
        runQuery(dm.ADOC1(), QStringLiteral("insert into sprkinfo (spid, rksl, xfsl) values ('G1', 1000000, 0)"));
        runQuery(dm.ADOC1(), QStringLiteral("update kcxx set kcsl=1000000 where bh='G1'"));
    }
    Totals totals;
    qint64 inside = 0;
    QList<qint64> durations;
    // This is only the first guess. The window is the longest delay between the start of a commit
    // and the kill, and it follows the measured commits from then on.
    qint64 window = 3000; // microseconds from the start of a commit to its end, as measured below
    for (qint64 k = 0; k < kills; ++k) {
        const qint64 firstId = readJournal(journalPath(folder)).lastId + 1;
        Child c =
            spawn({QStringLiteral("copies"), folder, QString::number(rng.generate()), QString::number(firstId), kind});
        QByteArray seen;
        const QString where = QStringLiteral("%1 copy kill %2").arg(kind).arg(k);
        // The two waits share one buffer, so a "C" that came together with "ready" is not lost. A
        // child that never gets this far is killed and recorded as a violation, but not counted
        // among the kills.
        if (!c.waitFor("ready", 20000, &seen) || !c.waitFor("C\n", 20000, &seen)) {
            totals.violations << where + QStringLiteral(": the child never began a copy");
            killChild(c);
            ::close(c.out);
            continue;
        }
        // The delay is spread evenly from 0 to the full window, both included, so the kills reach
        // the early and the late steps of a commit alike.
        const qint64 delay = qint64(rng.bounded(quint32(window + 1)));
        ::usleep(useconds_t(delay));
        const QString ended = killChild(c);
        c.drain(&seen);
        ::close(c.out);
        ++totals.kills;
        if (!ended.isEmpty())
            totals.violations << where + QStringLiteral(": ") + ended;
        // "D" after the first "C": the copy returned before the kill, after so many microseconds.
        const qsizetype begun = seen.indexOf("C\n");
        // No "D" after the first "C" means that the kill came before the copy had returned. Later
        // rounds may follow in the same text, but only the first copy is judged.
        const qsizetype returned = seen.indexOf("D ", begun);
        if (returned < 0)
            ++inside;
        else {
            // From the text "C, newline, D 2750, newline" the "D" is at 2 and the line ends at 8,
            // so four characters from position 4 are taken, giving 2750.
            durations << seen.mid(returned + 2, seen.indexOf('\n', returned) - returned - 2).toLongLong();
            if (durations.size() >= 5) {
                // The median of five durations becomes the new window: 900, 1100, 2400, 2500 and
                // 9000 give 2400, so one slow commit does not stretch it. The limits of 100 and
                // 20000 keep it usable, and clearing the list lets the window follow a growing
                // database.
                std::sort(durations.begin(), durations.end());
                window = std::clamp<qint64>(durations.at(durations.size() / 2), 100, 20000);
                durations.clear();
            }
        }
        const Journal j = readJournal(journalPath(folder));
        for (const JournalEntry &e : j.entries)
            if (e.id >= firstId && e.state == JournalEntry::Committed)
                ++totals.committed;
        // Only two invariants run here. Goods, member and stock were partly set by hand above,
        // with no documents behind them, so a comparison of ledgers with histories would not fit
        // this shop.
        totals.add(checkFiles(folder, j, firstId, inFlightSince(j, firstId),
                              {QStringLiteral("integrity"), QStringLiteral("picked lines")}),
                   where);
        if (totals.violations.size() > 200)
            break;
    }
    // Kills that all come too late would prove nothing.
    if (inside * 10 < totals.kills)
        totals.violations << QStringLiteral("too few kills landed inside the commit");
    report(qPrintable(kind + QStringLiteral(" copies")), totals, timer.elapsed() / 1000.0);
    say(QStringLiteral("  %1 of %2 kills landed after the copy began to commit and before its commit returned")
            .arg(inside)
            .arg(totals.kills));
    return totals.violations.isEmpty();
}

// The checks must see what they are meant to see: a shop built by the
// operations without kills passes them all, and each fault written into it
// by hand is reported by the invariant that looks after it.
bool selfCheck(quint32 seedValue, qint64 operationCount)
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QRandomGenerator rng(seedValue);
    seed(folder, rng,
         {QStringLiteral("goods.save"), QStringLiteral("goods.save"), QStringLiteral("member.add"),
          QStringLiteral("member.add"), QStringLiteral("member.add"), QStringLiteral("member.add"),
          QStringLiteral("member.add"), QStringLiteral("member.add"), QStringLiteral("member.add")});
    QHash<QString, int> done, refused;
    {
        TDM dm(folder);
        JournalWriter journal(journalPath(folder));
        OpContext ctx{dm.ADOC1(),           folder,   &rng, readJournal(journalPath(folder)).lastId + 1,
                      texts::Administrator, Computer, {}};
        for (qint64 n = 0; n < operationCount; ++n)
            runOne(ctx, journal);
        // A clearing of the redemption lines may have come last; the faults
        // below need saved lines, so redemptions follow until there are some.
        for (int attempt = 0;
             attempt < 40 &&
             scalar(dm.ADOC1(), QStringLiteral("select count(*) from jifen where jfid<>''")).toInt() == 0;
             ++attempt)
            runOne(ctx, journal,
                   findOperation(attempt % 2 ? QStringLiteral("redemption.save") : QStringLiteral("gift.copy")));
        Clock::reset();
    }
    const Journal j = readJournal(journalPath(folder));
    // Nothing is killed here, so an entry that is not committed is counted as refused.
    for (const JournalEntry &e : j.entries)
        ++(e.state == JournalEntry::Committed ? done : refused)[e.name];
    Totals totals;
    // With firstId 0 every journaled failure counts, and with 0 in flight no operation is excused
    // as interrupted.
    totals.add(checkFiles(folder, j, 0, 0), QStringLiteral("without kills"));
    // Each kind of operation has to commit at least once, or its rows were never put before the
    // checks. A very small number of operations can therefore fail the self-check on its own.
    for (const Operation &op : operations())
        if (done.value(QString::fromLatin1(op.name)) == 0)
            totals.violations << QStringLiteral("%1 never committed in %2 operations").arg(op.name).arg(operationCount);

    struct Fault {
        // The name has to match that of an invariant exactly. With a name that matches none, no
        // check would run and the fault would be reported as not seen.
        const char *invariant;
        const char *sql;
    };
    // Conditions such as hyjf>0 or jfid<>'' pick a row on which the change must show. If the shop
    // has no such row, the statement changes nothing, and this is reported separately below.
    const Fault faults[] = {
        {"member ledgers", "update hyxx set hyjf=hyjf+10000 where id=(select max(id) from hyxx where hyjf>0)"},
        {"member ledgers",
         "update hyxx set knye_cs=knye_cs+1 where id=(select max(id) from hyxx where hyklx<>'折扣卡')"},
        {"member ledgers", "update hyxx set czcs=czcs+1 where id=(select max(id) from hyxx where hyklx<>'折扣卡')"},
        {"member ledgers", "update jifen set zjf=zjf+10000 where ID=(select max(ID) from jifen where jfid<>'')"},
        {"stock", "update kcxx set kcsl=kcsl+1 where ID=(select max(ID) from kcxx)"},
        {"stock", "update sprkinfo set rksl=rksl-1 where id=(select max(id) from sprkinfo)"},
        {"documents", "delete from spzhd where id=(select max(id) from spzhd)"},
        {"documents", "update rkd set yf=yf+100 where id=(select max(id) from rkd)"},
        {"documents", "update thd set wtje=wtje+100 where id=(select max(id) from thd)"},
        {"documents", "update ghsyfyt set wfje=wfje+1 where id=(select max(id) from ghsyfyt)"},
        {"documents", "update rkinfo set zje=zje+1 where id=(select max(id) from rkinfo where rkrq<>'')"},
        {"documents", "delete from ghsyfkinfo where id=(select max(id) from ghsyfkinfo)"},
        {"picked lines",
         "insert into templssp (spid, sptm) select spid, sptm from rkinfo where sptm like 'T%' limit 1"},
        {"picked lines", "insert into jifen (hykh, sptm) select hykh, sptm from jifen where sptm like 'T%' limit 1"},
        {"picked lines", "update rkinfo set rkrq='' where id=(select max(id) from rkinfo where rkrq<>'')"},
        {"picked lines", "insert into jifen (jfid, jfid_bak) select '', jfid_bak from jifen where jfid<>'' limit 1"},
        {"member ledgers", "update hyxx set ljxf=ljxf+1 where id=(select max(id) from hyxx where ljxf>0)"},
        {"member ledgers", "update hyxx set xfcs=xfcs+1 where id=(select max(id) from hyxx where xfcs>0)"},
        {"member ledgers", "update xfxx set czk=czk+1 where id=(select max(id) from xfxx where czk>0)"},
        {"member ledgers", "update xfxx set xfje=xfje+10000 where id=(select max(id) from xfxx where ysje is null)"},
        {"member ledgers", "update hyxx set ljxftoxj=ljxftoxj+1 where id=(select max(id) from hyxx where ljxf>0)"},
        {"stock", "update sprkinfo set xfsl=xfsl+1 where id=(select max(id) from sprkinfo where xfsl>0)"},
        {"stock", "update xfsp set sl=sl-1 where id=(select max(id) from xfsp where sl<0)"},
        {"bills", "update xfxx set czk=0 where id=(select max(id) from xfxx where ysje is null)"},
        {"stock", "delete from xfsp where id=(select max(id) from xfsp)"},
        {"bills", "update xfxx set xj=coalesce(xj, 0)+1 where id=(select max(id) from xfxx)"},
        {"bills", "update xfsp set sdjf=sdjf+1 where id=(select max(id) from xfsp)"},
        {"bills", "update xfsp set xfid='XF' where id=(select max(id) from xfsp)"},
        {"picked lines", "insert into tempxfsp (spid, sl, mxbz, xfid_bak) select spid, sl, mxbz, 'X' from xfsp "
                         "where mxbz like 'T%' limit 1"},
        {"income and expense",
         "update szjl set zcje=1 where id=(select max(id) from szjl where szlx='收入' and srje is not null)"},
        {"income and expense", "update szjl set zcje=null where id=(select max(id) from szjl where szlx='支出')"},
        {"summaries", "update xfsp_hz set sl=sl+1 where id=(select max(id) from xfsp_hz)"},
        {"summaries", "update xfxx_hz set xj=null where id=(select max(id) from xfxx_hz where xj is not null)"},
        {"summaries", "delete from chongzhi_hz where id=(select max(id) from chongzhi_hz)"},
        {"summaries", "update jifen_hyhz set n=n+1 where id=(select max(id) from jifen_hyhz)"},
        {"summaries", "drop trigger xfsp_hz_ad"},
        {"summaries", "update spzhd_hz set zje=zje+1 where id=(select max(id) from spzhd_hz)"},
        {"journal", "delete from rzinfo where id=(select max(id) from rzinfo)"},
        {"journal", "insert into rzinfo (rzsj) values ('2030-12-31 23:59:59')"},
        {"journal", "insert into szjl (szid) select rzsj from rzinfo where id=(select max(id) from rzinfo)"},
    };
    for (const Fault &fault : faults) {
        Findings f;
        try {
            CheckConnection c(folder);
            // The fault stays inside an open transaction. The invariants use the same connection
            // and see it, and the rollback takes it back, so every fault meets the same sound
            // shop. If a statement throws, closing the connection discards the transaction too.
            execSql(c.db(), QStringLiteral("begin"));
            const int changed = runQuery(c.db(), QString::fromUtf8(fault.sql)).numRowsAffected();
            const CheckInput in{c.db(), &j.entries, 0};
            for (const Invariant &inv : invariants())
                if (qstrcmp(inv.name, fault.invariant) == 0)
                    inv.check(in, f);
            execSql(c.db(), QStringLiteral("rollback"));
            // A dropped trigger changes no row.
            if (changed <= 0 && !QString::fromUtf8(fault.sql).startsWith(QLatin1String("drop ")))
                totals.violations << QStringLiteral("the shop has nothing for: ") + QString::fromUtf8(fault.sql);
        } catch (const std::exception &e) {
            totals.violations << QString::fromUtf8(e.what());
        }
        totals.checks += f.checks;
        // A finding is the wanted result here, so the violations in f are not added to the totals.
        // Only an invariant that stays silent about its fault makes the self-check fail.
        if (f.violations.isEmpty())
            totals.violations
                << QStringLiteral("%1 did not see: %2").arg(fault.invariant, QString::fromUtf8(fault.sql));
    }
    // The full check is repeated to show that all the rollbacks worked and that the findings came
    // from the faults alone.
    totals.add(checkFiles(folder, j, 0, 0), QStringLiteral("after the faults were taken back"));
    QStringList counts;
    for (const Operation &op : operations())
        counts << QStringLiteral("%1 %2/%3")
                      .arg(op.name)
                      .arg(done.value(QString::fromLatin1(op.name)))
                      .arg(refused.value(QString::fromLatin1(op.name)));
    say(QStringLiteral("committed/refused without kills: ") + counts.join(QStringLiteral(", ")));
    report("checks against known faults", totals, 0);
    return totals.violations.isEmpty();
}

// An argument, else the environment variable, else the fallback.
qint64 option(const QStringList &args, const QString &name, const char *env, qint64 fallback)
{
    // A name given as the last argument has no value and falls through to the environment
    // variable. Text that is not a number reads as 0, so "--kills abc" skips the random run.
    const qsizetype at = args.indexOf(name);
    if (at >= 0 && at + 1 < args.size())
        return args.at(at + 1).toLongLong();
    return qEnvironmentVariableIsEmpty(env) ? fallback : qEnvironmentVariableIntValue(env);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt wants a private runtime folder; the children share the parent's.
    QByteArray runtime;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The call replaces the six X in place, so the array then holds the real folder name. If
        // it fails, runtime stays empty, the variable stays unset and nothing is removed at the
        // end.
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/zv_crash_runtime_XXXXXX";
        if (::mkdtemp(pattern.data())) {
            runtime = pattern;
            qputenv("XDG_RUNTIME_DIR", runtime);
        }
    }
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.value(1) == QLatin1String("child"))
        return childMain(args);
    if (args.value(1) == QLatin1String("copies"))
        return copiesChildMain(args);

    ::signal(SIGPIPE, SIG_IGN);
    const qint64 kills = option(args, QStringLiteral("--kills"), "ZV_CRASH_KILLS", 300);
    const qint64 copies = option(args, QStringLiteral("--copies"), "ZV_CRASH_COPIES", 0);
    // The default seed is fixed, so runs without the option draw the same numbers. The seed is
    // printed first, so that a failing run can be started again with it.
    const quint32 seedValue = quint32(option(args, QStringLiteral("--seed"), "ZV_CRASH_SEED", 20240101));
    const bool keep = args.contains(QStringLiteral("--keep"));
    say(QStringLiteral("seed %1").arg(seedValue));
    bool ok = true;
    // The run stands before "&& ok" here and below, so each part is carried out even when an
    // earlier one has failed, and a single failure still decides the exit status.
    if (args.contains(QStringLiteral("--self-check")))
        ok = selfCheck(seedValue, option(args, QStringLiteral("--operations"), "ZV_CRASH_OPERATIONS", 1000)) && ok;
    if (kills > 0)
        ok = randomRun(kills, seedValue, keep) && ok;
    // The number of copies applies to each kind on its own: 50 means 50 kills for each of the
    // four, every kind in a fresh shop built from the same seed.
    for (const QString &kind :
         {QStringLiteral("receipt"), QStringLiteral("return"), QStringLiteral("gift"), QStringLiteral("sale")})
        if (copies > 0)
            ok = copyKills(kind, copies, seedValue, keep) && ok;
    // The folder goes only after the last run, because the children use it through the inherited
    // environment. It is removed only if this process created it.
    if (!runtime.isEmpty())
        QDir(QString::fromLocal8Bit(runtime)).removeRecursively();
    return ok ? 0 : 1;
}
