// Hostile values in the boxes of the counter, of the income and expense
// windows and of the windows that only read: the sale's line and money boxes,
// the checkout, the count-card form, the return, the password box, the ranking
// count and every search. A box that saves refuses with the window's message
// or stops the key and then no table changes, or it stores what it showed; a
// box that only reads never changes a table and never shows a database error;
// a search for a quote, a percent sign, an underscore or a backslash finds the
// rows holding that character and no others.
#include "core/counter/billedit.h"
#include "core/counter/countermember.h"
#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "gui/counter/hyselect.h"
#include "gui/counter/hyth.h"
#include "gui/counter/hyth_spinfo.h"
#include "gui/counter/hyxf.h"
#include "gui/counter/hyxf_edit.h"
#include "gui/counter/hyxf_jck.h"
#include "gui/counter/hyxf_money_select.h"
#include "gui/counter/hyxf_pass.h"
#include "gui/counter/hyxf_sp_edit.h"
#include "gui/counter/hyxf_sp_select.h"
#include "gui/counter/hyxf_spinfo.h"
#include "gui/members/hygbfinfo.h"
#include "gui/reports/rankingform.h"
#include "gui/reports/shouru_zhichu_info.h"
#include "gui/reports/szlx_set.h"
#include "gui/reports/szlx_set_add.h"
#include "gui/reports/szlx_set_search.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/share.h"
#include "systemtest.h"
#include "widgettest.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <iostream>
#include <memory>
#include <tuple>
#include <vector>

namespace hostile_input_more_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::Kind;

