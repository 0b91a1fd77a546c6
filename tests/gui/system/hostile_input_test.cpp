// Values no cashier should be able to store, typed and pasted into every box
// of the windows that save: letters, negatives, more digits than an amount
// holds, exponents, twenty decimals, quotes and pattern characters, a very
// long text, an emoji, a pasted line break and nothing at all. Each is refused
// with the window's message or stopped at the key, and then no table changes;
// or it is a value the box accepts, and then what is stored equals what the
// box showed when it was saved, within its column.
#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/currency.h"
#include "core/util/settings.h"
#include "core/util/textlimits.h"
#include "gui/app/gsxx.h"
#include "gui/app/setquanxian_add.h"
#include "gui/app/systemset.h"
#include "gui/app/zdsz_edit.h"
#include "gui/goods/ghsxx_add.h"
#include "gui/goods/kctj_cbj.h"
#include "gui/goods/splb_add.h"
#include "gui/goods/spzl_add.h"
#include "gui/goods/spzl_alert_edit.h"
#include "gui/members/hyfz_add.h"
#include "gui/members/hygl_add.h"
#include "gui/members/hyjb_set.h"
#include "gui/members/hyjb_set_add.h"
#include "gui/members/hyzz.h"
#include "gui/points/hychongzhi.h"
#include "gui/points/lpset_add.h"
#include "gui/reports/shouru_zhichu.h"
#include "gui/util/datebox.h"
#include "gui/util/inputrules.h"
#include "gui/util/maintenancelistform.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "systemtest.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace hostile_input_test
{

using namespace zv;

namespace
{

using zv::test::Kind;

// The rows seeded in SetUp and the literals in windows() depend on each other: the openers pick
// card A001, goods 001, item 房租 and level 金卡 by value, and some of the queries do too. Rename or
// re-price a seeded row only together with the table rows that use it.
class HostileInput : public zv::test::HostileInputTest
{
protected:
    // Seeds what the windows need before they can save at all, so that a refusal comes from the
    // box under test and not from a missing card, item or level.
    void SetUp() override
    {
        // The base goes first because everything below writes through db().
        HostileInputTest::SetUp();
        // The clock is fixed before a window opens, so a day or time taken from Clock is the same
        // on every run.
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
        WriteBaseSet(db(), {{"isprintxiaopiao", 0}, {"printtype", 0}, {"dk", 0}, {"ismoneybox", 0}});
        // Amounts and rates are whole numbers of ten-thousandths. The goods row below stores its
        // cost as 20000, which is the Currency::fromInt(2) handed to the cost price window. On
        // that scale this zk of 10000 is 1.
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('金卡', 10000)"));
        // Both cards name this row in their czjcyhms column, so the yhmc here and the text in the
        // card insert must stay the same.
        runQuery(db(), QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs) values "
                                      "('存款优惠一', '存款优惠', 0, '原价', 10000, 0, 0)"));
        // Two cards, because a transfer needs a payer and a receiver. Each starts with a knye_cs
        // of 1000000, that is 100, and the transfer query in windows() repeats this number.
        for (const char *card : {"A001", "A002"})
            runQuery(
                db(),
                QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, czjcyhms, knye_cs, "
                               "dqrq) values (?, ?, '', '男', '可用', '储值卡', '金卡', '存款优惠一', 1000000, '')"),
                {QString::fromLatin1(card), QStringLiteral("会员") + QString::fromLatin1(card)});
        // The cost price and stock limits windows are handed copies of these values and their
        // queries look for bh 001. The limits start at 0, the same two zeros the stock limits
        // opener passes.
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, sj, cbj, kcsl, kcsx, kcxx) values "
                                      "('001', '可乐', 'KL', '69001', 30000, 20000, 5, 0, 0)"));
        // An expense item (支出), which is why the income and expense row of the table reads zcje
        // and not srje.
        runQuery(db(), QStringLiteral("insert into szlx (szxm, lx) values ('房租', '支出')"));
        // Last on purpose: a row inserted after this call would not be part of the snapshot.
        takeSnapshot();
    }
    // Undoes SetUp in reverse, the base last. The fixed clock is not held by the fixture, so
    // without the reset later tests in the same process would still run on 2024-03-15.
    void TearDown() override
    {
        clearPortOverrides();
        Clock::reset();
        HostileInputTest::TearDown();
    }

    // Static because the number of tests is taken from it before any fixture object exists.
    static const std::vector<WindowCase> &windows();
};

using std::make_unique;

