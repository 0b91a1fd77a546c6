// Texts longer than their column's limit are kept the way their box keeps
// them, whether they came through the box or not.
#include "../goods/purchasefixture.h"
#include "dbfixture.h"
#include "goods/goodsrecord.h"
#include "goods/purchasereceipt.h"
#include "goods/suppliers.h"
#include "members/cardchange.h"
#include "members/membersave.h"
#include "util/clock.h"
#include "util/sql.h"
#include "util/textlimits.h"

using namespace zv;
using zv::test::DbTest;

TEST(ColumnLimits, TextsAreCutToTheirColumnsLimit)
{
    struct Case {
        const char *column;
        int length;
        int kept;
    };
    const Case cases[] = {
        {"hyxm", 10000, 50}, {"hykh", 51, 50}, {"hykh", 50, 50}, {"bz", 10000, 255},
        {"lxdz", 256, 255},  {"spmc", 3, 3},   {"BZ", 300, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " of " + std::to_string(c.length));
        const QString typed(c.length, QChar(0x4E2D)); // 中
        EXPECT_EQ(CutToColumn(typed, QString::fromLatin1(c.column)), typed.left(c.kept));
    }
}

class ColumnLimitsOfSaves : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 0)));
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('普通会员', 10000)"));
    }
};

TEST_F(ColumnLimitsOfSaves, AMemberSavedWithTextsBeyondTheLimitsKeepsThemCut)
{
    const QString longName(10000, QChar(0x5F20)); // 张
    const QString longCard = QStringLiteral("C") + QString(9999, QLatin1Char('7'));
    const QString longRemark(10000, QLatin1Char('r'));
    members::MemberForm f;
    f.hykh = longCard;
    f.hyxm = longName;
    f.hyzt = QStringLiteral("可用");
    f.hyklx = QStringLiteral("折扣卡");
    f.hykjb = QStringLiteral("普通会员");
    f.hyjf = QStringLiteral("0");
    f.knye_cs = QStringLiteral("0");
    f.fee = QStringLiteral("5");
    f.bz = longRemark;
    f.lxdz = longRemark;
    f.mobile = longCard;
    f.bkrq = QDate(2024, 5, 6);
    const members::MemberSaveResult r =
        members::SaveMember(db(), members::MemberEditMode::Add, QString(), f, QStringLiteral("收银员"), folder(), {});
    ASSERT_TRUE(r.saved()) << r.refusal->text.toStdString();
    EXPECT_EQ(r.key, longCard.left(50));
    const QStringList stored{longCard.left(50), longName.left(50), longRemark.left(255), longRemark.left(255),
                             longCard.left(50)};
    EXPECT_EQ(
        zv::test::rowsOf(db(), QStringLiteral("select hykh, hyxm, bz, lxdz, mobile from hyxx where hykh<>'0000'")),
        QStringList{stored.join(QLatin1Char('|'))});
    // The other rows of the save name the member by the same cut texts.
    EXPECT_EQ(value(QStringLiteral("select count(*) from rzinfo where rzsx=?"),
                    {QStringLiteral("添加了会员〖") + longName.left(50) + QStringLiteral("〗信息")})
                  .toInt(),
              1);
    EXPECT_EQ(value(QStringLiteral("select count(*) from szjl where bz like ?"),
                    {QStringLiteral("%《") + longCard.left(50) + QStringLiteral("》%")})
                  .toInt(),
              1);

    // Adding the same card number again, typed in full, is refused as a duplicate.
    f.hyxm = QStringLiteral("李四");
    const members::MemberSaveResult again =
        members::SaveMember(db(), members::MemberEditMode::Add, QString(), f, QStringLiteral("收银员"), folder(), {});
    ASSERT_FALSE(again.saved());
    EXPECT_EQ(again.refusal->text, QStringLiteral("会员卡号重复，请检查！"));
}