namespace
{

// Seeds a small shop and describes, in windows(), how each writing window is opened, saved and
// checked. A row's preparation step parks a form in keptOpen(); its opener then fetches that form
// with keptForm() and either builds a dialog on it or takes it over. Each box carries a query that
// reads back what was stored, and where stored and shown values may rightly differ, a judge such
// as refundJudged or tenderedJudged compares them. The parameterised test walks this table through
// tryEveryBox, while the two plain tests further down share only the seeded rows and the helpers.
// The fixed clock and the port overrides outlive a single test, so TearDown undoes them.
class HostileInputMore : public zv::test::HostileInputTest
{
protected:
    void SetUp() override
    {
        HostileInputTest::SetUp();
        // The day is pinned so that nothing read from Clock depends on when the test runs. The
        // journal rows of the search test below are dated on this same day.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
        WriteBaseSet(db(), {{"isprintxiaopiao", 0},
                            {"printtype", 0},
                            {"dk", 0},
                            {"ismoneybox", 0},
                            {"hyxf_money_select", 0},
                            {"DownZdsj", 0}});
        // Both members below name this level in hykjb, and saleMember() passes that name to
        // LevelDiscount, so the level has to exist before a sale form is built.
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('金卡', 10000)"));
        // A stored-value card with 1000.00, a count card with 50 uses; both
        // with a password none of the hostile values is.
        for (const auto &[card, kind, left] :
             {std::tuple{"A001", "储值卡", 10000000}, std::tuple{"J001", "计次卡", 500000}})
            runQuery(db(),
                     QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, czjcyhms, knye_cs, "
                                    "dqrq, hypass) values (?, ?, '', '男', '可用', ?, '金卡', '不优惠', ?, '', 'pw1')"),
                     {QString::fromLatin1(card), QStringLiteral("会员") + QString::fromLatin1(card),
                      QString::fromUtf8(kind), left});
        // The article goes into kcxx and, just below, into sprkinfo under the same code G001, with
        // the same 100 pieces in both. This is the code the forms scan and the goods browser looks
        // for.
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, sj, zdsj, kcsl) values "
                                      "('G001', '可乐', 'KL', '69001', 100000, 0, 100)"));
        runQuery(db(),
                 QStringLiteral("insert into sprkinfo (spid, spmc, sptm, rksl) values ('G001', '可乐', '69001', 100)"));
        runQuery(db(), QStringLiteral("insert into szlx (szxm, lx) values ('房租', '支出')"));
        // Comes after the last insert, so that the seeded rows belong to the starting state and do
        // not count as a change.
        takeSnapshot();
    }
    void TearDown() override
    {
        clearPortOverrides();
        Clock::reset();
        HostileInputTest::TearDown();
    }

    // The card must exist, because the loaded member is dereferenced without a test. A001 is
    // seeded in SetUp. The level's discount is looked up afresh at each call.
    static SaleMember saleMember(const char *card)
    {
        const auto m = members::LoadMember(DM->ADOC1(), QString::fromLatin1(card));
        return SaleMemberFromRow(*m, LevelDiscount(DM->ADOC1(), m->hykjb));
    }
    // A pending-lines form for A001, kept open, holding one line of G001 scanned at its code box.
    template <class Form> static Form &formWithALine()
    {
        // Lines a case before left pending are no part of this one.
        execSql(DM->ADOC1(), QStringLiteral("delete from tempxfsp"));
        // keptOpen() takes ownership at once, which destroys the form parked before. A caller
        // therefore must not hold on to a reference from an earlier call.
        auto *form = new Form(saleMember("A001"));
        keptOpen().reset(form);
        form->show();
        auto *code = form->template findChild<QLineEdit *>(QStringLiteral("Edtspid"));
        code->setFocus();
        // The line is made the way a cashier makes it, by typing the code and pressing Return, so
        // the pending row is written by the form itself and not by the test.
        QTest::keyClicks(code, QStringLiteral("G001"));
        QTest::keyClick(code, Qt::Key_Return);
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and this
        // function has to return a form.
        EXPECT_EQ(form->grid()->rowCount(), 1);
        // The line editors are built from grid()->currentRecord(), so the scanned line must be the
        // current row before they open.
        form->grid()->setCurrentRow(0);
        return *form;
    }
    // The cast is unchecked: ask only for the type that the case's own preparation or opener has
    // just parked. After an opener has moved the form out, keptOpen() is empty and this must not
    // be called.
    template <class Form> static Form &keptForm() { return *static_cast<Form *>(keptOpen().get()); }

    // A judge answers with an empty string when shown and stored values agree, and otherwise with
    // the text of the complaint. Here the two must be equal, apart from the empty box, which
    // counts as 0.
    static QString refundJudged(const QString &shown, const QVariant &stored)
    {
        // An empty refund box refunds nothing.
        const auto typed = Currency::parse(shown.trimmed().isEmpty() ? QStringLiteral("0") : shown);
        // A text that is no amount, or an amount below zero, should have been refused, so finding
        // anything stored for it is already wrong. The shown text is cut to 60 characters to keep
        // the report readable.
        if (!typed || *typed < Currency())
            return QStringLiteral("stored %1 for '%2'").arg(stored.toString(), shown.left(60));
        if (Currency::fromDb(stored) != *typed)
            return QStringLiteral("stored %1 for '%2'").arg(stored.toString(), shown.left(60));
        return {};
    }
    // Equality would be the wrong test here, since change is given back. With 10 due, a tender of
    // 50 passes although 10 is booked, while a tender of 5 is reported.
    static QString tenderedJudged(const QString &shown, const QVariant &stored)
    {
        // What a checkout books is the amount due; what was handed over covers it.
        const auto typed = Currency::parse(shown);
        if (!typed || *typed < Currency::fromDb(stored))
            return QStringLiteral("booked %1 for a tender of '%2'").arg(stored.toString(), shown.left(60));
        return {};
    }

    static const std::vector<WindowCase> &windows();
};

using std::make_unique;

