// Members on the generated shop. Member add: one new stored-value member
// with opening points and a card fee saved through the editor's save (the
// checks, the member row, its points-history, log and card-fee rows in one
// transaction), against the same look-ups and inserts replayed on the sqlite3
// C API in one transaction; every added member is taken out again between
// runs, untimed. Next card number: the automatic-number button's proposal,
// against the two reads it needs. Look-ups: FindMemberByCardOrPinyin by card
// number and by pinyin initials; by card number, pinyin initials and name in
// the member picker. Member lists: the member view's quick search, its first
// page and each kind of tree node, the member list window's first page with
// its sums and a title click on the whole list, each against the first keys
// and the first screen of rows (with the count and sums where the window
// waits for them) read straight from SQLite.
#include "benchrow.h"
#include "benchshop.h"
#include "sqlitewriter.h"

#include "core/members/cardstatus.h"
#include "core/members/memberpick.h"
#include "core/members/membersave.h"
#include "core/util/clock.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/app/main.h"
#include "gui/app/subsystems.h"
#include "gui/members/hygl.h"
#include "gui/members/jf_to_lp_hyselect.h"
#include "gui/members/memberview.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/share.h"
#include "gui/util/textorder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <string_view>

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

// What the save does, as plain statements: the look-ups of its checks (the
// card's history among them), then the four rows, committed.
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
    // A new card number must have no history left by a member deleted earlier.
    Statement history = raw.prepare("SELECT exists(SELECT 1 FROM xfxx WHERE hykh=?) OR exists(SELECT 1 FROM chongzhi "
                                    "WHERE hykh=?) OR exists(SELECT 1 FROM hyjfinfo WHERE hykh=?) OR exists(SELECT 1 "
                                    "FROM jifen WHERE hykh=?)");
    for (int i = 1; i <= 4; ++i)
        history.bind(i, card);
    while (history.step())
        (void)history.columnInt(0);
    history.reset();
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
    const Timing program = medianMs(runs, [&] { proposed = NextMemberCardNumber(db); });
    const double peak = peakResidentMiB();
    const Timing replay = medianMs(runs, [&] {
        (void)raw.scalar("SELECT hyid_length FROM baseset");
        Statement last = raw.prepare("SELECT hykh FROM hyxx ORDER BY id DESC LIMIT 1");
        while (last.step())
            (void)last.columnText(0);
    });
    printRow("NextMemberCardNumber (automatic card number)", program, replay, "< 100 ms", peak);
    printNote("NextMemberCardNumber proposed " + proposed.value_or(QStringLiteral("nothing")).toStdString());
}

// ---------------------------------------------------------------- member lists

constexpr int ScreenRows = 50;

// What a list shows first, straight from SQLite: its first keys and a
// screenful of rows; with sums, the count of its rows and the sums of the
// window's footer and a screenful of rows in key order, by the better of two
// plans: the count and a screenful as two statements, or one walk that reads
// a screenful and counts and sums the rest.
Timing rawFirstScreen(SqliteFile &raw, int runs, const std::string &where, const std::vector<std::string> &binds,
                      bool sums = false)
{
    const std::string condition = where.empty() ? std::string() : " WHERE " + where;
    const std::string totals =
        sums ? "SELECT count(*), sum(hyjf), sum(ljxf), sum(xfcs), sum(knye_cs), sum(ljczje), sum(czcs) FROM hyxx"
             : "SELECT count(*) FROM hyxx";
    const auto bindAll = [&](Statement &st) {
        for (std::size_t i = 0; i < binds.size(); ++i)
            st.bind(int(i) + 1, binds[i]);
    };
    if (!sums) {
        // The list's first page: the keys a keyed list reads when it opens
        // (10,001, to know whether there are more) and a screenful of rows by
        // them; its count and the rest of its keys come later, beside it.
        return medianMs(runs, [&] {
            Statement keys = raw.prepare("SELECT id FROM hyxx" + condition + " ORDER BY id LIMIT 10001");
            bindAll(keys);
            std::vector<std::int64_t> first;
            while (keys.step())
                first.push_back(keys.columnInt(0));
            keys.reset();
            std::string marks;
            const size_t shown = std::min<size_t>(first.size(), ScreenRows);
            for (size_t i = 0; i < shown; ++i)
                marks += i ? ",?" : "?";
            if (shown == 0)
                return;
            Statement rows = raw.prepare("SELECT * FROM hyxx WHERE id IN (" + marks + ")");
            for (size_t i = 0; i < shown; ++i)
                rows.bind(static_cast<int>(i) + 1, first[i]);
            while (rows.step())
                for (int c = 0; c < 37; ++c)
                    (void)rows.columnText(c);
            rows.reset();
        });
    }
    const Timing twoStatements = medianMs(runs, [&] {
        Statement count = raw.prepare(totals + condition);
        Statement rows =
            raw.prepare("SELECT * FROM hyxx" + condition + " ORDER BY id LIMIT " + std::to_string(ScreenRows));
        for (Statement *st : {&count, &rows}) {
            bindAll(*st);
            while (st->step())
                for (int c = 0; c < (st == &rows ? 37 : 7); ++c)
                    (void)st->columnText(c);
            st->reset();
        }
    });
    const Timing oneWalk = medianMs(runs, [&] {
        Statement all = raw.prepare("SELECT * FROM hyxx" + condition + " ORDER BY id");
        bindAll(all);
        std::int64_t n = 0, total = 0;
        while (all.step()) {
            if (n++ < ScreenRows)
                for (int c = 0; c < 37; ++c)
                    (void)all.columnText(c);
            else if (sums)
                for (int c = 10; c < 17; ++c)
                    total += all.columnInt(c);
        }
        all.reset();
        (void)total;
    });
    return better(twoStatements, oneWalk);
}

