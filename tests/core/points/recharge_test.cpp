#include "core/points/recharge.h"

#include "core/members/cardtransfer.h"
#include "core/members/memberrecord.h"
#include "core/points/standards.h"
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/gbk.h"
#include "core/util/settings.h"
#include "core/util/texts.h"
#include "pointsfixture.h"

#include <QDir>
#include <QFile>

namespace recharge_test
{

using namespace zv;
using namespace zv::points;
using zv::test::rowsOf;

namespace
{

QByteArray expectedFile(const QString &name)
{
    QFile f(QStringLiteral(ZV_TEST_DATA_DIR "/receipts/") + name);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing expected file " << name.toStdString();
        return {};
    }
    return f.readAll();
}

class Recharge : public zv::test::PointsTest
{
protected:
    void SetUp() override
    {
        PointsTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 1, 15), QTime(10, 30, 0)));
        addOffer(QStringLiteral("存一百送十"), 0, QStringLiteral("1.1"), QStringLiteral("0"), QStringLiteral("0"),
                 QStringLiteral("缴费100元，实际存放卡中110元"));
        addOffer(QStringLiteral("转现金"), 1, QStringLiteral("0"), QStringLiteral("500"), QStringLiteral("20"),
                 QStringLiteral("累计消费500元，转换成现金20元"));
        addOffer(QStringLiteral("次卡"), 2, QStringLiteral("0"), QStringLiteral("300"), QStringLiteral("12"),
                 QStringLiteral("缴费300元，可消费12次"));
        addMember({.hykh = QStringLiteral("1001"),
                   .hyxm = QStringLiteral("张三"),
                   .offer = QStringLiteral("存一百送十"),
                   .balance = QStringLiteral("50.5"),
                   .points = QStringLiteral("7"),
                   .total = QStringLiteral("200"),
                   .count = 2,
                   .pyjm = QStringLiteral("ZS")});
        addMember({.hykh = QStringLiteral("1002"), .hyxm = QStringLiteral("王五"), .offer = QStringLiteral("转现金")});
        addMember({.hykh = QStringLiteral("2001"),
                   .hyxm = QStringLiteral("李四"),
                   .hyklx = QStringLiteral("计次卡"),
                   .offer = QStringLiteral("次卡"),
                   .balance = QStringLiteral("3"),
                   .total = QStringLiteral("600"),
                   .count = 2});
        m_port = QDir(folder()).filePath(QStringLiteral("lpt1"));
        QFile touch(m_port);
        ASSERT_TRUE(touch.open(QIODevice::WriteOnly));
        touch.close();
        setPortOverride(QStringLiteral("LPT1"), m_port);
        WriteBaseSet(db(), {{"dk", 0},
                            {"printtype", 0},
                            {"ismoneybox", false},
                            {"printtitle", QStringLiteral("欢迎光临")},
                            {"printend1", QStringLiteral("谢谢惠顾")},
                            {"printend2", QStringLiteral("欢迎再次光临")}});
    }
    void TearDown() override
    {
        clearPortOverrides();
        PointsTest::TearDown();
    }

    RechargeResult save(const QString &card, const QString &amount, const QString &standard = QStringLiteral("1"),
                        bool print = false, const RechargePrinter &printer = {})
    {
        return SaveRecharge(db(), {card, amount, standard, QStringLiteral(" 备注 "), print}, operatorName(), printer);
    }
    QString member(const QString &card) const
    {
        return rowsOf(db(), QStringLiteral("select knye_cs, ljczje, czcs, hyjf from hyxx where hykh='%1'").arg(card))
            .value(0);
    }
    QByteArray printed() const
    {
        QFile f(m_port);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QString m_port;
};

} // namespace

