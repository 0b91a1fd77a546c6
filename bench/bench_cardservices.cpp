// The card services on the generated shop: a status change, a card change
// with its fee and a stored-value transfer, each committed durably through the
// program's operation, against the same statements on the sqlite3 C API in
// one transaction (the member read by its card, the checks' reads, the writes
// and the log row). Program and raw runs take turns, each on an empty
// write-ahead log; after each the shop is put back as it was (untimed), so
// every run works on the same members.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/members/cardchange.h"
#include "core/members/cardstatus.h"
#include "core/members/cardtransfer.h"
#include "core/members/memberphoto.h"
#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zv;
using namespace zv::bench;
using namespace zv::members;

namespace
{

// The columns a run may change, with the values they had before it, so that putBack can write them
// back. The name hyxm is not written back; it goes into the log texts. Money is kept in
// ten-thousandths of a yuan, so ten yuan are 100000.
struct Member {
    std::int64_t id = 0;
    std::string hykh, hyxm, hypass, hyzt;
    std::int64_t knye = 0;
};

// The condition is pasted into the statement, so it must be fixed SQL text; the walk-in name and
// the offset are bound. Ordering by id makes an offset name the same member each time. With fewer
// than offset + 1 matches the result is empty, and the callers skip their row.
std::optional<Member> pick(const QSqlDatabase &db, const QString &where, int offset = 0)
{
    QSqlQuery q = runQuery(db,
                           QStringLiteral("select id, hykh, hyxm, hypass, hyzt, knye_cs from hyxx where %1 and "
                                          "hyxm<>? order by id limit 1 offset ?")
                               .arg(where),
                           {texts::WalkInName, offset});
    if (!q.next())
        return std::nullopt;
    return Member{q.value(0).toLongLong(),
                  q.value(1).toString().toStdString(),
                  q.value(2).toString().toStdString(),
                  q.value(3).toString().toStdString(),
                  q.value(4).toString().toStdString(),
                  q.value(5).toLongLong()};
}

// Where the tables ended before a run: rows past these are the run's own.
struct Marks {
    std::int64_t log, fees, recharges;
};
// An empty table gives 0, so putBack then deletes whatever ids above 0 the run added. If rzinfo
// ended at 5000 and a run logs row 5001, the deletion of ids above 5000 takes just that row.
Marks marks(SqliteFile &raw)
{
    return {raw.scalar("SELECT coalesce(max(id),0) FROM rzinfo"), raw.scalar("SELECT coalesce(max(id),0) FROM szjl"),
            raw.scalar("SELECT coalesce(max(ID),0) FROM chongzhi")};
}

// Takes the rows of a run back and sets the members as they were (untimed).
void putBack(SqliteFile &raw, const Marks &m, const std::vector<Member> &members)
{
    // One transaction for the deletions and the members, so that the shop goes back as a whole and
    // not table by table.
    raw.exec("BEGIN");
    Statement log = raw.prepare("DELETE FROM rzinfo WHERE id>?");
    // insert binds its values in order and runs the statement, whatever its kind; here it runs a
    // deletion.
    log.insert(m.log);
    Statement fees = raw.prepare("DELETE FROM szjl WHERE id>?");
    fees.insert(m.fees);
    Statement recharges = raw.prepare("DELETE FROM chongzhi WHERE ID>?");
    recharges.insert(m.recharges);
    // Found by id and not by card number, because a card change has rewritten hykh and the old
    // number would match no row.
    Statement member = raw.prepare("UPDATE hyxx SET hykh=?, hypass=?, hyzt=?, knye_cs=? WHERE id=?");
    for (const Member &x : members)
        member.insert(x.hykh, x.hypass, x.hyzt, x.knye, x.id);
    raw.exec("COMMIT");
}

// The member read by its card, with its password, as every operation starts.
void readMember(SqliteFile &raw, const std::string &card)
{
    // The column count here and the loop's bound of seven belong together. Each value is fetched
    // as text and dropped, so that reading it is paid for; a card that is not found passes without
    // an error.
    Statement st = raw.prepare("SELECT id, hykh, hyxm, hyklx, hyzt, knye_cs, hypass FROM hyxx WHERE hykh=?");
    st.bind(1, card);
    if (st.step())
        for (int c = 0; c < 7; ++c)
            (void)st.columnText(c);
    st.reset();
}

// True when the first column of the first row is above 0, which suits both a count(*) and an OR of
// EXISTS tests, whose result is 0 or 1. binds counts distinct parameters: a statement that uses ?1
// four times still takes one.
bool exists(SqliteFile &raw, const char *sql, const std::string &value, int binds = 1)
{
    Statement st = raw.prepare(sql);
    for (int i = 1; i <= binds; ++i)
        st.bind(i, value);
    const bool found = st.step() && st.columnInt(0) > 0;
    st.reset();
    return found;
}

void appendLog(SqliteFile &raw, const std::string &text)
{
    // The clock is read once, so that the moment and the day of the row cannot fall on different
    // sides of midnight.
    const QDateTime now = Clock::now();
    Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
    log.insert(momentText(now).toStdString(), dateText(now.date()).toStdString(), texts::Administrator.toStdString(),
               text);
}

// Runs program and raw in turns on an empty log, putting the shop back after each.
void measure(const std::string &operation, SqliteFile &raw, int runs, const std::vector<Member> &members,
             const std::function<void(int)> &program, const std::function<void(int)> &rawWork)
{
    // Milliseconds of the program's and the raw runs. Both callbacks get the run's index i and may
    // use the same card number for it, since the shop is put back between them.
    std::vector<double> p, r;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        Marks m = marks(raw);
        // Comes after the marks and before the clock starts: the pages that the last putBack wrote
        // to the log would otherwise burden this run.
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        program(i);
        p.push_back(t.nsecsElapsed() / 1e6);
        // Must follow each run, or the next one would meet a stopped card, a changed number or a
        // moved balance.
        putBack(raw, m, members);

        // The raw run gets marks and an empty log of its own, so that it starts from the same
        // state as the program's run did.
        m = marks(raw);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawWork(i);
        r.push_back(t.nsecsElapsed() / 1e6);
        putBack(raw, m, members);
    }
    // The last putBack left its pages in the log; they are moved into the main file here, so that
    // the next operation does not inherit them.
    raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    printRow(operation, median(p), median(r), "<= 1.5x raw", peakResidentMiB());
}

