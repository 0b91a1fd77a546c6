/*
 * Tests the offers in czjcset from saving to deletion, together with the members in hyxx who refer
 * to them. Members hold the offer's name and not its id, which is why a rename has to carry them
 * along and why an offer in use cannot be deleted. Saves and deletions that break a rule come back
 * as refusals, while a failing database throws DbError. In both cases the tables must look as they
 * did before.
 */
#include "core/points/offers.h"

#include "core/util/texts.h"
#include "pointsfixture.h"

namespace offers_test
{

using namespace zv;
using namespace zv::points;
using zv::test::rowsOf;

namespace
{

// Fixture with short ways to add an offer and to read offers and members back as text rows.
class Offers : public zv::test::PointsTest
{
protected:
    // A refused save is recorded as a failure with its reason, but the test goes on, and the id
    // returned then belongs to no saved offer.
    qint64 add(const QString &name, OfferKind kind, const QString &first, const QString &second = QString())
    {
        const OfferSaveResult r = AddOffer(db(), {name, kind, first, second});
        EXPECT_TRUE(r.saved()) << name.toStdString() << " " << (r.refusal ? r.refusal->text.toStdString() : "");
        return r.id;
    }
    qint64 idOf(const QString &name) const
    {
        return value(QStringLiteral("select id from czjcset where yhmc=?"), {name}).toLongLong();
    }
    QStringList offers() const
    {
        // Amounts appear as stored, times 10000: 1.1 reads 11000. The built-in offer 不优惠 comes
        // first.
        return rowsOf(db(), QStringLiteral("select yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs from czjcset "
                                           "order by id"));
    }
    QStringList memberOffers() const
    {
        // Leaves out the card 0000, so that only the members added by a test are listed.
        return rowsOf(db(), QStringLiteral("select hykh, czjcyhms from hyxx where hykh<>'0000' order by id"));
    }
};

} // namespace

// Each kind fills only its own columns and leaves the others 0. A deposit stores the factor per
// yuan, so 110 for 100 becomes 1.1, stored as 11000; the other kinds store both typed numbers. The
// description is built from the same input.
TEST_F(Offers, SavedValuesAndDescriptionsPerKind)
{
    add(QStringLiteral("存一百送十"), OfferKind::Deposit, QStringLiteral(" 110 "));
    // The quote, % and _ in the name would cause trouble if it were pasted into a statement or
    // used as a pattern.
    add(QStringLiteral("O'Neil 100%_"), OfferKind::SpendToCash, QStringLiteral("500"), QStringLiteral("20.5"));
    add(QStringLiteral("次卡"), OfferKind::CountPackage, QStringLiteral("300"), QStringLiteral("12"));
    EXPECT_EQ(offers(), (QStringList{
                            "不优惠|存款优惠|0|缴费100元，实际存放卡中100元|10000|0|0",
                            "存一百送十|存款优惠|0|缴费100元，实际存放卡中110元|11000|0|0",
                            "O'Neil 100%_|消费金额转现金|1|累计消费500元，转换成现金20.5元|0|5000000|205000",
                            "次卡|计次卡|2|缴费300元，可消费12次|0|3000000|120000",
                        }));
    // Reopened, the deposit offer shows what was typed: yhl × 100.
    const std::optional<Offer> deposit = LoadOfferNamed(db(), QStringLiteral("存一百送十"));
    ASSERT_TRUE(deposit.has_value());
    EXPECT_EQ((deposit->yhl * Currency::fromInt(100)).toShortest(), QStringLiteral("110"));
}

// Each refusal must name the box to return to as well as its text and icon. An empty box, a
// malformed number and a 0 that would later be a divisor have different texts. Names are compared
// trimmed and without regard to letter case, so both " VIP " and "vip" clash with VIP.
TEST_F(Offers, RefusedSavesWriteNothingAndNameTheirBox)
{
    add(QStringLiteral("VIP"), OfferKind::Deposit, QStringLiteral("105"));
    const QString hint = QStringLiteral("提示");
    struct Case {
        const char *what;
        OfferInput input;
        QString text;
        RefusalIcon icon;
        OfferField field;
    };
    const Case cases[] = {
        {"no name",
         {" ", OfferKind::Deposit, "100", ""},
         "请填写优惠名称！",
         RefusalIcon::Information,
         OfferField::Name},
        {"deposit empty",
         {"新", OfferKind::Deposit, " ", ""},
         "请填写存款优惠金额！",
         RefusalIcon::Warning,
         OfferField::First},
        {"threshold empty",
         {"新", OfferKind::SpendToCash, "", "5"},
         "请填写累计消费金额！",
         RefusalIcon::Warning,
         OfferField::First},
        {"cash empty",
         {"新", OfferKind::SpendToCash, "100", ""},
         "请填写累计消费转成现金的金额！",
         RefusalIcon::Warning,
         OfferField::Second},
        {"price empty",
         {"新", OfferKind::CountPackage, "", ""},
         "请填写计次卡优惠的缴费金额！",
         RefusalIcon::Warning,
         OfferField::First},
        {"uses empty",
         {"新", OfferKind::CountPackage, "300", ""},
         "请填写缴费金额转换成的消费次数！",
         RefusalIcon::Warning,
         OfferField::Second},
        {"deposit no number",
         {"新", OfferKind::Deposit, "1.1.0", ""},
         texts::NotValid,
         RefusalIcon::Error,
         OfferField::First},
        {"uses not whole",
         {"新", OfferKind::CountPackage, "300", "1.5"},
         texts::NotValid,
         RefusalIcon::Error,
         OfferField::Second},
        {"price too large",
         {"新", OfferKind::CountPackage, "99999999999", "1"},
         texts::NotValid,
         RefusalIcon::Error,
         OfferField::First},
        {"threshold 0",
         {"新", OfferKind::SpendToCash, "0", "5"},
         "累计消费金额不能为0！",
         RefusalIcon::Warning,
         OfferField::First},
        {"price 0",
         {"新", OfferKind::CountPackage, "0.00", "12"},
         "计次卡优惠的缴费金额不能为0！",
         RefusalIcon::Warning,
         OfferField::First},
        {"duplicate",
         {" VIP ", OfferKind::Deposit, "100", ""},
         "该优惠名称重复！请检查。",
         RefusalIcon::Error,
         OfferField::Name},
        {"duplicate in other case",
         {"vip", OfferKind::Deposit, "100", ""},
         "该优惠名称重复！请检查。",
         RefusalIcon::Error,
         OfferField::Name},
    };
    // Holds the built-in offer and VIP; after all the refusals the list must still be the same.
    const QStringList before = offers();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const OfferSaveResult r = AddOffer(db(), c.input);
        ASSERT_TRUE(r.refusal.has_value());
        EXPECT_EQ(r.refusal->text, c.text);
        EXPECT_EQ(r.refusal->caption, hint);
        EXPECT_EQ(r.refusal->icon, c.icon);
        EXPECT_EQ(r.refusal->field, c.field);
    }
    EXPECT_EQ(offers(), before);
    // Zero is no divisor for a deposit or for the uses: those are stored.
    add(QStringLiteral("零"), OfferKind::Deposit, QStringLiteral("0"));
    // An offer with 0 uses can be stored because the uses are only multiplied, never divided by;
    // add() itself checks that the save went through.
    add(QStringLiteral("零次"), OfferKind::CountPackage, QStringLiteral("300"), QStringLiteral("0"));
}

