#pragma once
#include <QDateTime>
#include <QMap>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The crash test's two registries: the business operations a child process
// runs at random, and the invariants checked after every kill. A subsystem
// that gains an operation adds one entry to each list it touches; the parent,
// the child and the journal need no change.
namespace zv::crash
{

// What an operation is about to write, recorded in the journal before its
// commit so that a kill inside the commit can be judged afterwards.
struct Intent {
    // Rows stamped with the operation's moment it writes, per table: every
    // table's count must be reached, or none may hold a row of that moment.
    QMap<QString, int> stamps;
    // Marks of the picked lines it moves (their barcode column).
    QStringList tags;
};

// The tables whose rows carry the moment of the operation that wrote them,
// with that column. rzinfo and szjl are never deleted by a later operation.
struct StampTable {
    const char *table;
    const char *column;
    bool durable;
};
const std::vector<StampTable> &stampTables();

// Every operation runs at its own moment, so that the rows it stamps tell it apart.
QDateTime momentOf(qint64 id);

struct OpContext {
    QSqlDatabase db;
    QString folder;
    QRandomGenerator *rng = nullptr;
    qint64 id = 0;
    QString czy;
    QString computer;
    // Called once, right before the operation's one commit.
    std::function<void(const Intent &)> announce;

    int below(int n) { return n <= 1 ? 0 : static_cast<int>(rng->bounded(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }
    QString pickOne(const QStringList &list) { return list.isEmpty() ? QString() : list.at(below(list.size())); }
};

enum class Outcome {
    Skipped,   // nothing to do in this state; nothing announced, nothing written
    Refused,   // announced, then refused by the operation: nothing may have been written
    Committed, // announced and committed
};

struct Operation {
    const char *name;
    int weight;
    std::function<Outcome(OpContext &)> run;
};
const std::vector<Operation> &operations();
const Operation *findOperation(const QString &name);

// One journal entry as the parent reads it back.
struct JournalEntry {
    qint64 id = 0;
    QString name;
    Intent intent;
    enum State { InFlight, Refused, Committed } state = InFlight;
};

struct Findings {
    qint64 checks = 0;
    QStringList violations;
    void expect(bool ok, const QString &what)
    {
        ++checks;
        if (!ok)
            violations << what;
    }
};

struct CheckInput {
    QSqlDatabase db; // main file, scratch file attached when it exists
    const std::vector<JournalEntry> *journal = nullptr;
    qint64 lastInFlight = 0; // the operation the kill interrupted, 0 when none was announced
};

struct Invariant {
    const char *name;
    std::function<void(const CheckInput &, Findings &)> check;
};
const std::vector<Invariant> &invariants();

// Suppliers, offers, gifts, a level and goods and members to start from.
void seedShop(OpContext &ctx);

} // namespace zv::crash