// The same member serves every run: putBack sets hyzt back to 可用, so each run again stops a usable
// card.
void statusChange(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    const auto m = pick(db, QStringLiteral("hyzt='可用' and hyklx='折扣卡'"));
    if (!m) {
        printNote("card services: the shop has no usable discount card");
        return;
    }
    // Built once, outside the timed part; the raw side writes it as its log row.
    const std::string sentence = "会员〖" + m->hyxm + "〗状态由原来“可用”设置成为“停用”";
    measure(
        "card status: a usable card stopped, committed durably", raw, runs, {*m},
        [&](int) {
            // A refused change would return early and count as a fast run, so it ends the
            // benchmark instead.
            if (!SetMemberStatus(db, QString::fromStdString(m->hykh), cardstatus::Stopped, texts::Administrator)
                     .saved())
                throw std::runtime_error("status refused");
        },
        [&](int) {
            raw.exec("BEGIN");
            // The member is read inside the transaction, ahead of the update, in the order
            // described for the operations.
            readMember(raw, m->hykh);
            Statement up = raw.prepare("UPDATE hyxx SET hyzt=? WHERE id=?");
            up.insert("停用", m->id);
            appendLog(raw, sentence);
            raw.exec("COMMIT");
        });
}

void cardChange(const QSqlDatabase &db, const QString &folder, SqliteFile &raw, int runs)
{
    const auto m = pick(db, QStringLiteral("hyzt='可用' and hyklx='储值卡'"));
    if (!m) {
        printNote("card services: the shop has no usable stored-value card");
        return;
    }
    // A number of its own for each run: run 0 takes ZVB900000 and run 2 takes ZVB900002. Program
    // and raw use the same one in turn, as putBack frees it in between.
    const auto newCard = [](int i) { return "ZVB" + std::to_string(900000 + i); };
    const std::string czy = texts::Administrator.toStdString();
    measure(
        "card change: new number, password and fee of a stored-value card, committed durably", raw, runs, {*m},
        [&](int i) {
            CardChangeInput in;
            in.oldCard = QString::fromStdString(m->hykh);
            // Status and old password are those the member was picked with; putBack restores both,
            // so they hold for each run.
            in.shownStatus = QString::fromStdString(m->hyzt);
            in.newCard = QString::fromStdString(newCard(i));
            in.fee = QStringLiteral("10");
            in.oldPassword = QString::fromStdString(m->hypass);
            in.newPassword = in.confirmPassword = QStringLiteral("123456");
            if (!SaveCardChange(db, folder, in, texts::Administrator).saved())
                throw std::runtime_error("card change refused");
        },
        [&](int i) {
            const std::string card = newCard(i);
            raw.exec("BEGIN");
            readMember(raw, m->hykh);
            // The new number must be unknown to the members, have no rows in the four history
            // tables and no photo file. The tests are joined by ||, so when the number is free
            // each of them is carried out and paid for.
            if (exists(raw, "SELECT count(*) FROM hyxx WHERE hykh=?", card) ||
                exists(raw,
                       "SELECT exists(SELECT 1 FROM xfxx WHERE hykh=?1) OR exists(SELECT 1 FROM chongzhi WHERE "
                       "hykh=?1) OR exists(SELECT 1 FROM hyjfinfo WHERE hykh=?1) OR exists(SELECT 1 FROM jifen WHERE "
                       "hykh=?1)",
                       card) ||
                ::access(MemberPhotoPath(folder, QString::fromStdString(card)).toLocal8Bit().constData(), F_OK) == 0)
                throw std::runtime_error("new number taken");
            Statement up = raw.prepare("UPDATE hyxx SET hykh=?, hypass=? WHERE id=?");
            up.insert(card, "123456", m->id);
            const std::string text =
                "会员【" + m->hyxm + "】换卡或补卡，原卡号《" + m->hykh + "》，新卡号《" + card + "》，收工本费：10元";
            Statement fee = raw.prepare("INSERT INTO szjl (szid, szxm, szlx, srje, czy, bz) VALUES (?, ?, ?, ?, ?, ?)");
            // The fee of ten yuan in ten-thousandths, the same amount the program's side is given
            // as the text 10.
            fee.insert(Clock::nowText().toStdString(), "会员卡工本费", "收入", std::int64_t(100000), czy, text);
            appendLog(raw, text);
            raw.exec("COMMIT");
        });
}

