// Members on the generated shop. Member add: one new stored-value member
// with opening points and a card fee saved through the editor's save (the
// checks, the member row, its points-history, log and card-fee rows in one
// transaction), against the same look-ups and inserts replayed on the sqlite3
// C API in one transaction; every added member is taken out again between
// runs, untimed. Next card number: the automatic-number button's proposal,
// against the two reads it needs.
#include "benchrow.h"
#include "sqlitewriter.h"

#include "members/membersave.h"
#include "util/clock.h"
#include "util/numbers.h"
#include "util/share.h"
#include "util/sql.h"
#include "util/texts.h"
#include "util/zvdata.h"

#include <QApplication>
#include <QElapsedTimer>

using namespace zv;
using namespace zv::bench;
using namespace zv::members;

namespace
{

// ---------------------------------------------------------------- member add

struct AddInput {
    QString level;
    QString offer;
};

// A level and a deposit offer the shop has, so that the save passes its checks.
AddInput addInput(const QSqlDatabase &db)
{
    AddInput in;
    in.level =
        scalar(db, QStringLiteral("select hyjb from hyjb where hyjb<>? order by id"), {texts::WalkInName}).toString();
    in.offer = scalar(db, QStringLiteral("select yhmc from czjcset where yhzl_type<>2 order by id")).toString();
    return in;
}

MemberForm newMember(const AddInput &in, const QString &card)
{
    MemberForm f;
    f.hykh = card;
    f.hyxm = QStringLiteral("测试会员") + card;
    f.pyjm = QStringLiteral("CSHY");
    f.hyzt = QStringLiteral("可用");
    f.hyklx = QStringLiteral("储值卡");
    f.hykjb = in.level;
    f.hyjf = QStringLiteral("100");
    f.hypass = f.surepass = QStringLiteral("1234");
    f.knye_cs = QStringLiteral("500");
    f.czjcyhms = in.offer;
    f.expires = true;
    f.dqrq = QDate::currentDate().addDays(365);
    f.mobile = QStringLiteral("13800000000");
    f.birthday = QStringLiteral("1990-05-06");
    f.bkrq = QDate::currentDate();
    f.fee = QStringLiteral("5");
    return f;
}

// What the save does, as plain statements: the three look-ups of its checks,
// then the four rows, committed.
void rawAdd(SqliteFile &raw, const AddInput &in, const std::string &card, const std::string &now)
{
    const std::string name = "测试会员" + card;
    const std::string level = in.level.toStdString();
    const std::string offer = in.offer.toStdString();
    raw.exec("BEGIN");
    for (const auto &[sql, value] :
         {std::pair<const char *, std::string>{"SELECT count(*) FROM hyxx WHERE hykh=?", card},
          {"SELECT hyjb FROM hyjb WHERE hyjb=?", level},
          {"SELECT yhmc FROM czjcset WHERE yhmc=? AND yhzl_type<>2", offer}}) {
        Statement st = raw.prepare(sql);
        st.bind(1, value);
        while (st.step())
            (void)st.columnText(0);
    }
    Statement member = raw.prepare(
        "INSERT INTO hyxx (hykh, hyxm, pyjm, hyzt, hyklx, hykjb, hyjf, bz, zdsj, dqrq, hypass, hyxb, mobile, phone, "
        "birthday, dwzy, dzyx, hyzjmc, zjhm, qtxx, lxdz, bkrq, hyfz, zdy1, zdy2, zdy3, zdy4, zdy5, zdy6, knye_cs, "
        "czjcyhms) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
    const std::string day = now.substr(0, 10);
    member.insert(card, name, "CSHY", "可用", "储值卡", level, std::int64_t(1000000), "", 1, day, "1234", "",
                  "13800000000", "", "1990-05-06", "", "", "", "", "", "", day, "", "", "", "", "", "", "",
                  std::int64_t(5000000), offer);
    Statement points =
        raw.prepare("INSERT INTO hyjfinfo (jfid, jflx, jf, hykh, czy, remark) VALUES (?, ?, ?, ?, ?, ?)");
    points.insert(now, "增加积分", std::int64_t(1000000), card, "系统管理员", "会员开户，增加【100】个积分");
    Statement log = raw.prepare("INSERT INTO rzinfo (rzsj, sj_date, czy, rzsx) VALUES (?, ?, ?, ?)");
    log.insert(now, day, "系统管理员", "添加了会员〖" + name + "〗信息");
    Statement fee = raw.prepare("INSERT INTO szjl (szid, szxm, szlx, srje, czy, bz) VALUES (?, ?, ?, ?, ?, ?)");
    fee.insert(now, "会员卡工本费", "收入", std::int64_t(50000), "系统管理员",
               "新增会员《" + card + "》，〖" + name + "〗，收工本费：5元");
    raw.exec("COMMIT");
}

// Takes an added member and its rows out again.
void removeAdded(SqliteFile &raw, const std::string &card)
{
    const std::string name = "测试会员" + card;
    raw.exec("BEGIN");
    for (const char *sql : {"DELETE FROM hyxx WHERE hykh=?", "DELETE FROM hyjfinfo WHERE hykh=?"}) {
        Statement st = raw.prepare(sql);
        st.insert(card);
    }
    Statement log = raw.prepare("DELETE FROM rzinfo WHERE rzsx=?");
    log.insert("添加了会员〖" + name + "〗信息");
    Statement fee = raw.prepare("DELETE FROM szjl WHERE szxm='会员卡工本费' AND bz=?");
    fee.insert("新增会员《" + card + "》，〖" + name + "〗，收工本费：5元");
    raw.exec("COMMIT");
}

void memberAdd(TDM &dm, SqliteFile &raw, int runs)
{
    const QSqlDatabase db = dm.ADOC1();
    const AddInput in = addInput(db);
    if (in.level.isEmpty() || in.offer.isEmpty()) {
        printNote("member add: the shop has no level or no deposit offer");
        return;
    }
    const qint64 members = raw.scalar("SELECT count(*) FROM hyxx");

    // Program and raw saves take turns, each starting on an empty write-ahead
    // log, so that neither pays for a checkpoint of the other's pages.
    std::vector<double> program, replay;
    resetPeakResident();
    for (int i = 0; i < runs; ++i) {
        const QString card = QStringLiteral("BENCH-P%1").arg(i);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        QElapsedTimer t;
        t.start();
        const MemberSaveResult r = SaveMember(db, MemberEditMode::Add, QString(), newMember(in, card),
                                              share::CurrentOperator, dm.folder(), PhotoPlan{});
        program.push_back(t.nsecsElapsed() / 1e6);
        if (!r.saved())
            printNote("member add: refused with " + r.refusal->text.toStdString());
        removeAdded(raw, card.toStdString());

        const std::string rawCard = "BENCH-R" + std::to_string(i);
        raw.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        t.restart();
        rawAdd(raw, in, rawCard, Clock::nowText().toStdString());
        replay.push_back(t.nsecsElapsed() / 1e6);
        removeAdded(raw, rawCard);
    }
    const double peak = peakResidentMiB();
    printRow("member add committed (stored-value card, points and fee; " + std::to_string(members) + " members)",
             median(program), median(replay), "< 100 ms", peak);
}

// ---------------------------------------------------------------- next card number

void nextCardNumber(const QSqlDatabase &db, SqliteFile &raw, int runs)
{
    resetPeakResident();
    std::optional<QString> proposed;
    const double program = medianMs(runs, [&] { proposed = NextMemberCardNumber(db); });
    const double peak = peakResidentMiB();
    const double replay = medianMs(runs, [&] {
        (void)raw.scalar("SELECT hyid_length FROM baseset");
        Statement last = raw.prepare("SELECT hykh FROM hyxx ORDER BY id DESC LIMIT 1");
        while (last.step())
            (void)last.columnText(0);
    });
    printRow("NextMemberCardNumber (automatic card number)", program, replay, "< 100 ms", peak);
    printNote("NextMemberCardNumber proposed " + proposed.value_or(QStringLiteral("nothing")).toStdString());
}

} // namespace

int main(int argc, char **argv)
{
    const QString folder = shopFolder(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = benchRuns(5);

    TDM dm(folder);
    DM = &dm;
    share::CurrentOperator = texts::Administrator;
    SqliteFile raw(shopMainFile(folder).toStdString());
    // The same durability as the program's connection.
    raw.exec("PRAGMA synchronous=FULL");
    raw.exec("PRAGMA busy_timeout=5000");

    memberAdd(dm, raw, runs);
    nextCardNumber(dm.ADOC1(), raw, runs);

    DM = nullptr;
    return 0;
}