// The number of tests is taken from this table when they are registered, before any SetUp has run.
// Building it must therefore open no window and touch no database, and all such work stays inside
// the lambdas.
const std::vector<HostileInputMore::WindowCase> &HostileInputMore::windows()
{
    // The highest id is the pending line written last, which is the one the box under test has
    // just changed or added. The placeholder is replaced by a column name below.
    static const char *const lastLine = "select %1 from tempxfsp order by id desc limit 1";
    // constData() points into the array's own buffer. These arrays are static like the table and
    // are built before it, so the pointers stay good for as long as the table is used.
    static const QByteArray lineDj = QByteArray(lastLine).replace("%1", "dj");
    static const QByteArray lineSl = QByteArray(lastLine).replace("%1", "sl");
    static const QByteArray lineZk = QByteArray(lastLine).replace("%1", "zk");
    static const QByteArray lineZhdj = QByteArray(lastLine).replace("%1", "zhdj");
    static const QByteArray lineHjje = QByteArray(lastLine).replace("%1", "hjje");
    static const QByteArray lineMxbz = QByteArray(lastLine).replace("%1", "mxbz");
    // The sale and return line editors have boxes of the same names and both write to tempxfsp, so
    // one list serves both rows of the table.
    const auto lineBoxes = [] {
        return std::vector<Box>{
            {"Edtxdj", Kind::Money, lineDj.constData()},      {"Edtsl", Kind::Whole, lineSl.constData()},
            {"Edtxzk", Kind::Money, lineZk.constData()},      {"Edtzhehoudj", Kind::Money, lineZhdj.constData()},
            {"Edtsumzje", Kind::Money, lineHjje.constData()}, {"Edtmxbz", Kind::Text, lineMxbz.constData()}};
    };
    // A row gives the name, the opener, the button that saves, the boxes, an entry left empty
    // throughout, a saving action and the preparation. Where the button is nullptr, the saving
    // action does the work by a key or a direct call. The position in the table is also the test's
    // name, so a row put in the middle renumbers those after it.
    static const std::vector<WindowCase> table = {
        {"sale line editor",
         [] {
             auto &sale = keptForm<Tfrmhyxf>();
             // The editor gets a reference to the parked sale, so that form has to stay in
             // keptOpen() until the editor is gone.
             auto w = make_unique<Tfrmhyxf_edit>(sale, sale.grid()->currentRecord());
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "BtnOk",
         lineBoxes(),
         {},
         {},
         [] { formWithALine<Tfrmhyxf>(); }},
        {"return line editor",
         [] {
             auto &back = keptForm<Tfrmhyth>();
             auto w = make_unique<Tfrmhyth_edit>(back, back.grid()->currentRecord());
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "BtnOk",
         lineBoxes(),
         {},
         {},
         [] { formWithALine<Tfrmhyth>(); }},
        {"goods browser quantity",
         [] {
             auto w = make_unique<Tfrmhyxf_sp_select>(keptForm<Tfrmhyxf>());
             activate(*w);
             DBGridEh *goods = w->goodsGrid();
             // The browser may list other goods or another order, so the row is found by its code.
             // If G001 is not listed, the current row stays as it was.
             for (int r = 0; r < goods->rowCount(); ++r)
                 if (goods->value(r, QStringLiteral("spid")).toString() == QStringLiteral("G001"))
                     goods->setCurrentRow(r);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         nullptr,
         {{"Edtxfsl", Kind::Whole, lineSl.constData()}},
         {},
         [](QWidget &w) { QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("Edtxfsl")), Qt::Key_F3); },
         [] {
             // No line is scanned beforehand. The check reads the newest row of tempxfsp, which is
             // the line the browser is to add when F3 is pressed in the quantity box.
             auto *sale = new Tfrmhyxf(saleMember("A001"));
             keptOpen().reset(sale);
         }},
        {"sale form",
         [] {
             // The form prepared with its line is the case's own from here.
             activate(keptForm<Tfrmhyxf>());
             // Ownership goes to the caller and keptOpen() is left empty, so the preparation has
             // to park a new form before the next opening. The move is needed because a unique_ptr
             // cannot be copied.
             return std::move(keptOpen());
         },
         nullptr,
         {{"Edtshishou", Kind::Money, "select xfje from xfxx order by rowid desc limit 1"},
          {"Edtmemo", Kind::Text, "select bz from xfxx order by rowid desc limit 1"}},
         {},
         [](QWidget &w) { QTest::keyClick(w.findChild<QLineEdit *>(QStringLiteral("Edtspid")), Qt::Key_F5); },
         [] { formWithALine<Tfrmhyxf>(); }},
        {"checkout",
         [] {
             // The amount booked in xfje is not the amount typed here, so this box is judged by
             // tenderedJudged and not by plain equality.
             auto w = make_unique<Tfrmhyxf_money_select>(keptForm<Tfrmhyxf>());
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "Button1",
         {{"Edtshishou", Kind::Money, "select xfje from xfxx order by rowid desc limit 1", &tenderedJudged}},
         {},
         {},
         [] { formWithALine<Tfrmhyxf>(); }},
        {"return refund",
         [] {
             // A return is booked with a negative xfje, and the box's query turns the sign round:
             // a refund of 3 is held as -30000 and read back as 30000 before refundJudged compares
             // it.
             activate(keptForm<Tfrmhyth>());
             return std::move(keptOpen());
         },
         nullptr,
         {{"Edtshitui", Kind::Money, "select -xfje from xfxx order by rowid desc limit 1", &refundJudged},
          {"Edtmemo", Kind::Text, "select bz from xfxx order by rowid desc limit 1"}},
         {},
         [](QWidget &w) { static_cast<Tfrmhyth &>(w).BtnSaveClick(); },
         [] { formWithALine<Tfrmhyth>(); }},
        {"count card",
         [] {
             // Counts are stored times 10000, so 3 uses are held as 30000 and the query gives
             // 30000 / 10000 = 3. Edtjfcs is recovered by dividing sdjf by xfje: with those 3
             // uses, a 2 in the box matches when sdjf holds 60000.
             auto w = make_unique<Tfrmhyxf_jck>(*members::LoadMember(DM->ADOC1(), QStringLiteral("J001")));
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "Btnok",
         {{"Edtxfcs", Kind::Whole, "select xfje / 10000 from xfxx order by rowid desc limit 1"},
          {"Edtjfcs", Kind::Whole, "select sdjf / xfje from xfxx order by rowid desc limit 1"},
          {"Edtmemo", Kind::Text, "select bz from xfxx order by rowid desc limit 1"}}},
        {"bill edit",
         [] {
             const auto member = members::LoadMember(DM->ADOC1(), QStringLiteral("A001"));
             // The newest bill is the one edited. The preparation must have saved a bill first,
             // because the result of LoadSavedBill is dereferenced without a test.
             const QString xfid =
                 scalar(DM->ADOC1(), QStringLiteral("select xfid from xfxx order by rowid desc limit 1")).toString();
             auto w =
                 make_unique<Tfrmhyxf_sp_edit>(CurrentMemberFrom(*member), LevelDiscount(DM->ADOC1(), member->hykjb),
                                               *LoadSavedBill(DM->ADOC1(), xfid));
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "BtnSave",
         {{"Edtxfjetojf", Kind::Text, "select jf_bl from xfxx order by rowid desc limit 1"},
          {"Edtczy", Kind::Text, "select czy from xfxx order by rowid desc limit 1"},
          {"Edtmemo", Kind::Text, "select bz from xfxx order by rowid desc limit 1"}},
         {},
         {},
         [] {
             // A sale of one line, saved at the counter, is the bill edited.
             if (scalar(DM->ADOC1(), QStringLiteral("select count(*) from xfxx")).toInt() > 0)
                 return;
             // Reached only while xfxx is empty. F5 in the code box saves the sale, and later
             // preparations that find a bill leave at the test above and edit the same one again.
             auto &sale = formWithALine<Tfrmhyxf>();
             QTest::keyClick(sale.findChild<QLineEdit *>(QStringLiteral("Edtspid")), Qt::Key_F5);
             EXPECT_EQ(scalar(DM->ADOC1(), QStringLiteral("select count(*) from xfxx")).toInt(), 1);
         }},
        {"income and expense item",
         [] {
             auto *list = new reports::Tfrmszlx_set;
             // The add dialog refers to this list, so the list is parked where it outlives the
             // dialog.
             keptOpen().reset(list);
             auto w = make_unique<reports::Tfrmszlx_set_add>(*list, EditMode::Add);
             activate(*w);
             // A type is chosen up front, so that a refusal can only come from the name and not
             // from a missing choice.
             box<QComboBox>(*w, "Edtszlx")->setCurrentIndex(0);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "BtnSave",
         {{"Edtszxm", Kind::Text, "select szxm from szlx order by rowid desc limit 1"}}},
    };
    return table;
}

} // namespace

// Adds the table index as test parameter. windows() is protected, and the instantiation below
// stands outside the class, so the count needs this public way in.
class HostileInputOfACounterWindow : public HostileInputMore, public ::testing::WithParamInterface<int>
{
public:
    static int windowCount() { return int(windows().size()); }
};

TEST_P(HostileInputOfACounterWindow, EveryBoxRefusesOrStoresExactlyWhatItShowed)
{
    tryEveryBox(windows()[GetParam()]);
}

// Range leaves out its upper end, so the indexes run from 0 to windowCount() - 1 and each is a
// valid position in the table.
INSTANTIATE_TEST_SUITE_P(Windows, HostileInputOfACounterWindow,
                         ::testing::Range(0, HostileInputOfACounterWindow::windowCount()),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param); });

namespace
{

// A box that only reads: the password box, the ranking count and the search
// boxes. Whatever it is given, no table changes and no database error shows.
struct ReadingBox {
    const char *window;
    // Opens a new window for each value, so nothing typed earlier carries over to the next one.
    std::function<std::unique_ptr<QWidget>()> open;
    const char *box;
    // What sets the box off once the value is in it: a click, a Return, or nothing at all for
    // searches that react to the text itself.
    std::function<void(QWidget &)> run;
    bool refusesEveryValue; // every hostile value is one it must refuse with a message
};

// Gives null when the window has no grid of that name. The caller tests for this.
DBGridEh *gridOf(QWidget &w)
{
    return w.findChild<DBGridEh *>(QStringLiteral("DBGridEh1"));
}

} // namespace

// Tries each box with the hostile values, typed, pasted or both as waysIn decides. Faults are
// gathered in a list and judged once at the end, so one bad value does not hide the others.
TEST_F(HostileInputMore, BoxesThatOnlyReadChangeNothingAndShowNoDatabaseError)
{
    const ReadingBox boxes[] = {
        {"stored-value password",
         [] {
             // The seeded password is pw1, which none of the values equals, so silence from this
             // window would mean that a wrong password was accepted.
             auto w = make_unique<Tfrmhyxf_czk_pass>(QStringLiteral("A001"), QStringLiteral("会员A001"));
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "Edtpass", [](QWidget &w) { QTest::mouseClick(box<QPushButton>(w, "BtnOk"), Qt::LeftButton); }, true},
        {"count-card password",
         [] {
             auto w = make_unique<Tfrmhyxf_jck_pass>(PasswordFor::CountCardUse, QStringLiteral("J001"),
                                                     QStringLiteral("会员J001"));
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "Edtpass", [](QWidget &w) { QTest::mouseClick(box<QPushButton>(w, "BtnOk"), Qt::LeftButton); }, true},
        {"ranking count",
         [] {
             auto w = make_unique<reports::Tfrmhyxfje_index>();
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "EdtIndex", [](QWidget &w) { QTest::keyClick(box<QLineEdit>(w, "EdtIndex"), Qt::Key_Return); }, false},
        {"counter card box",
         [] {
             // The window reports the member picked through this callback. The test looks only at
             // tables and messages, so the callback does nothing.
             auto w = make_unique<TfrmMain_hyselect>([](const CounterLookup &) {});
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "Edtsearch", [](QWidget &) {}, false},
        {"goods lookup",
         [] {
             // Replacing the parked sale here is possible because the lookup opened for the
             // previous value, which referred to the old one, has already been destroyed.
             keptOpen().reset(new Tfrmhyxf(saleMember("A001")));
             auto w = make_unique<Tfrmhyxf_spinfo>(keptForm<Tfrmhyxf>());
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "Edtsearch", [](QWidget &) {}, false},
        {"income and expense item search",
         [] {
             keptOpen().reset(new reports::Tfrmszlx_set);
             auto w = make_unique<reports::Tfrmszlx_set_search>(keptForm<reports::Tfrmszlx_set>());
             activate(*w);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         "Edtszxm", [](QWidget &w) { QTest::mouseClick(box<QPushButton>(w, "SearchBtn"), Qt::LeftButton); }, false},
    };
    int tried = 0, said = 0, stopped = 0;
    QStringList wrong;
    int pair = 0;
    const int count = int(std::size(boxes));
    for (int boxIndex = 0; boxIndex < count; ++boxIndex) {
        const ReadingBox &rb = boxes[boxIndex];
        const std::vector<zv::test::Hostile> &values = zv::test::hostileValues();
        for (int valueIndex = 0; valueIndex < int(values.size()); ++valueIndex) {
            const zv::test::Hostile &h = values[valueIndex];
            const zv::test::WaysIn ways = zv::test::waysIn(h, boxIndex, count, valueIndex, pair);
            for (bool paste : {false, true}) {
                if (!(paste ? ways.pasted : ways.typed))
                    continue;
                const QString where =
                    QStringLiteral("%1 %2 %3")
                        .arg(QString::fromLatin1(rb.window), paste ? QStringLiteral("pasted") : QStringLiteral("typed"),
                             QString::fromLatin1(h.name));
                // Taken before the window opens, so a write made merely by opening it is caught as
                // well.
                const auto before = zv::test::tableDigest(db());
                QStringList messages;
                {
                    ModalScript script;
                    // The recorder stands before the window opens and is declared ahead of it, so
                    // it catches messages from the opening and is still there when the window is
                    // destroyed.
                    Msg::Recorder rec;
                    std::unique_ptr<QWidget> w = rb.open();
                    QWidget *target = box<QWidget>(*w, rb.box);
                    // Stops the whole test, since entering text into a missing box would crash and
                    // a wrong box name is a mistake in the table above.
                    ASSERT_TRUE(target);
                    enter(target, h.text, paste);
                    // Any difference counts as stopped, whether the box took nothing or only a
                    // part of the text. This is a figure for the summary and not a fault.
                    stopped += textOf(target) != h.text ? 1 : 0;
                    rb.run(*w);
                    // Copied out because the recorder ends with this block, while the checks come
                    // after it.
                    messages = rec.texts();
                }
                ++tried;
                said += messages.isEmpty() ? 0 : 1;
                // The second digest is taken after the block has closed, when the window is
                // already destroyed, so a write made on closing is caught too.
                if (const QStringList changed = zv::test::changedTables(before, zv::test::tableDigest(db()));
                    !changed.isEmpty())
                    wrong << where + QStringLiteral(": changed ") + changed.join(QLatin1Char(','));
                // A refusal in the window's own words is fine. Only a text that names SQL or
                // sqlite, in capitals or not, is taken for a database error showing through.
                for (const QString &m : messages)
                    if (m.contains(QLatin1String("SQL"), Qt::CaseInsensitive) ||
                        m.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
                        wrong << where + QStringLiteral(": error ") + m.left(120);
                if (rb.refusesEveryValue && messages.isEmpty())
                    wrong << where + QStringLiteral(": taken without a word");
            }
        }
    }
    std::cout << "boxes that only read: hostile inputs tried " << tried << ", answered with a message " << said
              << ", stopped at the key " << stopped << ", wrong " << wrong.size() << std::endl;
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// Rows whose names hold each pattern character, and one holding none: a search
// for the character finds its own row only.
TEST_F(HostileInputMore, ASearchForAPatternCharacterFindsExactlyTheRowsHoldingIt)
{
    // The first four names differ only in the middle character and the fifth has none of them. In
    // a LIKE pattern an unescaped percent sign would match all five rows, and so would an
    // underscore, which stands for any one character.
    const QStringList names = {QStringLiteral("甲'乙"), QStringLiteral("甲%乙"), QStringLiteral("甲_乙"),
                               QStringLiteral("甲\\乙"), QStringLiteral("甲乙丙")};
    for (int i = 0; i < names.size(); ++i) {
        const QString n = QString::number(i + 1);
        runQuery(
            db(),
            QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, czjcyhms, knye_cs, dqrq) "
                           "values (?, ?, '', '男', '可用', '储值卡', '金卡', '不优惠', 0, '')"),
            {QStringLiteral("M") + n, names[i]});
        runQuery(db(),
                 QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, sj, kcsl) values (?, ?, '', '', 10000, 5)"),
                 {QStringLiteral("S") + n, names[i]});
        runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, sptm, rksl) values (?, ?, '', 5)"),
                 {QStringLiteral("S") + n, names[i]});
        runQuery(db(), QStringLiteral("insert into szlx (szxm, lx) values (?, '收入')"), {names[i]});
        // The minute is the loop index, so the five keys run from 09:00:00 to 09:04:00 and stay
        // distinct. The single digit allows for at most ten names.
        runQuery(db(),
                 QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values (?, '房租', '收入', 10000, "
                                "'系统管理员', ?)"),
                 {QStringLiteral("2024-03-15 09:0%1:00").arg(i), names[i]});
        // A second set an hour later, booked as card fees and with 卡 added to the remark. The
        // journal is expected to find both sets and therefore two rows for a character, the card
        // fee window only this one.
        runQuery(db(),
                 QStringLiteral("insert into szjl (szid, szxm, szlx, srje, czy, bz) values (?, '会员卡工本费', '收入', "
                                "10000, '系统管理员', ?)"),
                 {QStringLiteral("2024-03-15 10:0%1:00").arg(i), names[i] + QStringLiteral("卡")});
    }
    struct Search {
        const char *window;
        const char *field; // the grid's column that holds the name
        // Searches for the text and returns the window whose grid lists the result.
        std::function<QWidget &(const QString &)> search;
        int rowsEach = 1; // rows that hold each character
    };
    // The dialog refers to its owner. Declared second, it is destroyed first if the test is left
    // early, the same order as the resets at the end of the loop.
    std::unique_ptr<QWidget> owner, dialog;
    // Clears the box and pastes the text through the clipboard, so the text arrives in one change
    // and the box sees it as it would from a user's Ctrl+V.
    const auto typeInto = [](QWidget &w, const char *name, const QString &text) {
        auto *e = box<QLineEdit>(w, name);
        e->setFocus();
        e->clear();
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
    };
    const Search searches[] = {
        {"counter card box", "hyxm",
         [&](const QString &text) -> QWidget & {
             dialog = make_unique<TfrmMain_hyselect>([](const CounterLookup &) {});
             activate(*dialog);
             typeInto(*dialog, "Edtsearch", text);
             return *dialog;
         }},
        {"goods lookup", "spmc",
         [&](const QString &text) -> QWidget & {
             owner = make_unique<Tfrmhyxf>(saleMember("A001"));
             dialog = make_unique<Tfrmhyxf_spinfo>(*static_cast<Tfrmhyxf *>(owner.get()));
             activate(*dialog);
             typeInto(*dialog, "Edtsearch", text);
             return *dialog;
         }},
        {"goods browser", "spmc",
         [&](const QString &text) -> QWidget & {
             owner = make_unique<Tfrmhyxf>(saleMember("A001"));
             auto browser = make_unique<Tfrmhyxf_sp_select>(*static_cast<Tfrmhyxf *>(owner.get()));
             activate(*browser);
             typeInto(*browser, "Edtsearch", text);
             // The grid is handed back itself and not its window. The reference stays good after
             // the move below, because only the pointer changes hands and the browser stays where
             // it is.
             QWidget &grid = *browser->goodsGrid();
             dialog = std::move(browser);
             return grid;
         }},
        {"income and expense items", "szxm",
         [&](const QString &text) -> QWidget & {
             owner = make_unique<reports::Tfrmszlx_set>();
             owner->show();
             // The search dialog is local and gone on return. Its result is listed in the owner's
             // grid, so the owner is what gets returned.
             reports::Tfrmszlx_set_search d(*static_cast<reports::Tfrmszlx_set *>(owner.get()));
             activate(d);
             typeInto(d, "Edtszxm", text);
             QTest::mouseClick(box<QPushButton>(d, "SearchBtn"), Qt::LeftButton);
             return *owner;
         }},
        {"income and expense journal", "bz",
         [&](const QString &text) -> QWidget & {
             owner = make_unique<reports::Tfrmshouru_zhichu_info>();
             owner->show();
             ModalScript script;
             // Queued before the button is clicked, because the search dialog is modal and the
             // click does not return until something has filled it in and closed it.
             script.next([&](QDialog &d) {
                 auto *list = box<QComboBox>(d, "TiaoJianCmb");
                 // Picks the remark column, which is where both inserts into szjl put the names.
                 // The search text goes in only after the column is set.
                 list->setCurrentIndex(list->findText(QStringLiteral("备注")));
                 typeInto(d, "SearchStrEdt", text);
                 QTest::mouseClick(box<QPushButton>(d, "SearchBtn"), Qt::LeftButton);
             });
             box<QToolButton>(*owner, "TBtnSearch")->click();
             return *owner;
         },
         2},
        {"card fee records", "bz",
         [&](const QString &text) -> QWidget & {
             owner = make_unique<members::Tfrmhygbfinfo>();
             owner->show();
             ModalScript script;
             // Works like the journal search above, but rowsEach stays 1, since of the two rows
             // with a given character only one is a card fee.
             script.next([&](QDialog &d) {
                 auto *list = box<QComboBox>(d, "TiaoJianCmb");
                 list->setCurrentIndex(list->findText(QStringLiteral("备注")));
                 typeInto(d, "SearchStrEdt", text);
                 QTest::mouseClick(box<QPushButton>(d, "SearchBtn"), Qt::LeftButton);
             });
             box<QToolButton>(*owner, "TBtnSearch")->click();
             return *owner;
         }},
    };
    QStringList wrong;
    int tried = 0;
    for (const Search &s : searches) {
        // Stops at four because names[4] holds no pattern character. Its rows are there only to be
        // found by mistake.
        for (int i = 0; i < 4; ++i) {
            // The character sits at index 1 in each name, so 甲%乙 gives the percent sign.
            const QString ch = names[i].mid(1, 1);
            Msg::Recorder rec;
            QWidget &shown = s.search(ch);
            // The goods browser search returns a grid, the others a window whose grid is looked up
            // by name.
            DBGridEh *grid = qobject_cast<DBGridEh *>(&shown);
            if (!grid)
                grid = gridOf(shown);
            QStringList found;
            // Without a grid the loop is skipped and the list stays empty, which the count below
            // then reports as a wrong result.
            for (int r = 0; grid && r < grid->rowCount(); ++r)
                found << grid->value(r, QString::fromLatin1(s.field)).toString();
            ++tried;
            // Both the number of rows and their names must fit. The test is for the start of the
            // name, so that 甲%乙卡 passes for 甲%乙 beside the plain row.
            bool each = found.size() == s.rowsEach;
            for (const QString &f : found)
                each = each && f.startsWith(names[i]);
            if (!each || !rec.texts().isEmpty())
                wrong << QStringLiteral("%1 '%2': found [%3] said [%4]")
                             .arg(QString::fromLatin1(s.window), ch, found.join(QLatin1Char('|')),
                                  rec.texts().join(QLatin1Char('|')));
            // The dialog goes first because it refers to the owner. Both are gone before the next
            // search builds its own pair.
            dialog.reset();
            owner.reset();
        }
    }
    std::cout << "pattern characters searched " << tried << ", found wrongly " << wrong.size() << std::endl;
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

} // namespace hostile_input_more_test
