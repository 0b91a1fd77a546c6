// A shop's day through the windows, on a fresh database and on a copy of a
// small generated shop: every step is checked against the crash test's ledger
// invariants, the shift ticket against sums kept from what was typed, and a
// backup restored into another folder against the tables it was made from.
#include "core/app/operators.h"
#include "core/goods/goodsrecord.h"
#include "core/points/gifts.h"
#include "core/points/offers.h"
#include "core/reports/incomeexpense.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/currency.h"
#include "core/util/gbk.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "core/util/zvdata.h"
#include "gui/app/appexit.h"
#include "gui/app/databackup.h"
#include "gui/app/datarestore.h"
#include "gui/app/login.h"
#include "gui/app/main.h"
#include "gui/counter/counterview.h"
#include "gui/counter/hyxf.h"
#include "gui/goods/cgrk.h"
#include "gui/goods/scratchpickerform.h"
#include "gui/members/hygl_add.h"
#include "gui/points/hychongzhi.h"
#include "gui/points/jf_to_lp.h"
#include "gui/points/jf_to_lp_select.h"
#include "gui/reports/jbtj.h"
#include "gui/reports/shouru_zhichu.h"
#include "gui/reports/statisticsform.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "registry.h"
#include "systemtest.h"
#include "widgettest.h"

#ifdef ZV_HAVE_GENSHOP
#include "genshop.h"
#endif

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <cstdio>
#include <functional>
#include <memory>

namespace shopday_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;

namespace
{

// The clock is fixed on this date for the whole run, and the generated shop's trade ends the day
// before it. The bills, recharges and entries counted for this date are therefore the ones the
// test made itself.
const QDate Day(2026, 6, 15);
// The level the three cards are given. It is inserted with zk 9000, which stands for 0.9, so cola
// at 20 sells for 18 and tea at 35 for 31.5.
const QString Level = QStringLiteral("日常会员");
const QString Supplier = QStringLiteral("日鲜供货商");
// Set up with the figure 110. A recharge of 200 on the card that has this offer ends as a balance
// of 220.
const QString DepositOffer = QStringLiteral("日存百送十");
// Set up as 90 for 10 uses, so a recharge of 90 leaves 10 on the card, which the database holds as
// 100000.
const QString CountOffer = QStringLiteral("日十次卡");
const QString IncomeItem = QStringLiteral("日杂项收入");
const QString ExpenseItem = QStringLiteral("日房租");
const QString Gift = QStringLiteral("DAYL1");
// The cashier of the day, with every right: the shift is hers alone.
const QString Cashier = QStringLiteral("日班");
const QString CashierPassword = QStringLiteral("12");

// The values typed into the goods form, kept as text. A sale may scan either bh or sptm, and the
// selling price sj is the one the level's discount is taken from.
struct Goods {
    QString bh, spmc, sptm, jj, sj;
};
// Bought at 12 and sold at 20. These codes and names must not occur in the generated shop either,
// since the same steps and exact stock checks run on a copy of it.
const Goods Cola{QStringLiteral("DAY1"), QStringLiteral("日可乐"), QStringLiteral("6990000000011"),
                 QStringLiteral("12"), QStringLiteral("20")};
const Goods Tea{QStringLiteral("DAY2"), QStringLiteral("日茶叶"), QStringLiteral("6990000000028"), QStringLiteral("20"),
                QStringLiteral("35")};

// What is typed for one new card. The panel is the suffix of the widget names for that card kind,
// so zk gives Edthykjb_zk and Edtmemo_zk. The offerBox is the object name of the combo box that
// takes the offer, and it stays empty when the kind has none.
struct Member {
    QString card, name, kind, panel, offerBox, offer, fee;
};
// The one card with a fee. Its 5 yuan comes back later as one income entry on the shift ticket,
// while the other two cards type 0 and add no entry.
const Member DiscountCard{QStringLiteral("K901"),
                          QStringLiteral("日折扣"),
                          QStringLiteral("折扣卡"),
                          QStringLiteral("zk"),
                          QString(),
                          QString(),
                          QStringLiteral("5")};
const Member StoredCard{QStringLiteral("K902"), QStringLiteral("日储值"),      QStringLiteral("储值卡"),
                        QStringLiteral("czk"),  QStringLiteral("Edtyhfs_czk"), DepositOffer,
                        QStringLiteral("0")};
const Member CountCard{QStringLiteral("K903"), QStringLiteral("日计次"),      QStringLiteral("计次卡"),
                       QStringLiteral("jck"),  QStringLiteral("Edtjcms_jck"), CountOffer,
                       QStringLiteral("0")};

// Turns a literal into an amount. The parse result is dereferenced directly, so the text must be a
// valid figure. Raw values have four decimals: "31.5" corresponds to the 315000 found in the
// database.
Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

// The shift's figures as the test adds them up from the values it typed.
struct Sums {
    Currency cash, card, recharged, income, expense;
    int bills = 0, recharges = 0, entries = 0;
};

// One line of the day's table for the closing note.
struct StepRow {
    QString step;
    QString wrote;
    qint64 checks = 0;
    int violations = 0;
    qint64 ms = 0;
    qint64 checkMs = 0;
};

// Rows per table of the main file.
QMap<QString, qint64> tableCounts(const QSqlDatabase &db)
{
    QMap<QString, qint64> out;
    for (const QString &table :
         zv::test::rowsOf(db, QStringLiteral("select name from main.sqlite_master where type='table' and name not "
                                             "like 'sqlite_%' order by name")))
        out.insert(table, scalar(db, QStringLiteral("select count(*) from main.\"%1\"").arg(table)).toLongLong());
    return out;
}

// Every row of every table, the settings row without the moment of the last
// restore (which the restore itself writes).
QMap<QString, QStringList> contentDigest(const QSqlDatabase &db)
{
    QMap<QString, QStringList> out = zv::test::tableDigest(db);
    QStringList kept;
    // The columns are read from the schema rather than listed here, so a setting added later is
    // compared as well. The names are quoted because they go straight into the select below.
    for (const QString &column : zv::test::rowsOf(db, QStringLiteral("select name from pragma_table_info('baseset')")))
        if (column != QLatin1String("LastRestoreDate"))
            kept << QLatin1Char('"') + column + QLatin1Char('"');
    out.insert(QStringLiteral("baseset"),
               zv::test::rowsOf(db, QStringLiteral("select %1 from baseset order by rowid").arg(kept.join(u','))));
    return out;
}

// A short fingerprint for the printed table: the first 12 hex digits of a SHA-1 over the joined
// rows. The test's verdict comes from comparing the rows themselves, not from this value.
QString hashOf(const QStringList &rows)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(rows.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex().left(12));
}