// The offer stays a count package although Deposit is passed in: 200 and 10 are stored as price
// and uses, and the description follows that kind.
TEST_F(Offers, ModifyKeepsTheKindAndItsOwnName)
{
    const qint64 id = add(QStringLiteral("次卡"), OfferKind::CountPackage, QStringLiteral("300"), QStringLiteral("12"));
    // Keeping the name passes the duplicate check; the kind typed in is not used.
    const OfferSaveResult r = ModifyOffer(
        db(), id, {QStringLiteral("次卡"), OfferKind::Deposit, QStringLiteral("200"), QStringLiteral("10")});
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(offers().last(), QStringLiteral("次卡|计次卡|2|缴费200元，可消费10次|0|2000000|100000"));

    // Taking the name of another offer is still refused when modifying.
    const OfferSaveResult taken = ModifyOffer(
        db(), id, {QStringLiteral("不优惠"), OfferKind::CountPackage, QStringLiteral("1"), QStringLiteral("1")});
    ASSERT_TRUE(taken.refusal.has_value());
    EXPECT_EQ(taken.refusal->text, QStringLiteral("该优惠名称重复！请检查。"));
}

// Members are matched by the whole old name. 金卡优惠2 begins with the same characters and would be
// changed too if the match were a prefix or a pattern, so card 4 must keep it.
TEST_F(Offers, RenameCarriesExactlyTheOldNamesMembers)
{
    const qint64 id = add(QStringLiteral("金卡优惠"), OfferKind::Deposit, QStringLiteral("110"));
    add(QStringLiteral("金卡优惠2"), OfferKind::Deposit, QStringLiteral("120"));
    for (const char *card : {"1", "2", "3"})
        addMember(
            {.hykh = QString::fromLatin1(card), .hyxm = QStringLiteral("甲"), .offer = QStringLiteral("金卡优惠")});
    addMember({.hykh = QStringLiteral("4"), .hyxm = QStringLiteral("乙"), .offer = QStringLiteral("金卡优惠2")});
    addMember({.hykh = QStringLiteral("5"), .hyxm = QStringLiteral("丙"), .offer = QStringLiteral("不优惠")});

    const OfferSaveResult r =
        ModifyOffer(db(), id, {QStringLiteral("O'金%_"), OfferKind::Deposit, QStringLiteral("115"), QString()});
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(memberOffers(), (QStringList{"1|O'金%_", "2|O'金%_", "3|O'金%_", "4|金卡优惠2", "5|不优惠"}));
    // The description is written anew from the changed amount, along with the name.
    EXPECT_EQ(value(QStringLiteral("select yhsm from czjcset where id=?"), {id}).toString(),
              QStringLiteral("缴费100元，实际存放卡中115元"));
}