TEST_F(Recharge, LookupRefusesInTheirOrderAndIgnoresExpiry)
{
    addMember({.hykh = QStringLiteral("3001"),
               .hyxm = QStringLiteral("折扣挂失"),
               .hyklx = QStringLiteral("折扣卡"),
               .hyzt = QStringLiteral("挂失"),
               .offer = QString()});
    addMember({.hykh = QStringLiteral("3002"), .hyxm = QStringLiteral("挂失"), .hyzt = QStringLiteral("挂失")});
    addMember({.hykh = QStringLiteral("3003"), .hyxm = QStringLiteral("停用"), .hyzt = QStringLiteral("停用")});
    addMember({.hykh = QStringLiteral("3004"), .hyxm = QStringLiteral("过期"), .dqrq = QStringLiteral("2020-01-01")});
    addMember({.hykh = QStringLiteral("3005"), .hyxm = QStringLiteral("无优惠"), .offer = QStringLiteral("已删除")});
    struct Case {
        const char *text;
        QString refusal; // empty: found
        RefusalIcon icon = RefusalIcon::Warning;
    };
    const Case cases[] = {
        {"", "请输入会员卡号或拼音简码！", RefusalIcon::Information},
        {"9999", "没有该会员资料！请检查。", RefusalIcon::Information},
        {"0000", "“无卡客户”是系统默认客户，不能充值！"},
        {"3001", "“折扣卡”不能充值！"},
        {"3002", "该会员卡已挂失，不能充值！"},
        {"3003", "该会员卡已停用，不能充值！"},
        {"3005", "该会员的优惠方式〖已删除〗不存在，不能充值！"},
        {"3004", {}},
        {" zs ", {}},
        {"1001", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const RechargeLookup r = FindRechargeMember(db(), QString::fromUtf8(c.text));
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(r.found.has_value());
            EXPECT_FALSE(r.refusal.has_value());
            continue;
        }
        ASSERT_TRUE(r.refusal.has_value());
        EXPECT_FALSE(r.found.has_value());
        EXPECT_EQ(r.refusal->text, c.refusal);
        EXPECT_EQ(r.refusal->caption, QStringLiteral("提示"));
        EXPECT_EQ(r.refusal->icon, c.icon);
    }
    const RechargeLookup byPinyin = FindRechargeMember(db(), QStringLiteral("zs"));
    ASSERT_TRUE(byPinyin.found.has_value());
    EXPECT_EQ(byPinyin.found->member.hykh, QStringLiteral("1001"));
    EXPECT_EQ(byPinyin.found->offer.yhsm, QStringLiteral("缴费100元，实际存放卡中110元"));
    EXPECT_FALSE(byPinyin.found->countPackage());
    EXPECT_TRUE(LoadRechargeMember(db(), QStringLiteral("2001")).found->countPackage());
}

TEST_F(Recharge, EachKindWritesMemberPointsRechargeAndLogRows)
{
    struct Case {
        const char *card, *amount, *standard;
        const char *memberAfter; // knye_cs|ljczje|czcs|hyjf
        const char *rechargeRow; // czje|yhje|sjczje
        const char *pointsRow;   // jf|remark, empty: none
    };
    const Case cases[] = {
        {"1001", "100", "3", "1605000|3000000|3|403333", "1000000|100000|1100000",
         "333333|会员充值，充入金额：100，增加【33.3333】个积分"},
        {"1002", "88.80", "1", "888000|888000|1|888000", "888000|0|888000",
         "888000|会员充值，充入金额：88.80，增加【88.8】个积分"},
        {"2001", "150", "不积分", "90000|7500000|3|0", "1500000|<null>|60000", ""},
        {"2001", "100", "10", "130000|8500000|4|100000", "1000000|<null>|40000",
         "100000|会员充值，充入金额：100，增加【10】个积分"},
        // An amount of 0 counts as one recharge and earns no points row.
        {"1002", "0", "1", "888000|888000|2|888000", "0|0|0", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.card) + " " + c.amount);
        const QString card = QString::fromLatin1(c.card);
        const int pointsRows = count(QStringLiteral("hyjfinfo"));
        const RechargeResult r = save(card, QString::fromLatin1(c.amount), QString::fromUtf8(c.standard));
        ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
        EXPECT_EQ(member(card), QString::fromLatin1(c.memberAfter));
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select czid, hykh, czje, yhje, sjczje, czy, bz from chongzhi "
                                              "order by ID desc limit 1")),
                  QStringList{QStringLiteral("2024-01-15 10:30:00|%1|%2|%3|备注")
                                  .arg(card, QString::fromLatin1(c.rechargeRow), operatorName())});
        const QString expectedPoints = QString::fromUtf8(c.pointsRow);
        if (expectedPoints.isEmpty()) {
            EXPECT_EQ(count(QStringLiteral("hyjfinfo")), pointsRows);
        } else {
            EXPECT_EQ(
                rowsOf(db(), QStringLiteral("select jfid, jflx, hykh, czy, jf, remark from hyjfinfo order by id "
                                            "desc limit 1")),
                QStringList{
                    QStringLiteral("2024-01-15 10:30:00|增加积分|%1|%2|%3").arg(card, operatorName(), expectedPoints)});
        }
        const QString name = value(QStringLiteral("select hyxm from hyxx where hykh=?"), {card}).toString();
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo order by id desc limit 1")),
                  QStringList{QStringLiteral("2024-01-15 10:30:00|%1|会员〖%2〗充值：%3元")
                                  .arg(operatorName(), name, QString::fromLatin1(c.amount))});
    }
}