// Runs the whole list of crash test invariants over the database as it stands and gathers the
// result in one Findings, with the number of checks and the text of the violations.
zv::crash::Findings ledgerFindings(const QSqlDatabase &db)
{
    zv::crash::Findings f;
    // There is no crash journal here, so the checks get an empty one. It is a named local because
    // the input holds a pointer to it, which must stay valid while the loop runs.
    const std::vector<zv::crash::JournalEntry> none;
    const zv::crash::CheckInput in{db, &none, 0};
    for (const zv::crash::Invariant &inv : zv::crash::invariants())
        inv.check(in, f);
    return f;
}

#ifdef ZV_HAVE_GENSHOP
// The generated shop, made once per run; each test works on a copy.
QString generatedShopFolder()
{
    // Static, so the folder outlives the single test and is removed when the program ends. The
    // null pointer also marks that the shop has not been generated yet.
    static std::unique_ptr<QTemporaryDir> dir;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QElapsedTimer timer;
        timer.start();
        bench::ShopOptions options;
        options.scale = 0.005;
        // A fixed seed keeps the generated data the same from run to run, so a failure can be
        // repeated.
        options.seed = 7;
        // Trade stops the day before, which leaves the tested day empty. Bills generated on it
        // could otherwise add to the ledgers of the same date.
        options.end = Day.addDays(-1);
        const bench::ShopCounts made =
            bench::GenerateShop(QDir(dir->path()).filePath(QString::fromLatin1(TDM::MainFileName)), options);
        std::printf("generated %lld members, %lld bills in %lld ms\n", static_cast<long long>(made.members),
                    static_cast<long long>(made.bills), static_cast<long long>(timer.elapsed()));
    }
    return dir->path();
}
#endif

// Fixture that owns the main window, the fixed clock, the file standing in for the printer port
// and the table of results. The helpers drive real dialogs: a script is queued first, then the
// call that opens the dialog is made, and the database is read afterwards. Both tests share runDay
// and differ in what prepareFolder puts in the data folder.
class ShopDay : public zv::test::DbTest
{
protected:
    // Files put in the data folder before the program opens it.
    virtual void prepareFolder() {}

    void SetUp() override
    {
        // Has to come before the base SetUp, which opens the database. Files copied in after that
        // would not be the ones in use.
        prepareFolder();
        DbTest::SetUp();
        // Ending the program is counted instead of carried out, so the restore can ask for it
        // without stopping the test run.
        setTerminateHook([this] { ++m_ends; });
        m_minute = 0;
        Clock::setFixed(QDateTime(Day, QTime(8, 0)));
        m_port = QDir(folder()).filePath(QStringLiteral("lpt1"));
        // Creates the port file empty, so it exists before the override sends LPT1 to it and the
        // ticket step can later resize it.
        QFile touch(m_port);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
        touch.close();
        setPortOverride(QStringLiteral("LPT1"), m_port);
        // Puts the settings into a known state, whatever the database came with. With
        // hyxf_money_select at 0 a sale is finished by F5 without the checkout dialog, and with
        // isprintxiaopiao at 0 no ticket is wanted. The two steps that need them switch them on
        // and then off again.
        WriteBaseSet(db(), {{"isprintxiaopiao", 0},
                            {"hyxf_money_select", 0},
                            {"DownZdsj", 0},
                            {"printtype", 0},
                            {"dk", 0},
                            {"ismoneybox", 0},
                            {"printtitle", QStringLiteral("日店")}});
    }
    void TearDown() override
    {
        // The window goes first, while the database it works on is still open. It may still exist
        // here if the day stopped early. The hook is cleared as well, because it captures this
        // fixture.
        m_main.reset();
        setTerminateHook(nullptr);
        clearPortOverrides();
        DbTest::TearDown();
    }