// A rename updates czjcset and hyxx. Letting each of the two fail in turn shows that they belong
// to one transaction: otherwise one table could keep the new name while the other still has the
// old one.
TEST_F(Offers, AFailedRenameChangesNothing)
{
    const qint64 id = add(QStringLiteral("金卡优惠"), OfferKind::Deposit, QStringLiteral("110"));
    addMember({.hykh = QStringLiteral("1"), .hyxm = QStringLiteral("甲"), .offer = QStringLiteral("金卡优惠")});
    for (const char *when : {"before update on czjcset", "before update on hyxx"}) {
        SCOPED_TRACE(when);
        const QStringList before = rechargeTables();
        failOn(QString::fromLatin1(when));
        EXPECT_THROW(ModifyOffer(db(), id, {QStringLiteral("新名"), OfferKind::Deposit, QStringLiteral("120"), {}}),
                     DbError);
        // Has to come before the next pass, which would otherwise still fail at the first
        // statement and never test the second.
        stopFailing();
        EXPECT_EQ(rechargeTables(), before);
    }
}

// The built-in offer is protected in both directions, and modifying it is refused even when the
// name stays the same and only the amount differs.
TEST_F(Offers, NoOfferIsNeitherModifiedNorDeleted)
{
    const qint64 id = idOf(NoOfferName);
    const QStringList before = offers();
    const OfferSaveResult r = ModifyOffer(db(), id, {QStringLiteral("不优惠"), OfferKind::Deposit, "120", {}});
    ASSERT_TRUE(r.refusal.has_value());
    EXPECT_EQ(r.refusal->text, QStringLiteral("“不优惠”为系统默认，不能被修改！"));
    EXPECT_EQ(r.refusal->icon, RefusalIcon::Warning);
    // Deleting returns only a refusal; an empty result means that the offer is gone.
    const std::optional<OfferRefusal> d = DeleteOffer(db(), id);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->text, QStringLiteral("“不优惠”为系统默认，不能被删除！"));
    EXPECT_EQ(offers(), before);
}

// What blocks the deletion is a member row carrying the offer's name; an offer that no member
// names is deleted.
TEST_F(Offers, AnOfferMembersNameIsNotDeleted)
{
    const qint64 used = add(QStringLiteral("金卡优惠"), OfferKind::Deposit, QStringLiteral("110"));
    const qint64 unused = add(QStringLiteral("闲置"), OfferKind::Deposit, QStringLiteral("110"));
    addMember({.hykh = QStringLiteral("1"), .hyxm = QStringLiteral("甲"), .offer = QStringLiteral("金卡优惠")});
    const std::optional<OfferRefusal> refused = DeleteOffer(db(), used);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->text, QStringLiteral("该优惠模式已经在会员库中启用，不能删除！"));
    EXPECT_EQ(refused->icon, RefusalIcon::Warning);
    EXPECT_FALSE(DeleteOffer(db(), unused).has_value());
    // The built-in offer and the one in use remain, which makes 2.
    EXPECT_EQ(count(QStringLiteral("czjcset")), 2);
    EXPECT_EQ(value(QStringLiteral("select count(*) from czjcset where id=?"), {unused}).toInt(), 0);
}

} // namespace offers_test