// Payer and receiver are both handed to measure, so that both balances are put back after each
// run.
void transfer(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    // At least 100000, which is ten yuan, so that the payer's balance covers the transfer.
    const QString usable = QStringLiteral("hyzt='可用' and hyklx='储值卡' and knye_cs>=100000");
    // Offsets 1 and 2 in the same order by id give two different members; the shop therefore needs
    // at least three that match.
    const auto payer = pick(db, usable, 1);
    const auto receiver = pick(db, usable, 2);
    if (!payer || !receiver) {
        printNote("card services: the shop has too few stored-value cards with a balance");
        return;
    }
    const std::string czy = texts::Administrator.toStdString();
    measure(
        "transfer: 10 yuan between two stored-value cards, committed durably", raw, runs, {*payer, *receiver},
        [&](int) {
            // The last value is the payer's balance as picked. It stays right from run to run
            // because putBack restores it.
            const TransferInput in{QString::fromStdString(payer->hykh), QString::fromStdString(receiver->hykh),
                                   QStringLiteral("10"), Currency::fromRaw(payer->knye)};
            if (!SaveTransfer(db, in, texts::Administrator).saved())
                throw std::runtime_error("transfer refused");
        },
        [&](int) {
            raw.exec("BEGIN");
            readMember(raw, payer->hykh);
            readMember(raw, receiver->hykh);
            // The balances are changed by a difference inside the database, not written from the
            // values picked earlier.
            Statement out = raw.prepare("UPDATE hyxx SET knye_cs=knye_cs-? WHERE id=?");
            out.insert(std::int64_t(100000), payer->id);
            Statement in = raw.prepare("UPDATE hyxx SET knye_cs=knye_cs+? WHERE id=?");
            in.insert(std::int64_t(100000), receiver->id);
            Statement row =
                raw.prepare("INSERT INTO chongzhi (czid, hykh, czje, sjczje, czy, bz) VALUES (?, ?, ?, ?, ?, ?)");
            // Two rows, one for each card, with opposite signs: -100000 for the payer and 100000
            // for the receiver, so their sum is zero.
            row.insert(Clock::nowText().toStdString(), payer->hykh, std::int64_t(-100000), std::int64_t(-100000), czy,
                       "转出【10】元到会员〖" + receiver->hykh + "，" + receiver->hyxm + "〗的帐户");
            row.insert(Clock::nowText().toStdString(), receiver->hykh, std::int64_t(100000), std::int64_t(100000), czy,
                       "从会员〖" + payer->hykh + "，" + payer->hyxm + "〗转入【10】元");
            appendLog(raw, "从会员〖" + payer->hykh + "，" + payer->hyxm + "〗帐户转入【10】元到会员〖" +
                               receiver->hykh + "，" + receiver->hyxm + "〗的帐户");
            raw.exec("COMMIT");
        });
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const QString &folder = bench.folder;
    const int runs = bench.runs;

    // The shop is opened through the program before the raw connection is made to the same main
    // file.
    BenchShop shop(folder);
    TDM &dm = shop.dm();
    SqliteFile raw(shopMainFile(folder).toStdString());
    // Without equal durability the two sides would pay differently for a commit, and the ratio in
    // the row would mean nothing.
    matchProgramDurability(raw);

    // Each of the three leaves the shop as it found it, so none depends on the order of these
    // calls.
    statusChange(dm.ADOC1(), raw, runs);
    cardChange(dm.ADOC1(), dm.folder(), raw, runs);
    transfer(dm.ADOC1(), raw, runs);

    return 0;
}