// Each row gives a name for the window, a function that opens it ready to save, the button that
// saves, and the boxes to try, each with its kind and the query that reads back what was stored.
// The opener fills the other required boxes with good values, so just one box is in question at a
// time.
const std::vector<HostileInput::WindowCase> &HostileInput::windows()
{
    // Built on first use, when googletest counts the tests and before any SetUp has run. The
    // openers are therefore lambdas: a window or a database read placed directly in the table
    // would run too early.
    static const std::vector<WindowCase> table = {
        {"recharge",
         [] {
             auto w = make_unique<points::Tfrmhychongzhi>();
             activate(*w);
             auto *card = box<QLineEdit>(*w, "Edthykh");
             card->setText(QStringLiteral("A001"));
             card->setFocus();
             // Setting the text does not count as entering a card; the Return key does. The card
             // is entered first and the amount after it, the order a cashier follows. The same
             // steps pick the receiver in the transfer window.
             QTest::keyClick(card, Qt::Key_Return);
             set(*w, "Edtczje", QStringLiteral("100"));
             return w;
         },
         "BtnSave",
         {{"Edtczje", Kind::Money, "select czje from chongzhi order by id desc limit 1"},
          {"Edtbz", Kind::Text, "select bz from chongzhi order by id desc limit 1"}}},
        {"income and expense",
         [] {
             auto w = make_unique<reports::Tfrmshouru_zhichu>();
             activate(*w);
             auto *item = box<QComboBox>(*w, "Cmbszxm");
             item->setCurrentIndex(item->findText(QStringLiteral("房租")));
             // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so
             // the signal is sent by hand for the window to react to the item.
             Q_EMIT item->activated(item->currentIndex());
             set(*w, "Edtje", QStringLiteral("800"));
             return w;
         },
         "Btnok",
         {{"Edtje", Kind::Money, "select zcje from szjl order by id desc limit 1"},
          {"Edtbz", Kind::Text, "select bz from szjl order by id desc limit 1"}}},
        {"cost price",
         [] {
             // The last argument is the current cost, 2, equal to the seeded 20000. EdtCbj is the
             // single box tried here, so nothing needs filling beforehand.
             auto w =
                 make_unique<goods::Tfrmkctj_cbj>(QStringLiteral("001"), QStringLiteral("69001"),
                                                  QStringLiteral("可乐"), QString(), QString(), Currency::fromInt(2));
             activate(*w);
             return w;
         },
         "Btnok",
         {{"EdtCbj", Kind::Money, "select cbj from kcxx where bh='001'"}}},
        {"stock limits",
         [] {
             // The two boxes write two columns of the same row, so each has its own query, and
             // both look the row up by bh and not by newest row.
             auto w = make_unique<goods::Tfrmspzl_alert_edit>(QStringLiteral("001"), QStringLiteral("可乐"), QString(),
                                                              QStringLiteral("69001"), QString(), 0, 0);
             activate(*w);
             return w;
         },
         "BtnSave",
         {{"Edtkcsx", Kind::Whole, "select kcsx from kcxx where bh='001'"},
          {"Edtkcxx", Kind::Whole, "select kcxx from kcxx where bh='001'"}}},
        {"goods editor",
         [] {
             // Uses 002 since 001 is seeded. The queries take the newest row by rowid, which is
             // the saved one only after a save has succeeded; before that it is goods 001.
             auto w = make_unique<goods::Tfrmspzl_add>(goods::GoodsEditMode::Add);
             activate(*w);
             set(*w, "Edtspbh", QStringLiteral("002"));
             set(*w, "Edtspmc", QStringLiteral("雪碧"));
             return w;
         },
         "BtnSave",
         {{"Edtspbh", Kind::Text, "select bh from kcxx order by rowid desc limit 1"},
          {"Edtspmc", Kind::Text, "select spmc from kcxx order by rowid desc limit 1"},
          {"Edtpyjm", Kind::Text, "select pyjm from kcxx order by rowid desc limit 1"},
          {"Edtbarcode", Kind::Text, "select sptm from kcxx order by rowid desc limit 1"},
          {"Edtjj", Kind::Money, "select jj from kcxx order by rowid desc limit 1"},
          {"Edtsj", Kind::Money, "select sj from kcxx order by rowid desc limit 1"},
          {"Edtzdsj", Kind::Money, "select zdsj from kcxx order by rowid desc limit 1"},
          {"Edtkcsx", Kind::Whole, "select kcsx from kcxx order by rowid desc limit 1"},
          {"Edtkcxx", Kind::Whole, "select kcxx from kcxx order by rowid desc limit 1"},
          {"Edtbz", Kind::Text, "select bz from kcxx order by rowid desc limit 1"}}},
        {"transfer",
         [] {
             // The payer is dereferenced at once, so card A001 must be in the database. The query
             // measures what left this card: sending 10 takes 100000 off 1000000, leaves 900000,
             // and 1000000 - 900000 gives back 100000.
             auto payer = members::LoadMember(DM->ADOC1(), QStringLiteral("A001"));
             auto w = make_unique<members::Tfrmhyzz>(*payer);
             activate(*w);
             auto *card = box<QLineEdit>(*w, "Edthykh");
             card->setText(QStringLiteral("A002"));
             card->setFocus();
             QTest::keyClick(card, Qt::Key_Return);
             set(*w, "Edtzrje", QStringLiteral("10"));
             return w;
         },
         "Btnok",
         {{"Edtzrje", Kind::SignedMoney, "select 1000000 - knye_cs from hyxx where hykh='A001'"}}},
        {"gift editor",
         [] {
             // No gift is seeded, so the newest dhsp row can only come from a save in this window.
             // Four boxes are filled with good values, and each of them is also tried in its turn.
             auto w = make_unique<points::Tfrmlpset_add>(EditMode::Add);
             activate(*w);
             set(*w, "Edtspid", QStringLiteral("L01"));
             set(*w, "Edtspmc", QStringLiteral("水杯"));
             set(*w, "Edtkcsl", QStringLiteral("10"));
             set(*w, "Edtdhjf", QStringLiteral("100"));
             return w;
         },
         "BtnSave",
         {{"Edtspid", Kind::Text, "select spid from dhsp order by rowid desc limit 1"},
          {"Edtspmc", Kind::Text, "select spmc from dhsp order by rowid desc limit 1"},
          {"Edtpyjm", Kind::Text, "select pyjm from dhsp order by rowid desc limit 1"},
          {"Edtbarcode", Kind::Text, "select sptm from dhsp order by rowid desc limit 1"},
          {"Edtkcsl", Kind::Whole, "select kcsl from dhsp order by rowid desc limit 1"},
          {"Edtdhjf", Kind::Whole, "select dhjf from dhsp order by rowid desc limit 1"},
          {"Edtbz", Kind::Text, "select bz from dhsp order by rowid desc limit 1"}}},
        {"company",
         [] {
             // Nothing is filled in, and the queries have no where clause because they read the
             // settings table baseset, not a list of records.
             auto w = make_unique<Tfrmgsxx>();
             activate(*w);
             return w;
         },
         "SureBtn",
         {{"GsNameEdt", Kind::Text, "select gs_name from baseset"},
          {"FrEdt", Kind::Text, "select gs_fr from baseset"},
          {"PhoneEdt", Kind::Text, "select gs_dh from baseset"},
          {"AddressEdt", Kind::Text, "select gs_dz from baseset"}}},
        {"supplier editor",
         [] {
             auto w = make_unique<goods::Tfrmghsxx_add>(EditMode::Add);
             activate(*w);
             set(*w, "Edtkhmc", QStringLiteral("供货一"));
             return w;
         },
         "BtnSave",
         {{"Edtkhmc", Kind::Text, "select ghsmc from ghsxx order by rowid desc limit 1"},
          {"Edtlxr", Kind::Text, "select lxr from ghsxx order by rowid desc limit 1"},
          {"Edtphone", Kind::Text, "select dh from ghsxx order by rowid desc limit 1"},
          {"Edtaddress", Kind::Text, "select lxdz from ghsxx order by rowid desc limit 1"}}},
        {"member editor",
         [] {
             // B001 keeps clear of the seeded cards. The fee in Edtgbf is read from the newest
             // szjl row, as it is stored as income in the journal and not with the member, while
             // the amount in Edtczje_czk ends up in knye_cs.
             auto w = make_unique<members::Tfrmhygl_add>(members::MemberEditMode::Add);
             activate(*w);
             box<QComboBox>(*w, "Edthyklx")->setCurrentText(QStringLiteral("储值卡"));
             // 金卡 has to be the level seeded in SetUp, for a list that is not editable ignores a
             // text it does not hold.
             box<QComboBox>(*w, "Edthykjb_czk")->setCurrentText(QStringLiteral("金卡"));
             set(*w, "Edthykh", QStringLiteral("B001"));
             set(*w, "Edthyname", QStringLiteral("新会员"));
             return w;
         },
         "BtnSave",
         {{"Edthykh", Kind::Text, "select hykh from hyxx order by rowid desc limit 1"},
          {"Edthyname", Kind::Text, "select hyxm from hyxx order by rowid desc limit 1"},
          {"Edtmobile", Kind::Text, "select mobile from hyxx order by rowid desc limit 1"},
          {"Edtczje_czk", Kind::Money, "select knye_cs from hyxx order by rowid desc limit 1"},
          {"Edthyjf_czk", Kind::Money, "select hyjf from hyxx order by rowid desc limit 1"},
          {"Edtgbf", Kind::Money, "select srje from szjl order by id desc limit 1"},
          {"Edtmemo_czk", Kind::Text, "select bz from hyxx order by rowid desc limit 1"},
          {"Edtzdy1", Kind::Text, "select zdy1 from hyxx order by rowid desc limit 1"},
          {"DTBirthday", Kind::Date, "select birthday from hyxx order by rowid desc limit 1"},
          {"DTRegdate", Kind::Date, "select bkrq from hyxx order by rowid desc limit 1"}}},
        {"category",
         [] {
             auto w = make_unique<goods::Tfrmsplb_add>(goods::CategoryEditMode::Add, 1, QStringLiteral("所有类别"));
             activate(*w);
             set(*w, "Edtlbmc", QStringLiteral("饮料"));
             return w;
         },
         "BtnSave",
         {{"Edtlbmc", Kind::Text, "select lb_name from splb order by rowid desc limit 1"},
          {"Edtpyjm", Kind::Text, "select pyjm from splb order by rowid desc limit 1"}}},
        {"member group",
         [] {
             auto w = make_unique<members::Tfrmhyfz_add>(EditMode::Add, 1);
             activate(*w);
             set(*w, "Edtfzmc", QStringLiteral("新组"));
             return w;
         },
         "BtnSave",
         {{"Edtfzmc", Kind::Text, "select fz_name from hyfz order by rowid desc limit 1"},
          {"Edtpyjm", Kind::Text, "select pyjm from hyfz order by rowid desc limit 1"}}},
        {"card level",
         [] {
             // The editor is given a reference to this list window, so the list has to outlive the
             // opener.
             auto *list = new members::Tfrmhyjb_set;
             // Hands the list over to keptOpen; a local object would be destroyed on return and
             // leave the editor with a dangling reference.
             keptOpen().reset(list);
             auto w = make_unique<members::Tfrmhyjb_set_add>(*list, EditMode::Add);
             activate(*w);
             set(*w, "Edthyjb", QStringLiteral("银卡"));
             set(*w, "Edtzhekou", QStringLiteral("0.9"));
             set(*w, "Edtsjjf1", QStringLiteral("0"));
             set(*w, "Edtsjjf2", QStringLiteral("100"));
             return w;
         },
         "BtnSave",
         {{"Edthyjb", Kind::Text, "select hyjb from hyjb order by rowid desc limit 1"},
          {"Edtzhekou", Kind::Money, "select zk from hyjb order by rowid desc limit 1"},
          {"Edtsjjf1", Kind::SignedMoney, "select sjjf1 from hyjb order by rowid desc limit 1"},
          {"Edtsjjf2", Kind::SignedMoney, "select sjjf2 from hyjb order by rowid desc limit 1"}}},
        {"operator",
         [] {
             // Only the password is filled, because the name is the one box tried and gets its
             // value from the test.
             auto w = make_unique<Tfrmsetquanxian_add>();
             activate(*w);
             set(*w, "PassEdt", QStringLiteral("1"));
             return w;
         },
         "AddBtn",
         {{"UserEdt", Kind::Text, "select czy from operator order by rowid desc limit 1"}}},
        {"custom field label",
         [] {
             // The 1 goes with the zd value zdy1 that the query looks for; change both together.
             auto w = make_unique<Tfrmzdsz_edit>(1, QStringLiteral("自定义1"), QStringLiteral("自定义1"));
             activate(*w);
             return w;
         },
         "SureBtn",
         {{"NewNameEdt", Kind::Text, "select new_name from zdsz where zd='zdy1'"}}},
    };
    return table;
}

} // namespace

class HostileInputOfAWindow : public HostileInput, public ::testing::WithParamInterface<int>
{
public:
    // Public so that the instantiation below, which stands outside the class, can reach the size
    // of the protected table.
    static int windowCount() { return int(windows().size()); }
};

TEST_P(HostileInputOfAWindow, EveryBoxRefusesOrStoresExactlyWhatItShowed)
{
    tryEveryBox(windows()[GetParam()]);
}

// One test per table row, named by its index because googletest does not allow the spaces of the
// window names. Index 0 is recharge and 5 is transfer; a row inserted in the middle renumbers
// those after it.
INSTANTIATE_TEST_SUITE_P(Windows, HostileInputOfAWindow, ::testing::Range(0, HostileInputOfAWindow::windowCount()),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param); });

} // namespace hostile_input_test