// A recharge and its points row are one moment, also when the clock turns
// midnight while the recharge is booked.
TEST_F(Recharge, TheRechargeAndItsPointsRowCarryOneMoment)
{
    QDateTime clock(QDate(2024, 1, 15), QTime(23, 59, 58));
    Clock::setSource([&clock] {
        clock = clock.addSecs(1);
        return clock;
    });
    const RechargeResult r = save(QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("3"));
    Clock::reset();
    ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select czid from chongzhi union select jfid from hyjfinfo")).size(), 1);
}

TEST_F(Recharge, AFailureAtAnyStepLeavesEveryTableAsBefore)
{
    const QString missing = QDir(folder()).filePath(QStringLiteral("no-printer"));
    struct Case {
        const char *what;
        QString trigger; // empty: the receipt port fails
    };
    const Case cases[] = {
        {"member row", QStringLiteral("before update on hyxx")},
        {"points history", QStringLiteral("before insert on hyjfinfo")},
        {"recharge row", QStringLiteral("before insert on chongzhi")},
        {"log row", QStringLiteral("before insert on rzinfo")},
        {"receipt port", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList before = rechargeTables();
        if (c.trigger.isEmpty()) {
            setPortOverride(QStringLiteral("LPT1"), missing);
            EXPECT_THROW(save(QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("1"), true), PortError);
            setPortOverride(QStringLiteral("LPT1"), m_port);
            EXPECT_FALSE(QFile::exists(missing));
        } else {
            failOn(c.trigger);
            EXPECT_THROW(save(QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("1"), true), DbError);
            stopFailing();
        }
        EXPECT_EQ(rechargeTables(), before);
    }
    // The same recharge then goes through.
    EXPECT_TRUE(save(QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("1"), true).saved());
    EXPECT_EQ(member(QStringLiteral("1001")), QStringLiteral("1605000|3000000|3|1070000"));
}

TEST_F(Recharge, TextReceiptsMatchTheHandMadeFiles)
{
    ASSERT_TRUE(save(QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("3"), true).saved());
    EXPECT_EQ(printed(), expectedFile(QStringLiteral("recharge_deposit.txt")));
    ASSERT_TRUE(save(QStringLiteral("2001"), QStringLiteral("110"), QStringLiteral("不积分"), true).saved());
    EXPECT_EQ(printed(), expectedFile(QStringLiteral("recharge_count.txt")));
}

TEST_F(Recharge, DrawerFollowsTheTextReceiptOnlyWhenTheSettingsSaySo)
{
    int kicks = 0;
    RechargePrinter printer;
    printer.drawer = [&] { ++kicks; };
    printer.preview = [&](const RechargeReceipt &, const BaseSet &) { ADD_FAILURE() << "no form on the text path"; };
    ASSERT_TRUE(save(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("1"), true, printer).saved());
    EXPECT_EQ(kicks, 0);
    WriteBaseSet(db(), {{"ismoneybox", true}});
    ASSERT_TRUE(save(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("1"), true, printer).saved());
    EXPECT_EQ(kicks, 1);
    // Nothing printed and no drawer when the receipt is not ticked.
    QFile::resize(m_port, 0);
    ASSERT_TRUE(save(QStringLiteral("1001"), QStringLiteral("1"), QStringLiteral("1"), false, printer).saved());
    EXPECT_EQ(kicks, 1);
    EXPECT_TRUE(printed().isEmpty());
}

TEST_F(Recharge, PrintedFormIsFilledAndShownBeforeTheCommit)
{
    WriteBaseSet(db(), {{"printtype", 1}, {"gs_name", QStringLiteral("O'Neil 100%_商行")}});
    struct Seen {
        QList<QPair<QString, QString>> texts;
        int depth = -1;
        int rechargeRows = -1;
    };
    QList<Seen> seen;
    RechargePrinter printer;
    printer.drawer = [] { ADD_FAILURE() << "no drawer on the template path"; };
    printer.preview = [&](const RechargeReceipt &r, const BaseSet &s) {
        seen.append(
            {RechargeTemplateTexts(r, s.gs_name), Transaction::openDepth(db()), count(QStringLiteral("chongzhi"))});
    };
    ASSERT_TRUE(save(QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("1"), true, printer).saved());
    ASSERT_TRUE(save(QStringLiteral("2001"), QStringLiteral("110"), QStringLiteral("1"), true, printer).saved());
    ASSERT_EQ(seen.size(), 2);
    // Shown while the transaction is open, with the recharge row already written in it.
    EXPECT_EQ(seen[0].depth, 1);
    EXPECT_EQ(seen[0].rechargeRows, 1);
    EXPECT_TRUE(printed().isEmpty());

    auto asText = [](const QList<QPair<QString, QString>> &texts) {
        QStringList out;
        for (const auto &[name, text] : texts)
            out << name + QLatin1Char('=') + text;
        return out;
    };
    EXPECT_EQ(
        asText(seen[0].texts),
        (QStringList{"Meo_gsname=O'Neil 100%_商行", "Meo_hykh=1001", "Meo_hyname=张三", "Meo_hyxb=男",
                     "Meo_hyklx=储值卡", "Meo_hykjb=无卡客户", "Meo_hyzt=可用", "Meo_knrq_cs=50.50", "Meo_czze=200.00",
                     "Meo_czcs=2", "Meo_yhfs=缴费100元，实际存放卡中110元", "Meo_czje=100.00", "Meo_czy=系统管理员",
                     "Meo_sysj=2024-01-15 10:30:00", "Meo_yecstitle=卡内余额", "Meo_jecstitle=实际金额",
                     "Meo_czhjecstitle=充值后的卡内余额", "Meoczhje_cs=160.50", "Meo_czje_cs=110.00"}));
    const QStringList count = asText(seen[1].texts);
    EXPECT_TRUE(count.contains(QStringLiteral("Meo_knrq_cs=3.00")));
    EXPECT_TRUE(count.contains(QStringLiteral("Meo_yecstitle=剩余次数")));
    EXPECT_TRUE(count.contains(QStringLiteral("Meo_jecstitle=充入次数")));
    EXPECT_TRUE(count.contains(QStringLiteral("Meo_czhjecstitle=充值后的卡内次数")));
    EXPECT_TRUE(count.contains(QStringLiteral("Meoczhje_cs=7.4")));
    EXPECT_TRUE(count.contains(QStringLiteral("Meo_czje_cs=4.4")));

    // A preview that fails (the printer dialog broke) stores nothing.
    const QStringList before = rechargeTables();
    printer.preview = [](const RechargeReceipt &, const BaseSet &) { throw UserError(QStringLiteral("打印失败")); };
    EXPECT_THROW(save(QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("1"), true, printer), UserError);
    EXPECT_EQ(rechargeTables(), before);
}

// The receipt's money with two decimals: an exact half cent goes away from
// zero, as the counter shows and stores the same amounts.
TEST(RechargeReceiptText, AnExactHalfCentIsShownAwayFromZero)
{
    struct Case {
        const char *amount, *credit, *before, *total;
        // 本次充值, 实际金额, 充值后的卡内余额, 卡内余额 before, 累计充值
        const char *czje, *sjcz, *after, *knye, *czze;
    };
    const Case cases[] = {
        {"10.125", "10.125", "0", "0.005", "10.13", "10.13", "10.13", "0.00", "0.01"},
        {"2.675", "2.675", "-0.005", "-0.005", "2.68", "2.68", "2.67", "-0.01", "-0.01"},
        {"10.135", "11.1485", "0.0015", "1000000000.125", "10.14", "11.15", "11.15", "0.00", "1000000000.13"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.amount);
        RechargeReceipt r;
        r.amount = *Currency::parse(QString::fromLatin1(c.amount));
        r.credit = *Currency::parse(QString::fromLatin1(c.credit));
        r.knye_cs = *Currency::parse(QString::fromLatin1(c.before));
        r.ljczje = *Currency::parse(QString::fromLatin1(c.total));
        const ReceiptContent text = RechargeReceiptContent(r);
        EXPECT_TRUE(text.payment.contains(QStringLiteral("本次充值：") + QString::fromLatin1(c.czje)));
        EXPECT_TRUE(text.payment.contains(QStringLiteral("实际金额：") + QString::fromLatin1(c.sjcz)));
        EXPECT_TRUE(text.payment.contains(QStringLiteral("充值后的卡内余额：") + QString::fromLatin1(c.after)));
        EXPECT_TRUE(text.head.contains(QStringLiteral("卡内余额：") + QString::fromLatin1(c.knye)));
        EXPECT_TRUE(text.head.contains(QStringLiteral("累计充值：") + QString::fromLatin1(c.czze)));
        const QList<QPair<QString, QString>> form = RechargeTemplateTexts(r, QString());
        EXPECT_TRUE(form.contains({QStringLiteral("Meo_czje"), QString::fromLatin1(c.czje)}));
        EXPECT_TRUE(form.contains({QStringLiteral("Meo_czje_cs"), QString::fromLatin1(c.sjcz)}));
        EXPECT_TRUE(form.contains({QStringLiteral("Meoczhje_cs"), QString::fromLatin1(c.after)}));
        EXPECT_TRUE(form.contains({QStringLiteral("Meo_knrq_cs"), QString::fromLatin1(c.knye)}));
        EXPECT_TRUE(form.contains({QStringLiteral("Meo_czze"), QString::fromLatin1(c.czze)}));
    }
}

TEST_F(Recharge, CreditComesFromTheOfferTheMemberNamesAtTheSave)
{
    // The form showed the deposit offer's credit; the member was given the
    // count package meanwhile: the save follows the member as stored.
    const RechargeLookup shown = FindRechargeMember(db(), QStringLiteral("1001"));
    ASSERT_TRUE(shown.found.has_value());
    EXPECT_EQ(RechargeCreditText(shown.found->offer, QStringLiteral("150")), QStringLiteral("165"));
    runQuery(db(), QStringLiteral("update hyxx set czjcyhms='次卡' where hykh='1001'"));
    const RechargeResult r = save(QStringLiteral("1001"), QStringLiteral("150"), QStringLiteral("不积分"));
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(r.credit.toShortest(), QStringLiteral("6"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select yhje, sjczje from chongzhi")), QStringList{"<null>|60000"});

    // An offer that is gone, or has no price, saves nothing.
    for (const char *sql :
         {"update hyxx set czjcyhms='已删除' where hykh='1001'", "update hyxx set czjcyhms='次卡' where hykh='1001'"}) {
        runQuery(db(), QString::fromUtf8(sql));
        runQuery(db(), QStringLiteral("update czjcset set ljxf=0 where yhmc='次卡'"));
        const QStringList before = rechargeTables();
        const RechargeResult refused = save(QStringLiteral("1001"), QStringLiteral("150"));
        ASSERT_TRUE(refused.refusal.has_value());
        EXPECT_EQ(rechargeTables(), before);
    }
}

TEST_F(Recharge, AddsToWhatIsStoredNowAfterASaleSinceTheListWasRead)
{
    // The member list read the member; a sale then took 20.5 from the card.
    const QString listed = member(QStringLiteral("1001"));
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=knye_cs-205000, hyjf=hyjf+10000 where hykh='1001'"));
    std::optional<RechargeReceipt> receipt;
    RechargePrinter printer;
    WriteBaseSet(db(), {{"printtype", 1}});
    printer.preview = [&](const RechargeReceipt &r, const BaseSet &) { receipt = r; };
    ASSERT_TRUE(save(QStringLiteral("1001"), QStringLiteral("100"), QStringLiteral("1"), true, printer).saved());
    EXPECT_EQ(listed, QStringLiteral("505000|2000000|2|70000"));
    EXPECT_EQ(member(QStringLiteral("1001")), QStringLiteral("1400000|3000000|3|1080000"));
    // The receipt's balances are the stored ones: 30 before, 140 after.
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->knye_cs.toShortest(), QStringLiteral("30"));
    const QStringList texts = [&] {
        QStringList out;
        for (const auto &[name, text] : RechargeTemplateTexts(*receipt, QString()))
            out << name + QLatin1Char('=') + text;
        return out;
    }();
    EXPECT_TRUE(texts.contains(QStringLiteral("Meoczhje_cs=140.00")));
}

TEST_F(Recharge, TheSaveRefusesAMemberThatCannotBeRechargedAnyMore)
{
    runQuery(db(), QStringLiteral("update hyxx set hyzt='挂失' where hykh='1001'"));
    const QStringList before = rechargeTables();
    const RechargeResult r = save(QStringLiteral("1001"), QStringLiteral("100"));
    ASSERT_TRUE(r.refusal.has_value());
    EXPECT_EQ(r.refusal->text, QStringLiteral("该会员卡已挂失，不能充值！"));
    EXPECT_EQ(rechargeTables(), before);
    runQuery(db(), QStringLiteral("delete from hyxx where hykh='1002'"));
    const QStringList withoutMember = rechargeTables();
    const RechargeResult gone = save(QStringLiteral("1002"), QStringLiteral("100"));
    ASSERT_TRUE(gone.refusal.has_value());
    EXPECT_EQ(gone.refusal->text, QStringLiteral("没有该会员资料！请检查。"));
    EXPECT_EQ(rechargeTables(), withoutMember);
}

TEST_F(Recharge, StoredTotalsFollowTheirRowsThroughASequence)
{
    // Stored value = credits of the member's recharge and transfer rows less
    // what it paid from the card; ljczje and czcs from its recharges (a
    // transfer row has no bonus, where a stored-value recharge always has one);
    // points = the points history. Checked after each step, a refused and a
    // failed recharge included.
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=0, ljczje=0, czcs=0, hyjf=0 where hykh in ('1001', "
                                  "'1002', '2001')"));
    auto consistent = [&](const char *step) {
        SCOPED_TRACE(step);
        for (const char *card : {"1001", "1002", "2001"}) {
            const QString c = QString::fromLatin1(card);
            const QString recharges =
                c == QLatin1String("2001") ? QStringLiteral("hykh=?") : QStringLiteral("hykh=? and yhje is not null");
            EXPECT_EQ(
                value(QStringLiteral("select knye_cs from hyxx where hykh=?"), {c}).toLongLong(),
                value(QStringLiteral("select coalesce(sum(sjczje),0) from chongzhi where hykh=?"), {c}).toLongLong() -
                    value(QStringLiteral("select coalesce(sum(czk),0) from xfxx where hykh=?"), {c}).toLongLong())
                << card;
            EXPECT_EQ(value(QStringLiteral("select ljczje from hyxx where hykh=?"), {c}).toLongLong(),
                      value(QStringLiteral("select coalesce(sum(czje),0) from chongzhi where ") + recharges, {c})
                          .toLongLong())
                << card;
            EXPECT_EQ(value(QStringLiteral("select czcs from hyxx where hykh=?"), {c}).toLongLong(),
                      value(QStringLiteral("select count(*) from chongzhi where ") + recharges, {c}).toLongLong())
                << card;
            EXPECT_EQ(value(QStringLiteral("select hyjf from hyxx where hykh=?"), {c}).toLongLong(),
                      value(QStringLiteral("select coalesce(sum(jf),0) from hyjfinfo where hykh=?"), {c}).toLongLong())
                << card;
        }
    };
    consistent("start");
    save(QStringLiteral("1001"), QStringLiteral("99.99"), QStringLiteral("3"));
    consistent("deposit");
    save(QStringLiteral("2001"), QStringLiteral("7"), QStringLiteral("0.3"));
    consistent("count package");
    runQuery(db(), QStringLiteral("update hyxx set czjcyhms='转现金' where hykh='1001'"));
    save(QStringLiteral("1001"), QStringLiteral("0.0001"), QStringLiteral("2"));
    consistent("spend to cash");

    // 30.5 of 张三's stored value goes to 王五's card.
    const members::TransferResult moved = members::SaveTransfer(
        db(), {QStringLiteral("1001"), QStringLiteral("1002"), QStringLiteral("30.5"), Currency::fromInt(1000)},
        operatorName());
    ASSERT_TRUE(moved.saved());
    consistent("transfer");
    // 王五 pays 12.34 of a sale from the card and the rest in cash, as the counter books it.
    runQuery(db(),
             QStringLiteral("insert into xfxx (xfid, hykh, xfje, ysje, xfrq, czy, xj, czk) "
                            "values ('XF1', '1002', 200000, 200000, ?, ?, 76600, 123400)"),
             {Clock::nowText(), operatorName()});
    runQuery(db(), QStringLiteral("update hyxx set knye_cs=knye_cs-123400 where hykh='1002'"));
    consistent("stored-value sale");

    failOn(QStringLiteral("before insert on rzinfo"));
    EXPECT_THROW(save(QStringLiteral("2001"), QStringLiteral("300"), QStringLiteral("1")), DbError);
    stopFailing();
    consistent("failed recharge");
    EXPECT_TRUE(save(QStringLiteral("2001"), QStringLiteral("abc")).refusal.has_value());
    consistent("refused recharge");
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 5);
    EXPECT_EQ(member(QStringLiteral("1002")), QStringLiteral("181600|0|0|0"));
}

} // namespace recharge_test