// A look-up of one member: the rows that match, read whole.
Timing rawLookup(SqliteFile &raw, int runs, const std::string &where, const std::string &value)
{
    return medianMs(runs, [&] {
        Statement st = raw.prepare("SELECT * FROM hyxx WHERE " + where);
        st.bind(1, value);
        while (st.step())
            for (int c = 0; c < 37; ++c)
                (void)st.columnText(c);
        st.reset();
    });
}

QTreeWidgetItem *treeNode(QTreeWidget *tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

struct Sample {
    std::string card, initials, name, group, level, offer;
};

Sample sampleMember(SqliteFile &raw)
{
    Sample s;
    Statement st = raw.prepare("SELECT hykh, pyjm, hyxm, hyfz, hykjb FROM hyxx WHERE id = (SELECT max(id) / 2 FROM "
                               "hyxx)");
    if (st.step()) {
        s.card = st.columnText(0);
        s.initials = st.columnText(1);
        s.name = st.columnText(2);
        s.group = st.columnText(3);
        s.level = st.columnText(4);
    }
    st.reset();
    Statement group = raw.prepare("SELECT hyfz FROM hyxx WHERE hyfz<>'' GROUP BY hyfz ORDER BY count(*) DESC LIMIT 1");
    if (group.step())
        s.group = group.columnText(0);
    group.reset();
    return s;
}

void memberLists(SqliteFile &raw, int runs)
{
    const Sample sample = sampleMember(raw);
    const QString name = QString::fromStdString(sample.name);
    // Two characters of a name: what a cashier types to find a member.
    const QString namePart = name.right(2);
    double peak = 0;

    // The picker's look-ups.
    {
        Tfrmjf_to_lp_hyselect picker(MemberPickPurpose::PickMemberForRecharge);
        picker.show();
        QApplication::processEvents();
        auto *card = picker.findChild<QLineEdit *>(QStringLiteral("Edthykh"));
        auto *xm = picker.findChild<QLineEdit *>(QStringLiteral("Edtxm"));
        auto *initials = picker.findChild<QLineEdit *>(QStringLiteral("Edtpyjm"));
        const auto search = [&](const QString &k, const QString &n, const QString &p) {
            card->setText(k);
            xm->setText(n);
            initials->setText(p);
            picker.BtnSearchClick();
            QApplication::processEvents();
        };
        const auto none = [&] { search({}, {}, QStringLiteral("-")); };
        Timing t = medianOfSteps(
            runs, none, [&] { search(QString::fromStdString(sample.card), {}, {}); }, &peak);
        const Timing rawCard = rawLookup(raw, runs, "hykh=?", sample.card);
        printRow("member picker: look-up by card number", t, rawCard, paintedGoal(rawCard), peak);
        t = medianOfSteps(
            runs, none, [&] { search({}, {}, QString::fromStdString(sample.initials)); }, &peak);
        const Timing rawInitials = rawFirstScreen(raw, runs, "pyjm=?", {sample.initials});
        printRow("member picker: look-up by pinyin initials (" + std::to_string(picker.grid()->rowCount()) +
                     " members)",
                 t, rawInitials, paintedGoal(rawInitials), peak);
        t = medianOfSteps(
            runs, none, [&] { search({}, namePart, {}); }, &peak);
        // The better of two plans: the table in key order, or the names' index.
        const std::string namePattern = "%" + namePart.toStdString() + "%";
        printRow("member picker: name contains two characters (" + std::to_string(picker.grid()->rowCount()) +
                     " members)",
                 t,
                 better(rawFirstScreen(raw, runs, "hyxm LIKE ? ESCAPE '\\'", {namePattern}),
                        rawFirstScreen(raw, runs, "id IN (SELECT id FROM hyxx WHERE hyxm LIKE ? ESCAPE '\\')",
                                       {namePattern})),
                 "<= 1.5x raw", peak);
        t = medianOfSteps(
            runs, none, [&] { search({}, namePart.left(1), QString::fromStdString(sample.initials)); }, &peak);
        const Timing rawBoth = rawFirstScreen(raw, runs, "hyxm LIKE ? ESCAPE '\\' AND pyjm=?",
                                              {"%" + namePart.left(1).toStdString() + "%", sample.initials});
        printRow("member picker: name and initials together", t, rawBoth, paintedGoal(rawBoth), peak);
    }

    // Enter in a card box of the card services and the counter: one member by
    // card number or pinyin initials, the first in table order.
    {
        const QSqlDatabase db = DM->ADOC1();
        const auto row = [&](const char *what, const std::string &typed) {
            resetPeakResident();
            bool found = false;
            // As Enter in a card box runs it: one turn of the window thread.
            TurnWatch::reset();
            const Timing t = medianMs(runs, [&] {
                TurnWatch::turn(
                    [&] { found = FindMemberByCardOrPinyin(db, QString::fromStdString(typed)).member.has_value(); });
            });
            const TurnFigures turns = TurnWatch::take();
            const double peakMiB = peakResidentMiB();
            const Timing rawMs = medianMs(runs, [&] {
                Statement st = raw.prepare("SELECT * FROM hyxx WHERE id = (SELECT min(id) FROM (SELECT id FROM hyxx "
                                           "WHERE hykh=? UNION ALL SELECT id FROM hyxx WHERE pyjm=?))");
                st.bind(1, typed);
                st.bind(2, typed);
                if (st.step())
                    for (int c = 0; c < 37; ++c)
                        (void)st.columnText(c);
                st.reset();
            });
            TurnWatch::keep(turns);
            printRow(std::string("FindMemberByCardOrPinyin: ") + what + (found ? "" : " (not found)"), t, rawMs,
                     "<= 1.5x raw", peakMiB);
        };
        row("a card number", sample.card);
        row("pinyin initials", sample.initials);
    }

    // The main window's member view.
    TfrmMain main;
    auto *view = qobject_cast<MemberView *>(main.viewContent(MainView::Members));
    if (!view) {
        printNote("member view: not registered");
        return;
    }
    const Timing viewFirst = medianOfSteps(
        runs, [&] { main.BtnhyxfClick(); },
        [&] {
            main.BtnhyglClick();
            QApplication::processEvents();
        },
        &peak);
    printRow("member view: switch to it, tree and first page of every member", viewFirst,
             rawFirstScreen(raw, runs, {}, {}), "< 200 ms", peak);

    auto *box = view->findChild<QLineEdit *>(QStringLiteral("Edthykh_1"));
    const auto quick = [&](const QString &text) {
        box->setText(text);
        view->BtnSearchClick();
        QApplication::processEvents();
    };
    // The text contained in the card number, the initials or the name: the
    // better of two plans, the table in key order or the three columns' indexes.
    const auto rawQuick = [&](const std::string &typed) {
        const std::string pattern = "%" + typed + "%";
        return better(
            rawFirstScreen(raw, runs, "hykh LIKE ? ESCAPE '\\' OR pyjm LIKE ? ESCAPE '\\' OR hyxm LIKE ? ESCAPE '\\'",
                           {pattern, pattern, pattern}),
            rawFirstScreen(raw, runs,
                           "id IN (SELECT id FROM hyxx WHERE hykh LIKE ? ESCAPE '\\' UNION ALL SELECT id FROM hyxx "
                           "WHERE pyjm LIKE ? ESCAPE '\\' UNION ALL SELECT id FROM hyxx WHERE hyxm LIKE ? ESCAPE '\\')",
                           {pattern, pattern, pattern}));
    };
    Timing t = medianOfSteps(
        runs, [&] { quick(QStringLiteral("-")); }, [&] { quick(namePart); }, &peak);
    printRow("member view: quick search, two characters of a name (" + std::to_string(view->grid()->rowCount()) +
                 " members)",
             t, rawQuick(namePart.toStdString()), "< 200 ms", peak);
    t = medianOfSteps(
        runs, [&] { quick(QStringLiteral("-")); }, [&] { quick(QString::fromStdString(sample.card)); }, &peak);
    printRow("member view: quick search, a whole card number", t, rawQuick(sample.card), "<= 1.5x raw", peak);

    auto *tree = view->findChild<QTreeWidget *>(QStringLiteral("TreeView1"));
    const struct {
        const char *label;
        QString node;
        const char *column;
        std::string value;
    } nodes[] = {
        {"a group", QString::fromStdString(sample.group), "hyfz", sample.group},
        {"a level", QString::fromStdString(sample.level), "hykjb", sample.level},
        // A kind of offer: the members holding any offer of that kind.
        {"an offer kind", QStringLiteral("存款优惠"), "czjcyhms", "存款优惠"},
        {"a status (挂失)", QStringLiteral("挂失"), "hyzt", "挂失"},
        {"a status (可用)", QStringLiteral("可用"), "hyzt", "可用"},
        {"a sex", QStringLiteral("女"), "hyxb", "女"},
    };
    for (const auto &n : nodes) {
        QTreeWidgetItem *node = treeNode(tree, n.node);
        if (!node) {
            printNote(std::string("member view: no tree node for ") + n.label);
            continue;
        }
        t = medianOfSteps(
            runs,
            [&] {
                // Nothing chosen, so that choosing the node is a change.
                tree->clearSelection();
                quick(QStringLiteral("-"));
            },
            [&] {
                tree->setCurrentItem(node);
                QApplication::processEvents();
            },
            &peak);
        const bool offerKind = std::string_view(n.column) == "czjcyhms";
        const std::string where = offerKind ? "(czjcyhms=? OR czjcyhms IN (SELECT yhmc FROM czjcset WHERE yhzl_type=0))"
                                            : std::string(n.column) + "=?";
        printRow(std::string("member view: tree node, ") + n.label + " (" + std::to_string(view->grid()->rowCount()) +
                     " members)",
                 t, rawFirstScreen(raw, runs, where, {n.value}), "< 200 ms", peak);
        tree->clearSelection();
    }

    // A title click on the whole list: the first screen in the new order.
    DBGridEh *grid = view->grid();
    const int nameColumn = grid->columnOfField(QStringLiteral("hyxm"));
    // Timed until the first page of the new order has arrived and is painted.
    t = medianOfSteps(
        runs, [&] { view->pop4_member_refreshClick(); },
        [&] {
            grid->titleClick(nameColumn);
            while (grid->dataSet().awaitsOrder())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents);
            grid->viewport()->repaint();
        },
        &peak);
    // The same order as the grid's: by reading, members of one name oldest first.
    registerListTextCollation(raw.handle());
    const Timing rawSort = medianMs(runs, [&] {
        Statement st = raw.prepare("SELECT * FROM hyxx ORDER BY hyxm COLLATE zvtext DESC, id ASC LIMIT " +
                                   std::to_string(ScreenRows));
        while (st.step())
            for (int c = 0; c < 37; ++c)
                (void)st.columnText(c);
        st.reset();
    });
    printRow("member view: title click on the name, every member", t, rawSort, "< 200 ms", peak);
    t = medianOfSteps(
        runs, [&] { view->pop4_member_refreshClick(); },
        [&] {
            grid->titleClick(nameColumn);
            untilListRead(*grid);
        },
        &peak);
    const Timing rawWholeSort = medianMs(runs, [&] {
        Statement st = raw.prepare("SELECT id FROM hyxx ORDER BY hyxm COLLATE zvtext DESC, id ASC");
        std::int64_t n = 0;
        while (st.step())
            n += st.columnInt(0);
        st.reset();
        (void)n;
    });
    printRow("member view: title click on the name, the whole new order read", t, rawWholeSort, "-", peak);

    // The member list window: tree, first page and the sums of every member.
    std::unique_ptr<Tfrmhygl> window;
    t = medianOfSteps(
        runs, [&] { window.reset(); },
        [&] {
            window = std::make_unique<Tfrmhygl>();
            window->show();
            QApplication::processEvents();
        },
        &peak);
    printRow("member list window: open, tree and first page of every member", t, rawFirstScreen(raw, runs, {}, {}),
             "< 200 ms", peak);
    t = medianOfSteps(
        runs, [&] { window.reset(); },
        [&] {
            window = std::make_unique<Tfrmhygl>();
            window->show();
            QApplication::processEvents();
            untilTotalsShown(*window->grid());
        },
        &peak);
    printRow("member list window: open until the count and sums of every member show", t,
             rawFirstScreen(raw, runs, {}, {}, true), "-", peak);
    window.reset();
}

} // namespace

int main(int argc, char **argv)
{
    const BenchApp bench(argc, argv);
    const QString &folder = bench.folder;
    const int runs = bench.runs;
    // The member view is the members' content of the main window.
    registerSubsystems();

    BenchShop shop(folder);
    TDM &dm = shop.dm();
    SqliteFile raw(shopMainFile(folder).toStdString());
    matchProgramDurability(raw);

    memberAdd(dm, raw, runs);
    nextCardNumber(dm.ADOC1(), raw, runs);
    memberLists(raw, runs);

    return 0;
}