TEST_F(ColumnLimitsOfSaves, AGoodsItemSavedWithTextsBeyondTheLimitsKeepsThemCut)
{
    goods::GoodsForm f;
    f.bh = QString(100, QLatin1Char('9'));
    f.spmc = QString(10000, QChar(0x53EF)); // 可
    f.sptm = QString(10000, QLatin1Char('6'));
    f.spgg = QString(60, QLatin1Char('g'));
    f.dw = QString(60, QLatin1Char('d'));
    f.pyjm = QString(60, QLatin1Char('K'));
    f.bz = QString(10000, QLatin1Char('b'));
    const goods::SavedGoods s =
        goods::SaveGoods(db(), goods::GoodsEditMode::Add, QString(), f, QStringLiteral("收银员"));
    EXPECT_EQ(s.bh, f.bh.left(50));
    const QStringList stored{f.bh.left(50), f.spmc.left(50), f.sptm.left(50), f.spgg.left(50),
                             f.dw.left(50), f.pyjm.left(50), f.bz.left(255)};
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select bh, spmc, sptm, spgg, dw, pyjm, bz from kcxx")),
              QStringList{stored.join(QLatin1Char('|'))});
}

class ColumnLimitsOfDocuments : public zv::test::PurchaseTest
{
};

TEST_F(ColumnLimitsOfDocuments, ASupplierAndAReceiptKeepTheirTextsCut)
{
    const QString longName(10000, QChar(0x7532)); // 甲
    goods::SupplierFields s;
    s.ghsmc = longName;
    s.lxr = longName;
    s.lxdz = QString(10000, QLatin1Char('a'));
    goods::AddSupplier(db(), s);
    EXPECT_EQ(zv::test::rowsOf(db(), QStringLiteral("select ghsmc, lxr, lxdz from ghsxx")),
              QStringList{longName.left(50) + QLatin1Char('|') + longName.left(50) + QLatin1Char('|') +
                          QString(255, QLatin1Char('a'))});

    Clock::setFixed(QDateTime(QDate(2024, 3, 1), QTime(9, 30)));
    addGoods(QStringLiteral("A"));
    const QString rkid = QStringLiteral("RK202403010001");
    receiptLine(rkid, QStringLiteral("A"), zv::test::money("3"), 2, zv::test::money("6"));
    goods::PurchaseReceipt r;
    r.rkid = rkid;
    r.fkid = QStringLiteral("FK202403010001");
    r.rkrq = QDate(2024, 3, 1);
    r.ghs = longName.left(50);
    r.fkfs = goods::purchasetexts::OnAccount;
    r.bz = QString(10000, QLatin1Char('b'));
    r.computerName = zv::test::Pc;
    goods::SavePurchaseReceipt(db(), r, operatorName());
    EXPECT_EQ(value(QStringLiteral("select bz from rkd where rkid=?"), {rkid}).toString(),
              QString(255, QLatin1Char('b')));
}

TEST_F(ColumnLimitsOfSaves, ANewCardNumberBeyondTheLimitIsStoredAndToldCut)
{
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb) values "
                                  "('A100', '张三', '可用', '折扣卡', '普通会员')"));
    members::CardChangeInput in;
    in.oldCard = QStringLiteral("A100");
    in.shownStatus = QStringLiteral("可用");
    in.newCard = QStringLiteral("B") + QString(9999, QLatin1Char('8'));
    in.fee = QStringLiteral("0");
    const members::CardChangeResult r = members::SaveCardChange(db(), folder(), in, QStringLiteral("收银员"));
    ASSERT_FALSE(r.refusal.has_value()) << r.refusal->text.toStdString();
    const QString stored = in.newCard.left(50);
    EXPECT_EQ(value(QStringLiteral("select count(*) from hyxx where hykh=?"), {stored}).toInt(), 1);
    EXPECT_TRUE(members::CardChangeSavedText(QStringLiteral("张三"), in)
                    .contains(QStringLiteral("〖") + stored + QStringLiteral("〗")));
}