    // What the shop sets up before its day: a level, offers, a supplier, two
    // goods, income and expense items and a gift.
    void setUpShop()
    {
        ASSERT_EQ(AddOperator(db(), Cashier, CashierPassword), AddOperatorResult::Added);
        // A new operator is given full rights at once. The later steps run as this cashier and use
        // deletion, returns, reports and backup.
        zv::test::RightsOf(db(), Cashier).setAll(1);
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk, sjjf1, sjjf2) values (?, 9000, 0, 0)"), {Level});
        runQuery(db(),
                 QStringLiteral("insert into ghsxx (ghsmc, pyjm, lxr, dh, cz, yhzh, lxdz) values "
                                "(?, 'RXGHS', '王', '8888', '', '6222', '')"),
                 {Supplier});
        ASSERT_TRUE(
            points::AddOffer(db(), {DepositOffer, points::OfferKind::Deposit, QStringLiteral("110"), {}}).saved());
        ASSERT_TRUE(points::AddOffer(
                        db(), {CountOffer, points::OfferKind::CountPackage, QStringLiteral("90"), QStringLiteral("10")})
                        .saved());
        reports::AddIncomeItem(db(), IncomeItem, reports::KindIncome);
        reports::AddIncomeItem(db(), ExpenseItem, reports::KindExpense);
        // The 20 is the stock and the 10 the points for one piece. Redeeming two therefore costs
        // 20 points and leaves 18 in dhsp.
        ASSERT_TRUE(points::AddGift(db(), {Gift, QStringLiteral("日礼品"), QString(), QStringLiteral("6990000000099"),
                                           QStringLiteral("20"), QStringLiteral("10"), QString()})
                        .saved());
        // Saved through the same function for both goods, without opening the window. No stock is
        // given here; the pieces sold later come from the receiving step.
        for (const Goods &g : {Cola, Tea}) {
            goods::GoodsForm f;
            f.bh = g.bh;
            f.spmc = g.spmc;
            f.sptm = g.sptm;
            f.jj = g.jj;
            f.sj = g.sj;
            f.zdsj = QStringLiteral("1");
            f.kcsx = QStringLiteral("1000");
            f.kcxx = QStringLiteral("0");
            goods::SaveGoods(db(), goods::GoodsEditMode::Add, QString(), f, operatorName());
        }
    }

    // Runs one step of the day a minute after the last, then checks the ledgers.
    void step(const QString &name, const std::function<void()> &body)
    {
        SCOPED_TRACE(name.toStdString());
        // Counts from 8:00, so the first step runs at 8:01 and the third at 8:03. Records of
        // different steps thus get different times, and the run does not depend on the real clock.
        Clock::setFixed(QDateTime(Day, QTime(8, 0)).addSecs(60 * ++m_minute));
        const auto before = tableCounts(db());
        QElapsedTimer timer;
        timer.start();
        body();
        const qint64 ms = timer.elapsed();
        const auto after = tableCounts(db());
        QStringList wrote;
        // Walks the tables present after the step. One created by the step itself counts as having
        // had 0 rows, since value() returns zero for a missing key.
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (it.value() != before.value(it.key()))
                wrote << QStringLiteral("%1%2%3")
                             .arg(it.key(),
                                  it.value() > before.value(it.key()) ? QStringLiteral("+") : QStringLiteral("-"))
                             .arg(qAbs(it.value() - before.value(it.key())));
        // Restarted so that the time of the ledger check is not counted into the step.
        timer.restart();
        const zv::crash::Findings f = ledgerFindings(db());
        EXPECT_TRUE(f.violations.isEmpty()) << f.violations.join(QLatin1Char('\n')).toStdString();
        m_rows.append({name, wrote.join(QLatin1Char(' ')), f.checks, int(f.violations.size()), ms, timer.elapsed()});
    }

    void printTable(const char *title) const
    {
        std::printf("\n%s\n| step | rows added/removed | checks | violations | step ms | check ms |\n"
                    "|---|---|---|---|---|---|\n",
                    title);
        for (const StepRow &r : m_rows)
            std::printf("| %s | %s | %lld | %d | %lld | %lld |\n", r.step.toUtf8().constData(),
                        r.wrote.toUtf8().constData(), static_cast<long long>(r.checks), r.violations,
                        static_cast<long long>(r.ms), static_cast<long long>(r.checkMs));
        std::fflush(stdout);
    }

    // A counter form opened behind the member's password box (an empty one), or directly.
    static void throughPassword(ModalScript &script, std::function<void(QDialog &)> form)
    {
        script.next([&script, form](QDialog &d) {
            if (!d.objectName().endsWith(QLatin1String("_pass"))) {
                form(d);
                return;
            }
            // Queued before Return is pressed, so the handler is already in place when the counter
            // form opens.
            script.next(form);
            auto *box = child<QLineEdit>(d, "Edtpass");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
    // Types the code and presses Return, as a scanner would. Repeating a code raises the quantity:
    // cola scanned twice is sold as 2 pieces for 36.
    static void scan(QDialog &form, const QString &code, int times = 1)
    {
        auto *box = child<QLineEdit>(form, "Edtspid");
        for (int i = 0; i < times; ++i) {
            box->setFocus();
            QTest::keyClicks(box, code);
            QTest::keyClick(box, Qt::Key_Return);
        }
    }
    // The counter page inside the main window. It needs m_main, so it can be used from the login
    // step on, and again once the window has been rebuilt after the restore.
    counter::CounterView *view() const
    {
        return qobject_cast<counter::CounterView *>(m_main->viewContent(MainView::Counter));
    }
    // Makes the card the current member, which sales, returns and bill actions then apply to. Call
    // it before them; the check catches a lookup that left another member on screen.
    void lookUp(const QString &card)
    {
        auto *box = child<QLineEdit>(*view(), "Edthykh");
        box->setText(card);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(view()->currentMember().hykh, card);
    }
    // Searches the bills of the member shown, so lookUp must come first. The ASSERT returns from
    // this helper alone, and the caller carries on after a failure.
    void selectBill(const QString &xfid)
    {
        DBGridEh *bills = view()->billsGrid();
        for (int r = 0; r < bills->rowCount(); ++r)
            if (bills->value(r, QStringLiteral("xfid")).toString() == xfid) {
                bills->setCurrentRow(r);
                break;
            }
        ASSERT_EQ(view()->selectedBill(), xfid);
    }
    // A sale at the counter for the member shown: the codes scanned, then F5.
    // Returns the bill number the form drew.
    QString sell(const QList<std::pair<QString, int>> &codes, Msg::Recorder &rec,
                 const std::function<void(QDialog &)> &checkout = {})
    {
        ModalScript script;
        QString number;
        throughPassword(script, [&](QDialog &d) {
            auto &form = dynamic_cast<counter::Tfrmhyxf &>(d);
            // Read while the form is open and before F5, so it is the number this sale is saved
            // under. The count below then proves that exactly one bill has it.
            number = form.number();
            for (const auto &[code, times] : codes)
                scan(d, code, times);
            // Must be queued before F5, which is what opens the checkout dialog. Pass a checkout
            // only while hyxf_money_select is 1, otherwise the handler has no dialog to serve.
            if (checkout)
                script.next(checkout);
            QTest::keyClick(child<QLineEdit>(d, "Edtspid"), Qt::Key_F5);
        });
        view()->BtnaddxfClick();
        EXPECT_TRUE(script.shownDialogs().contains(QStringLiteral("frmhyxf")))
            << script.shownDialogs().join(u',').toStdString();
        EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from xfxx where xfid=?"), {number}).toInt(), 1)
            << rec.texts().join(u'/').toStdString();
        return number;
    }
    // Gives card, total, cash part and card part joined by bars, for example
    // "K901|360000|360000|<null>". An unused way of paying is null rather than 0. An unknown bill
    // gives an empty string.
    QString billRow(const QString &xfid) const
    {
        return zv::test::rowsOf(db(), QStringLiteral("select hykh, xfje, xj, czk from xfxx where xfid='%1'").arg(xfid))
            .value(0);
    }
    // The raw bytes printed so far, still in GBK. A file that cannot be opened gives an empty
    // array, which then shows up as missing ticket lines.
    QByteArray portBytes() const
    {
        QFile f(m_port);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void runDay();

    // Null until the login step creates it. The helpers that work on the counter page dereference
    // it without a test.
    std::unique_ptr<TfrmMain> m_main;
    QList<StepRow> m_rows;
    QString m_port;
    int m_minute = 0;
    // How often the program asked to end. The restore compares it with the value noted just
    // before.
    int m_ends = 0;
};

// The whole day in order. Each step relies on what the earlier ones left: the balances, the bill
// numbers kept in locals and the running sums. To add a step, update the sums, the closing figures
// and the number of bills expected after the restore.
void ShopDay::runDay()
{
    {
        // A baseline before anything is written. If the shop is already inconsistent as opened,
        // this fails first and the fault is not laid at the first step's door.
        const zv::crash::Findings f = ledgerFindings(db());
        EXPECT_TRUE(f.violations.isEmpty()) << f.violations.join(QLatin1Char('\n')).toStdString();
        m_rows.append({QStringLiteral("shop as opened"), QString(), f.checks, int(f.violations.size()), 0});
    }
    step(QStringLiteral("set-up: cashier, level, offers, supplier, goods, items, gift"), [&] { setUpShop(); });
    Sums sums;

    step(QStringLiteral("log in"), [&] {
        // Clears the current operator, so that the check on CurrentOperator below shows what the
        // dialog did and not what the fixture had set.
        loginAs(QString());
        ModalScript script;
        script.next([](QDialog &d) {
            auto *list = child<QComboBox>(d, "UserCmb");
            list->setCurrentIndex(list->findText(Cashier));
            auto *box = child<QLineEdit>(d, "PasswordEdt");
            box->clear();
            QTest::keyClicks(box, CashierPassword);
            child<QPushButton>(d, "SureBtn")->click();
        });
        Msg::Recorder rec;
        Tfrmlogin dlg;
        EXPECT_EQ(runModal(dlg), QDialog::Accepted) << rec.texts().join(u'/').toStdString();
        EXPECT_EQ(share::CurrentOperator, Cashier);
        loginAs(Cashier);
        // Created after the login, so the main window starts with the cashier as the current
        // operator.
        m_main = std::make_unique<TfrmMain>();
    });

    step(QStringLiteral("add a member of each card kind"), [&] {
        // One window serves all three cards, so this also covers the form being ready for the next
        // member after a save.
        members::Tfrmhygl_add w(members::MemberEditMode::Add);
        w.show();
        for (const Member &m : {DiscountCard, StoredCard, CountCard}) {
            SCOPED_TRACE(m.kind.toStdString());
            // Set first, because the kind decides which panel is in use and the fields that follow
            // are looked up by that panel's suffix.
            child<QComboBox>(w, "Edthyklx")->setCurrentText(m.kind);
            const QByteArray panel = m.panel.toLatin1();
            child<QComboBox>(w, QByteArray("Edthykjb_" + panel).constData())->setCurrentText(Level);
            if (!m.offerBox.isEmpty())
                child<QComboBox>(w, m.offerBox.toLatin1().constData())->setCurrentText(m.offer);
            child<QLineEdit>(w, "Edthykh")->setText(m.card);
            child<QLineEdit>(w, "Edthyname")->setText(m.name);
            // The ledger check reads a member's opening balance from the remark.
            child<QLineEdit>(w, QByteArray("Edtmemo_" + panel).constData())->setText(QStringLiteral("期初0"));
            child<QLineEdit>(w, "Edtgbf")->setText(m.fee);
            Msg::Recorder rec;
            click(w, "BtnSave");
            EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("会员〖%1〗信息录入成功！").arg(m.name)});
            sums.income += *Currency::parse(m.fee);
            // A fee of 0 makes no booking. Of the three cards just the first counts, which leaves
            // entries at 1 and income at 5.
            if (Currency::parse(m.fee)->raw() != 0)
                ++sums.entries; // the card fee, booked as income
        }
    });

    step(QStringLiteral("recharge each card"), [&] {
        points::Tfrmhychongzhi w;
        w.show();
        w.activateWindow();
        // The keys below are sent to focused fields, and focus needs an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        auto lookUpIn = [&](const QString &card) {
            auto *box = child<QLineEdit>(w, "Edthykh");
            box->setFocus();
            box->clear();
            QTest::keyClicks(box, card);
            QTest::keyClick(box, Qt::Key_Return);
        };
        for (const auto &[m, amount] :
             {std::pair{StoredCard, QStringLiteral("200")}, std::pair{CountCard, QStringLiteral("90")}}) {
            Msg::Recorder rec;
            lookUpIn(m.card);
            auto *box = child<QLineEdit>(w, "Edtczje");
            box->setFocus();
            box->clear();
            QTest::keyClicks(box, amount);
            // The ledger check counts the recharges by this remark.
            child<QLineEdit>(w, "Edtbz")->setText(QStringLiteral("r"));
            click(w, "BtnSave");
            EXPECT_EQ(rec.texts(),
                      (QStringList{QStringLiteral("会员【%1】充值金额〖%2〗元，确认吗？").arg(m.name, amount),
                                   QStringLiteral("会员【%1】充值成功！").arg(m.name)}));
            // The sum takes the money paid, 200 and 90, and not the 220 or the 10 uses credited.
            // The ticket's recharge figure is therefore 290.
            sums.recharged += *Currency::parse(amount);
            ++sums.recharges;
        }
        EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select hykh, knye_cs from hyxx where hykh in ('K902', "
                                                        "'K903') order by hykh")),
                  (QStringList{QStringLiteral("K902|2200000"), QStringLiteral("K903|100000")}));
        // A discount card takes no recharge.
        const int rows = count(QStringLiteral("chongzhi"));
        Msg::Recorder rec;
        lookUpIn(DiscountCard.card);
        child<QLineEdit>(w, "Edtczje")->setText(QStringLiteral("50"));
        click(w, "BtnSave");
        EXPECT_FALSE(rec.texts().isEmpty());
        EXPECT_EQ(count(QStringLiteral("chongzhi")), rows) << rec.texts().join(u'/').toStdString();
    });

    step(QStringLiteral("receive goods from the supplier, pay part"), [&] {
        goods::Tfrmcgrk w;
        w.show();
        Msg::Recorder rec;
        for (const Goods &g : {Cola, Tea}) {
            ModalScript script;
            // The handlers are nested as the dialogs are: the picker finds the goods and opens the
            // line dialog, whose handler enters the quantity. BtnAddClick returns after the picker
            // is done, so the references to g and script stay valid.
            script.next([&](QDialog &picker) {
                auto &form = dynamic_cast<goods::ScratchPickerForm &>(picker);
                DBGridEh *list = form.goodsGrid();
                int row = -1;
                for (int r = 0; r < list->rowCount() && row < 0; ++r)
                    if (list->value(r, QStringLiteral("bh")).toString() == g.bh)
                        row = r;
                ASSERT_GE(row, 0) << g.bh.toStdString();
                list->setCurrentRow(row);
                // Queued from inside the picker, right before SubMenu_SelectClick opens the line
                // dialog.
                script.next([](QDialog &line) {
                    line.activateWindow();
                    ASSERT_TRUE(QTest::qWaitForWindowActive(&line));
                    auto *q = child<QLineEdit>(line, "Edtjhsl");
                    q->setFocus();
                    q->setText(QStringLiteral("10"));
                    click(line, "Btnok");
                });
                form.SubMenu_SelectClick();
                form.BtnokClick();
            });
            w.BtnAddClick();
        }
        ASSERT_EQ(w.grid()->rowCount(), 2);
        {
            ModalScript script;
            script.next([&](QDialog &d) {
                // The amount paid now. Of the 320 due, 200 stays open on the supplier's account.
                child<QLineEdit>(d, "Edtbenci")->setText(QStringLiteral("120"));
                rec.answer(Msg::Button::Yes);
                click(d, "BtnOk");
            });
            w.SettleClick();
        }
        child<QComboBox>(w, "Cmbgys")->setEditText(Supplier);
        w.CmbgysExit();
        // Taken before the document is saved, so the query below looks for the number this
        // document carried.
        const QString number = w.documentNo();
        rec.clear();
        rec.answer(Msg::Button::Yes);
        EXPECT_TRUE(w.BtnSureClick()) << rec.texts().join(u'/').toStdString();
        // 10 × 12 + 10 × 20 = 320, 120 paid.
        EXPECT_EQ(zv::test::rowsOf(
                      db(), QStringLiteral("select ghs, fkfs, yfje, yf, wfje from rkd where rkid='%1'").arg(number)),
                  QStringList{Supplier + QStringLiteral("|挂帐|3200000|1200000|2000000")});
    });

    // Declared outside the step because later steps need the bills again: discountSale is
    // re-pointed, and mixedSale below is deleted.
    QString discountSale, storedSale;
    step(QStringLiteral("sell: discount card (cash), stored value within the balance"), [&] {
        Msg::Recorder rec;
        lookUp(DiscountCard.card);
        // 2 × 20 × 0.9 = 36, paid in cash.
        discountSale = sell({{Cola.bh, 2}}, rec);
        EXPECT_EQ(billRow(discountSale), QStringLiteral("K901|360000|360000|<null>"));
        sums.cash += money("36");
        ++sums.bills;
        lookUp(StoredCard.card);
        rec.clear();
        // 18 from the 220 on the card.
        storedSale = sell({{Cola.sptm, 1}}, rec);
        EXPECT_EQ(billRow(storedSale), QStringLiteral("K902|180000|<null>|180000"));
        sums.card += money("18");
        ++sums.bills;
    });

    step(QStringLiteral("sell: the checkout dialog, cash tendered"), [&] {
        WriteBaseSet(db(), {{"hyxf_money_select", 1}});
        Msg::Recorder rec;
        lookUp(StoredCard.card);
        QString change;
        // The tea costs 35 × 0.9 = 31.5, so 50 tendered gives 18.50 change. The label is read
        // after F2 and before F5, which completes the checkout. The bill is cash throughout and
        // the card keeps its 202.
        const QString bill = sell({{Tea.bh, 1}}, rec, [&](QDialog &d) {
            auto *tendered = child<QLineEdit>(d, "Edtshishou");
            tendered->selectAll();
            QTest::keyClicks(tendered, QStringLiteral("50"));
            QTest::keyClick(tendered, Qt::Key_F2);
            change = child<QLabel>(d, "Lblzhaoling")->text();
            QTest::keyClick(tendered, Qt::Key_F5);
        });
        // Switched back at once, because the later sales pass no checkout handler and expect F5
        // alone to finish them.
        WriteBaseSet(db(), {{"hyxf_money_select", 0}});
        EXPECT_EQ(change, QStringLiteral("18.50"));
        EXPECT_EQ(billRow(bill), QStringLiteral("K902|315000|315000|<null>"));
        sums.cash += money("31.5");
        ++sums.bills;
    });

    QString mixedSale;
    step(QStringLiteral("sell: stored value short of the balance"), [&] {
        Msg::Recorder rec;
        lookUp(StoredCard.card);
        // 7 × 31.5 = 220.5 against 202 on the card: 202 from it, 18.5 in cash.
        mixedSale = sell({{Tea.bh, 7}}, rec);
        EXPECT_EQ(rec.texts().value(0),
                  QStringLiteral("卡内金额不足，从储值卡中支付：202元，另支付现金：18.5元，是否确认？"));
        EXPECT_EQ(billRow(mixedSale), QStringLiteral("K902|2205000|185000|2020000"));
        sums.card += money("202");
        sums.cash += money("18.5");
        ++sums.bills;
    });

    step(QStringLiteral("use the count card twice"), [&] {
        Msg::Recorder rec;
        lookUp(CountCard.card);
        ModalScript script;
        throughPassword(script, [](QDialog &form) {
            child<QLineEdit>(form, "Edtxfcs")->setText(QStringLiteral("2"));
            child<QPushButton>(form, "Btnok")->click();
        });
        rec.answer(Msg::Button::Yes);
        view()->BtnaddxfClick();
        EXPECT_TRUE(script.shownDialogs().contains(QStringLiteral("frmhyxf_jck")));
        EXPECT_EQ(scalar(db(), QStringLiteral("select knye_cs from hyxx where hykh='K903'")).toLongLong(), 80000)
            << rec.texts().join(u'/').toStdString();
        // Ten uses less two leaves 8, held as 80000. The visit counts as a bill on the ticket, but
        // it adds neither cash nor card money.
        ++sums.bills;
    });

    // Returns one piece for the member and gives back the new row. The way is the object name of
    // the radio button for the refund, which has to be chosen before F5 books the return.
    const auto memberReturn = [&](const Member &m, const Goods &g, const char *way) {
        Msg::Recorder rec;
        lookUp(m.card);
        ModalScript script;
        QString number;
        throughPassword(script, [&](QDialog &form) {
            scan(form, g.bh);
            child<QRadioButton>(form, way)->setChecked(true);
            QTest::keyClick(child<QLineEdit>(form, "Edtspid"), Qt::Key_F5);
        });
        const int bills = count(QStringLiteral("xfxx"));
        view()->pop_hythClick();
        EXPECT_TRUE(script.shownDialogs().contains(QStringLiteral("frmhyth")));
        // The bill count must rise by one. That makes the row with the highest id, read next, the
        // return just booked.
        EXPECT_EQ(count(QStringLiteral("xfxx")), bills + 1) << rec.texts().join(u'/').toStdString();
        return zv::test::rowsOf(db(), QStringLiteral("select hykh, xfje, xj, czk from xfxx order by id desc limit 1"))
            .value(0);
    };
    step(QStringLiteral("member return refunded to the card"), [&] {
        EXPECT_EQ(memberReturn(StoredCard, Tea, "Rad_czk"), QStringLiteral("K902|-315000|<null>|-315000"));
        // A return is a bill with negative amounts, so it lowers the money and still raises the
        // number of bills. The emptied card now holds 31.5.
        sums.card -= money("31.5");
        ++sums.bills;
    });
    step(QStringLiteral("member return refunded in cash"), [&] {
        EXPECT_EQ(memberReturn(DiscountCard, Cola, "Rad_xianjin"), QStringLiteral("K901|-180000|-180000|<null>"));
        sums.cash -= money("18");
        ++sums.bills;
    });

    step(QStringLiteral("re-point a bill"), [&] {
        Msg::Recorder rec;
        lookUp(DiscountCard.card);
        selectBill(discountSale);
        // Drops what the lookup and selection may have said, so the comparison below sees the
        // messages of the edit alone.
        rec.clear();
        ModalScript script;
        script.next([](QDialog &w) {
            // One point per 2 yuan turns the 36 points of this bill into 18. The later cash return
            // takes off 18 as well, which is why this member closes the day with 0.
            child<QComboBox>(w, "Edtxfjetojf")->setCurrentText(QStringLiteral("2"));
            QTest::keyClick(child<QLineEdit>(w, "Edtmemo"), Qt::Key_F5);
        });
        view()->pop_editxfClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("修改成功！")});
        // 36 at one point per 2 yuan.
        EXPECT_EQ(scalar(db(), QStringLiteral("select sdjf from xfxx where xfid=?"), {discountSale}).toLongLong(),
                  180000);
    });

    step(QStringLiteral("delete a bill paid by card and cash"), [&] {
        Msg::Recorder rec;
        lookUp(StoredCard.card);
        selectBill(mixedSale);
        rec.clear();
        // The answer is queued before the deletion is called, since the question comes up inside
        // that call.
        rec.answer(Msg::Button::Yes);
        view()->pop_deletexfClick();
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("确实要删除这条消费记录吗？")});
        EXPECT_EQ(scalar(db(), QStringLiteral("select count(*) from xfxx where xfid=?"), {mixedSale}).toInt(), 0);
        // The 202 the card paid goes back onto it (the panel shows a stored-value
        // balance written by a deletion with two decimals); the 18.5 in cash is
        // the shop's to hand back.
        EXPECT_EQ(view()->labelText(QStringLiteral("Lblye_or_cs")), QStringLiteral("233.50"));
        // Undoes both parts of the mixed sale and its bill, so the ticket must look as if it had
        // not been sold. Card money for the day ends at 18 - 31.5 = -13.5, a negative figure the
        // ticket has to print correctly.
        sums.card -= money("202");
        sums.cash -= money("18.5");
        --sums.bills;
    });

    step(QStringLiteral("redeem gifts"), [&] {
        Msg::Recorder rec;
        lookUp(StoredCard.card);
        rec.clear();
        // Read just before redeeming, so this check depends on the change alone: two gifts at 10
        // points take 200000 from the stored value. The absolute total is checked when the day is
        // closed.
        const qint64 points = scalar(db(), QStringLiteral("select hyjf from hyxx where hykh='K902'")).toLongLong();
        ModalScript script;
        // Three dialogs deep: the redemption window opens the picker, and the picker opens the
        // line for the quantity. Each handler queues the next one before the click that needs it.
        script.next([&](QDialog &d) {
            script.next([&](QDialog &p) {
                auto &picker = dynamic_cast<points::Tfrmjf_to_lp_select &>(p);
                DBGridEh *list = picker.goodsGrid();
                for (int r = 0; r < list->rowCount(); ++r)
                    if (list->value(r, QStringLiteral("spid")).toString() == Gift)
                        list->setCurrentRow(r);
                script.next([](QDialog &line) {
                    child<QLineEdit>(line, "Edtsl")->setText(QStringLiteral("2"));
                    click(line, "Btnok");
                });
                picker.SubMenu_SelectClick();
                click(p, "Btnok");
            });
            click(d, "BtnAddSP");
            click(d, "BtnSure");
        });
        // The key goes to the main window, so the shortcut is tested along with the dialog it
        // opens for the current member.
        QTest::keyClick(m_main.get(), Qt::Key_F4);
        EXPECT_EQ(rec.texts().value(1), QStringLiteral("会员积分兑换商品成功！"))
            << rec.texts().join(u'/').toStdString();
        EXPECT_EQ(scalar(db(), QStringLiteral("select hyjf from hyxx where hykh='K902'")).toLongLong(),
                  points - 200000);
    });

    step(QStringLiteral("book income and expense"), [&] {
        reports::Tfrmshouru_zhichu w;
        w.show();
        for (const auto &[item, amount] :
             {std::pair{IncomeItem, QStringLiteral("50")}, std::pair{ExpenseItem, QStringLiteral("30.25")}}) {
            auto *c = child<QComboBox>(w, "Cmbszxm");
            c->setCurrentIndex(c->findText(item));
            // Qt emits activated for a choice made by the user and not for setCurrentIndex, so the
            // signal is sent by hand to let the window react to the item.
            Q_EMIT c->activated(c->currentIndex());
            child<QLineEdit>(w, "Edtje")->setText(amount);
            Msg::Recorder rec;
            rec.answer(Msg::Button::Yes);
            click(w, "Btnok");
            EXPECT_EQ(rec.texts().value(rec.texts().size() - 1), QStringLiteral("操作成功！"));
        }
        sums.income += money("50");
        sums.expense += money("30.25");
        // Together with the card fee this makes 3 entries, 2 of them income: 5 + 50 = 55 against
        // 30.25 spent.
        sums.entries += 2;
    });

    step(QStringLiteral("print the shift ticket"), [&] {
        WriteBaseSet(db(), {{"isprintxiaopiao", 1}});
        // Empties the port file, so the bytes read below come from this ticket alone.
        QFile::resize(m_port, 0);
        reports::Tfrmjbtj w;
        w.show();
        child<QDateEdit>(w, "DatePicker1")->setDate(Day);
        child<QTimeEdit>(w, "TimePicker1")->setTime(QTime(0, 0, 0));
        child<QDateEdit>(w, "DatePicker2")->setDate(Day);
        child<QTimeEdit>(w, "TimePicker2")->setTime(QTime(23, 59, 59));
        click(w, "BtnSearch");
        // Seven bills were made and one deleted, so 6 are expected. The count use and both returns
        // are among them.
        EXPECT_EQ(child<DBGridEh>(w, "DBGridEh1")->rowCount(), sums.bills);
        auto *tabs = child<QTabWidget>(w, "PageControl1");
        tabs->setCurrentIndex(reports::StatisticsForm::RechargeTab);
        EXPECT_EQ(child<DBGridEh>(w, "DBGridEh2")->rowCount(), sums.recharges);
        tabs->setCurrentIndex(reports::StatisticsForm::IncomeExpenseTab);
        EXPECT_EQ(child<DBGridEh>(w, "DBGridEh3")->rowCount(), sums.entries);
        tabs->setCurrentIndex(reports::StatisticsForm::SummaryTab);
        EXPECT_TRUE(child<QCheckBox>(w, "CheckBox1")->isChecked());
        Msg::Recorder rec;
        ModalScript script;
        click(w, "BtnPrint");
        EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join(u'/').toStdString();
        // The ticket is decoded from GBK and cut at its CRLF ends. The checks look for whole
        // lines, so a caption with extra spaces or a differently written amount fails.
        const QStringList lines = fromGbk(portBytes()).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(QStringLiteral("操 作 员：") + Cashier)) << lines.join(u'\n').toStdString();
        const Currency total = sums.cash + sums.card;
        // Business income counts what was spent from cards, while the cash figure leaves it out.
        // With 49.5 cash, -13.5 card, 290 recharged, 55 income and 30.25 expense, business is
        // 350.75 and the cash in hand 364.25.
        const Currency business = total + sums.recharged + sums.income - sums.expense;
        const Currency cashIn = sums.cash + sums.recharged + sums.income - sums.expense;
        const std::pair<const char *, Currency> figures[] = {
            {"现金消费：", sums.cash},      {"储值卡消费：", sums.card}, {"合计消费：", total},
            {"会员充值：", sums.recharged}, {"其它收入：", sums.income}, {"其它支出：", sums.expense},
            {"营业收入：", business},       {"实收现金：", cashIn},
        };
        for (const auto &[caption, amount] : figures)
            EXPECT_TRUE(lines.contains(QString::fromUtf8(caption) + amount.toFixed2()))
                << caption << amount.toFixed2().toStdString() << "\n"
                << lines.join(QLatin1Char('\n')).toStdString();
        // The window shows what it printed.
        const char *const labels[] = {"Lblxjxf", "Lblczkxf", "Lblhjxf",   "Lblhycz",
                                      "Lblqtsr", "Lblqtzc",  "Lblshouru", "Lblmoney"};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(child<QLabel>(w, labels[i])->text(), figures[i].second.toFixed2()) << labels[i];
        WriteBaseSet(db(), {{"isprintxiaopiao", 0}});
    });

    // Checks the totals the whole day leads to. For the stored value card the balance is 220 - 18
    // - 202 + 31.5 + 202 = 233.5 and the points are 200 + 18 + 31.5 + 220.5 - 31.5 - 220.5 - 20 =
    // 198. The count card has 10 - 2 = 8 uses and 90 + 2 = 92 points.
    step(QStringLiteral("close the day: balances, points, stock and the supplier's account"), [&] {
        // From what was typed: 220 on the card, 18 and 202 spent, 31.5 returned, 202 given back by the
        // deletion. Points: 200 recharged, 18 + 31.5 + 220.5 sold, 31.5 returned, 220.5 taken back by the
        // deletion, 20 redeemed; the discount card's 36 re-pointed to 18 and 18 returned. Uses: 10 bought
        // for 90 points, 2 taken at a point each.
        EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select hykh, knye_cs, hyjf from hyxx where hykh in "
                                                        "('K901', 'K902', 'K903') order by hykh"))
                      .join(u' ')
                      .toStdString(),
                  "K901|0|0 K902|2335000|1980000 K903|80000|920000");
        // 10 of each received; cola 3 sold, 1 returned; tea 8 sold, 1 returned, 7 back with the deleted bill.
        EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select bh, kcsl from kcxx where bh in ('DAY1', 'DAY2') "
                                                        "order by bh"))
                      .join(u' ')
                      .toStdString(),
                  "DAY1|8 DAY2|10");
        // The supplier's running account must match the one receipt: 320 due, 120 paid and 200
        // open.
        EXPECT_EQ(scalar(db(), QStringLiteral("select yfje||'|'||yf||'|'||wfje from ghsyfyt where ghs=?"), {Supplier})
                      .toString(),
                  QStringLiteral("3200000|1200000|2000000"));
        EXPECT_EQ(scalar(db(), QStringLiteral("select kcsl from dhsp where spid=?"), {Gift}).toInt(), 18);
    });

    QMap<QString, QStringList> backedUp;
    QString backupFile;
    step(QStringLiteral("make a backup"), [&] {
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        ModalScript script;
        script.next([](QDialog &d) { click(d, "BackBtn"); });
        Tfrmdatabackup w;
        runModal(w);
        ASSERT_EQ(rec.shown().size(), 2) << rec.texts().join(u'/').toStdString();
        const QString said = rec.shown()[1].text;
        // The file's path is taken from the closing message, between the brackets 〖 and 〗. The
        // restore is later given this path.
        backupFile = said.section(QStringLiteral("〖"), 1).section(QStringLiteral("〗"), 0, 0);
        EXPECT_TRUE(QFileInfo::exists(backupFile)) << said.toStdString();
        // Taken after the backup has finished, so it already holds the log line about the backup,
        // which the copy does not. The comparison drops that line. If this step stops early the
        // map stays empty and the table list check at the end fails.
        backedUp = contentDigest(db());
    });

    // Restored into another folder: the program's files there are replaced by the backup.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // Declared after the temporary folder and so destroyed before it, which closes the database
    // before its files are removed.
    auto restored = std::make_unique<TDM>(elsewhere.path());
    // From here on the program works on the new folder. The hook must be set back before this
    // function returns, because the object it points to is a local.
    hooks().dataModule(restored.get());
    {
        Msg::Recorder rec;
        rec.answer(Msg::Button::Yes);
        FileDialogs::Script files;
        files.answer(backupFile);
        ModalScript script;
        script.next([](QDialog &d) {
            click(d, "PathSearchBtn");
            click(d, "BackBtn");
        });
        // A successful restore has to end the program exactly once, as its message asks the user
        // to log in again.
        const int ends = m_ends;
        Tfrmdatarestore w;
        runModal(w);
        EXPECT_EQ(rec.texts().value(1), QStringLiteral("数据恢复成功！请重新登陆软件。"))
            << rec.texts().join(u'/').toStdString();
        EXPECT_EQ(m_ends, ends + 1);
    }
    // Read before the main window opens on the restored files, so nothing that window might write
    // can enter the comparison.
    const QMap<QString, QStringList> afterRestore = contentDigest(restored->ADOC1());
    {
        // The counter works on the restored files as it did before.
        Msg::Recorder rec;
        // Built anew while the hook points at the restored data. The old window was made for the
        // first database and is replaced here.
        m_main = std::make_unique<TfrmMain>();
        lookUp(StoredCard.card);
        // The same balance as after the deletion, now read from the restored file. A plain lookup
        // shows it without the trailing zero.
        EXPECT_EQ(view()->labelText(QStringLiteral("Lblye_or_cs")), QStringLiteral("233.5"));
        // The sale of 18, the cash sale of 31.5 and the return of 31.5. The deleted bill must not
        // come back with the restore.
        EXPECT_EQ(view()->billsGrid()->rowCount(), 3);
        // The window is closed while its data module is still the current one, before the hook is
        // turned back.
        m_main.reset();
    }
    const zv::crash::Findings restoredFindings = ledgerFindings(restored->ADOC1());
    EXPECT_TRUE(restoredFindings.violations.isEmpty()) << restoredFindings.violations.join(u'\n').toStdString();
    hooks().dataModule(&dm());

    std::printf("\n| table | rows | digest after the backup | digest after the restore |\n|---|---|---|---|\n");
    for (auto it = backedUp.cbegin(); it != backedUp.cend(); ++it) {
        QStringList before = it.value();
        // A table missing after the restore gives an empty list here, so it fails the comparison
        // if the backup had rows in it.
        QStringList after = afterRestore.value(it.key());
        // The log's last line differs: the backup logs itself once its copy is
        // made, and the restore logs itself into the restored files.
        if (it.key() == QLatin1String("rzinfo")) {
            ASSERT_FALSE(before.isEmpty());
            ASSERT_FALSE(after.isEmpty());
            // The last line is removed and checked in one go: it must name the backup file. What
            // remains of both logs has to be equal.
            EXPECT_TRUE(before.takeLast().contains(QStringLiteral("备份数据到：") + backupFile));
            EXPECT_TRUE(after.takeLast().contains(QStringLiteral("恢复数据，从：") + backupFile));
        }
        // Compares row by row and in order, so rows that are equal but stored in another sequence
        // also count as a difference.
        EXPECT_TRUE(after == before) << it.key().toStdString() << "\nbefore: " << before.join(u'\n').toStdString()
                                     << "\nafter:  " << after.join(u'\n').toStdString();
        std::printf("| %s | %lld | %s | %s |\n", it.key().toUtf8().constData(), static_cast<long long>(before.size()),
                    hashOf(before).toLatin1().constData(), hashOf(after).toLatin1().constData());
    }
    // The loop goes through the backup's tables alone. This catches a table that exists in the
    // restored files and not in the original.
    EXPECT_EQ(afterRestore.keys(), backedUp.keys());
    m_rows.append({QStringLiteral("restore into a new folder"), QString(), restoredFindings.checks,
                   int(restoredFindings.violations.size()), 0});
}

TEST_F(ShopDay, OnAFreshDatabase)
{
    // An ASSERT that fails in runDay returns to this point, so the table is still printed with the
    // steps that were reached.
    runDay();
    printTable("fresh database");
}

#ifdef ZV_HAVE_GENSHOP
// Runs the same day on top of existing members and bills. The exact checks still hold because they
// ask for the day's own cards, goods and supplier, or compare counts before and after.
class GeneratedShopDay : public ShopDay
{
protected:
    void prepareFolder() override
    {
        const QDir from(generatedShopFolder());
        // Copies the files at the top of the folder under the same names, since the program finds
        // its database by file name. The shared original stays unchanged for the next test.
        for (const QString &name : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(name), QDir(folder()).filePath(name))) << name.toStdString();
    }
};

TEST_F(GeneratedShopDay, OnACopyOfAGeneratedShop)
{
    runDay();
    printTable("generated shop (scale 0.005)");
}
#endif

} // namespace

} // namespace shopday_test
