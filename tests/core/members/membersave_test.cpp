/*
 * These tests drive SaveMember and CheckMemberSave from filled editor forms and compare the
 * refusals, table rows and photo files that result. The fixture fixes the clock, adds levels,
 * offers and one member, and notes the starting row counts. The static form builders give a valid
 * form for each kind of card, and a test changes just the fields it is about. A save first checks
 * the form and returns a refusal if a check fails; otherwise it writes the member, the log, and
 * where needed points, fee and photo, as one unit. The tests for failures check that nothing of
 * that unit stays behind.
 */
#include "core/members/memberphoto.h"
#include "core/members/memberrecord.h"
#include "core/members/membersave.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <functional>

namespace membersave_test
{

using namespace zv;
using namespace zv::members;
using zv::test::DbTest;
using zv::test::rowsOf;

namespace
{

using Icon = RefusalIcon;
// The quote in the name would break SQL put together from text. The name is expected back
// unchanged in the log, points and fee rows.
const QString Operator = QStringLiteral("O'Neil");

// The fixture combines known master data with helpers that read back what a save left. Its
// starting counts let a test prove that nothing was written without knowing which rows the base
// set-up inserts.
class MemberSave : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // Log, points and fee rows take their time from this clock, so the expected texts can hold
        // 2024-05-06 09:30:00.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 0)));
        // Rates are stored in ten-thousandths: 9000 stands for 0.9 and 10000, used for the second
        // level, for 1.
        runQuery(db(),
                 QStringLiteral("insert into hyjb (hyjb, zk, sjjf1, sjjf2) values ('普通会员', 9000, 0, 1000000)"));
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values (?, 10000)"), {Level2});
        // yhzl_type separates the two lists: type 2 is a count mode and type 1 an offer. A name
        // from one list must not pass for the other.
        runQuery(db(),
                 QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm) values "
                                "('十次卡', '计次卡', 2, '100元10次'), ('消费返现', '消费金额转现金', 1, '满100返5')"));
        // A100 is the taken number in the duplicate tests and the member edited in several others.
        runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb) values "
                                      "('A100', '已有', '可用', '折扣卡', '普通会员')"));
        // The counts are taken after the inserts above, so they include the prepared rows and a
        // later difference comes from the save.
        members0 = count(QStringLiteral("hyxx"));
        log0 = count(QStringLiteral("rzinfo"));
    }

    // This form passes the checks as it stands when a member is added. The other two builders
    // start from it, so a new required field has to be filled in here just once.
    static MemberForm discountForm()
    {
        MemberForm f;
        f.hykh = QStringLiteral("88");
        f.hyxm = QStringLiteral("张三");
        f.pyjm = QStringLiteral("ZS");
        f.hyzt = QStringLiteral("可用");
        f.hyklx = QStringLiteral("折扣卡");
        f.hykjb = QStringLiteral("普通会员");
        f.hyjf = QStringLiteral("0");
        // The date is set although expires is left off, as in an editor whose date box keeps a
        // value while unticked. It must then not be stored.
        f.dqrq = QDate(2025, 5, 6);
        f.knye_cs = QStringLiteral("0.00");
        f.bkrq = QDate(2024, 5, 6);
        // A fee of zero passes as a number and leads to no fee row.
        f.fee = QStringLiteral("0");
        return f;
    }
    static MemberForm storedValueForm()
    {
        MemberForm f = discountForm();
        f.hyklx = QStringLiteral("储值卡");
        // A stored-value card needs an offer. This one means no discount and is accepted although
        // the fixture does not insert it.
        f.czjcyhms = QStringLiteral("不优惠");
        return f;
    }
    static MemberForm countForm()
    {
        MemberForm f = discountForm();
        f.hyklx = QStringLiteral("计次卡");
        f.czjcyhms = QStringLiteral("十次卡");
        return f;
    }

    // The defaults describe the commonest call: adding a member, with no edited key and no
    // picture.
    MemberSaveResult save(const MemberForm &f, MemberEditMode mode = MemberEditMode::Add,
                          const QString &edited = QString(), const PhotoPlan &photo = {})
    {
        return SaveMember(db(), mode, edited, f, Operator, folder(), photo);
    }
    // The stored text, "<null>" for NULL.
    QString column(const QString &card, const char *name) const
    {
        // A column name cannot be bound as a parameter, so it is put into the text; the callers
        // pass fixed names. The card is bound and may contain quotes.
        const QVariant v = value(QStringLiteral("select %1 from hyxx where hykh=?").arg(QLatin1String(name)), {card});
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
    QString picFolder() const { return MemberPhotoFolder(folder()); }
    // With no folder the list is empty, so this also works after a save that was refused before
    // creating it.
    QStringList picFiles() const { return QDir(picFolder()).entryList(QDir::Files | QDir::Hidden); }
    static QByteArray jpegOf(const QColor &color, int quality)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(color);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG", quality);
        return bytes;
    }
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The member and log tables are compared with the starting counts, while points and fee rows
    // must be zero because the set-up writes none. It can therefore be used only before a test has
    // saved something successfully or put a photo in place.
    void nothingWritten(const char *label)
    {
        EXPECT_EQ(count(QStringLiteral("hyxx")), members0) << label;
        EXPECT_EQ(count(QStringLiteral("rzinfo")), log0) << label;
        EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 0) << label;
        EXPECT_EQ(count(QStringLiteral("szjl")), 0) << label;
        EXPECT_TRUE(picFiles().isEmpty()) << label;
    }

    // The name holds a quote and both LIKE wildcards, so a lookup that forgets to escape, or that
    // matches by pattern, fails on it.
    inline static const QString Level2 = QStringLiteral("VIP's 50%_卡");
    int members0 = 0;
    int log0 = 0;
};

TEST_F(MemberSave, EachTestRefusesWithItsMessageAndWritesNothing)
{
    // The number in a label gives the place of the check in the sequence. Caption and icon are
    // separate fields because they do not go together: the same caption appears with the
    // information, the warning and the error icon.
    struct Case {
        const char *label;
        std::function<MemberForm()> form;
        MemberEditMode mode;
        QString text;
        QString caption;
        Icon icon;
        MemberField field;
    };
    const QString hint = QStringLiteral("提示");
    const QString reminder = QStringLiteral("提醒");
    const QString noLevel = QStringLiteral("请选择会员卡级别！");
    const QString unknownLevel = QStringLiteral("所填写的会员卡级别不存在，请在下拉列表中选择！");
    const QString passwords = QStringLiteral("两次填写的会员密码不一样！请检查。");
    // Takes a valid form and breaks one thing in it, so the refusal can be traced to that change.
    // The inner lambda captures by value because it is stored in the table and runs after this
    // call has returned.
    const auto with = [](MemberForm (*base)(), std::function<void(MemberForm &)> change) {
        return [base, change] {
            MemberForm f = base();
            change(f);
            return f;
        };
    };
    // All the cases are additions, since the duplicate and fee checks do not stop an edit in the
    // same way.
    const auto add = MemberEditMode::Add;
    const std::vector<Case> cases = {
        {"1 card empty", with(discountForm, [](MemberForm &f) { f.hykh = QStringLiteral("  "); }), add,
         QStringLiteral("请填写会员卡号信息！"), hint, Icon::Information, MemberField::CardNumber},
        {"2 name empty", with(discountForm, [](MemberForm &f) { f.hyxm = QStringLiteral(" "); }), add,
         QStringLiteral("请填写会员姓名信息！"), hint, Icon::Information, MemberField::Name},
        {"3 kind empty", with(discountForm, [](MemberForm &f) { f.hyklx.clear(); }), add,
         QStringLiteral("请选择会员卡的类型！"), hint, Icon::Information, MemberField::None},
        {"4 kind unknown", with(discountForm, [](MemberForm &f) { f.hyklx = QStringLiteral("贵宾卡"); }), add,
         QStringLiteral("所填写的会员卡类型不存在，请在下拉列表中选择！"), reminder, Icon::Warning, MemberField::None},
        {"5 status empty", with(discountForm, [](MemberForm &f) { f.hyzt.clear(); }), add,
         QStringLiteral("请选择会员状态！"), hint, Icon::Information, MemberField::Status},
        {"6 status unknown", with(discountForm, [](MemberForm &f) { f.hyzt = QStringLiteral("正常"); }), add,
         QStringLiteral("所填写的会员状态不存在，请在下拉列表中选择！"), reminder, Icon::Warning, MemberField::Status},
        {"7 discount: level empty", with(discountForm, [](MemberForm &f) { f.hykjb = QStringLiteral(" "); }), add,
         noLevel, hint, Icon::Information, MemberField::Level},
        {"8 discount: level unknown", with(discountForm, [](MemberForm &f) { f.hykjb = QStringLiteral("VIP's 50%"); }),
         add, unknownLevel, reminder, Icon::Warning, MemberField::Level},
        {"9 stored value: passwords differ, before the level",
         with(storedValueForm,
              [](MemberForm &f) {
                  // The two entries differ just in letter case, so the comparison must be exact.
                  f.hypass = QStringLiteral("a");
                  f.surepass = QStringLiteral("A");
                  // The level is emptied as well. That is a mistake of its own (case 10), so
                  // getting the password message proves which check runs first.
                  f.hykjb.clear();
              }),
         add, passwords, hint, Icon::Warning, MemberField::PasswordConfirm},
        {"10 stored value: level empty", with(storedValueForm, [](MemberForm &f) { f.hykjb.clear(); }), add, noLevel,
         hint, Icon::Information, MemberField::Level},
        {"10 stored value: level unknown",
         with(storedValueForm, [](MemberForm &f) { f.hykjb = QStringLiteral("金卡"); }), add, unknownLevel, reminder,
         Icon::Warning, MemberField::Level},
        {"11 stored value: offer empty", with(storedValueForm, [](MemberForm &f) { f.czjcyhms = QStringLiteral(" "); }),
         add, QStringLiteral("请选择会员优惠方式！"), hint, Icon::Information, MemberField::Offer},
        {"12 stored value: a count mode is no offer",
         with(storedValueForm, [](MemberForm &f) { f.czjcyhms = QStringLiteral("十次卡"); }), add,
         QStringLiteral("所填写的会员优惠方式不存在，请在下拉列表中选择！"), reminder, Icon::Warning,
         MemberField::Offer},
        {"13 count: passwords differ",
         with(countForm,
              [](MemberForm &f) {
                  // A filled password with an empty confirmation counts as different and does not
                  // pass as "not confirmed yet".
                  f.hypass = QStringLiteral("1");
                  f.surepass.clear();
              }),
         add, passwords, hint, Icon::Warning, MemberField::PasswordConfirm},
        {"14 count: level empty", with(countForm, [](MemberForm &f) { f.hykjb.clear(); }), add, noLevel, hint,
         Icon::Information, MemberField::Level},
        {"14 count: level unknown", with(countForm, [](MemberForm &f) { f.hykjb = QStringLiteral("普通"); }), add,
         unknownLevel, reminder, Icon::Warning, MemberField::Level},
        {"15 count: mode empty", with(countForm, [](MemberForm &f) { f.czjcyhms.clear(); }), add,
         QStringLiteral("请选择会员计次卡模式！"), hint, Icon::Information, MemberField::CountMode},
        {"16 count: an offer is no count mode",
         with(countForm, [](MemberForm &f) { f.czjcyhms = QStringLiteral("不优惠"); }), add,
         QStringLiteral("所填写的会员计次卡模式不存在，请在下拉列表中选择！"), reminder, Icon::Warning,
         MemberField::CountMode},
        {"17 card used, trimmed and in other letter case",
         with(discountForm, [](MemberForm &f) { f.hykh = QStringLiteral(" a100 "); }), add,
         QStringLiteral("会员卡号重复，请检查！"), hint, Icon::Error, MemberField::CardNumber},
        {"17 the walk-in card", with(discountForm, [](MemberForm &f) { f.hykh = QStringLiteral("0000"); }), add,
         QStringLiteral("会员卡号重复，请检查！"), hint, Icon::Error, MemberField::CardNumber},
        {"points not a number", with(discountForm, [](MemberForm &f) { f.hyjf = QStringLiteral("1.2.3"); }), add,
         texts::NotValid, hint, Icon::Error, MemberField::Points},
        {"amount not a number", with(storedValueForm, [](MemberForm &f) { f.knye_cs = QStringLiteral("abc"); }), add,
         texts::NotValid, hint, Icon::Error, MemberField::Amount},
        {"fee not a number", with(discountForm, [](MemberForm &f) { f.fee = QString(); }), add, texts::NotValid, hint,
         Icon::Error, MemberField::Fee},
    };
    // The refused saves carry a real photo. Without one, the check that no photo file appeared
    // would hold whatever the save did.
    PhotoPlan photo;
    photo.source = PhotoPlan::Source::Jpeg;
    photo.jpeg = jpegOf(Qt::red, 50);
    for (const Case &c : cases) {
        const MemberForm f = c.form();
        // The check is also called alone, as an editor might before saving. It must find the same
        // problem as the save, which is compared below.
        const auto checked = CheckMemberSave(db(), c.mode, f);
        // ASSERT is used because the checks below read through the optional values; an empty one
        // must end the test first.
        ASSERT_TRUE(checked) << c.label;
        const MemberSaveResult r = save(f, c.mode, QString(), photo);
        ASSERT_FALSE(r.saved()) << c.label;
        EXPECT_EQ(r.refusal->text, c.text) << c.label;
        EXPECT_EQ(r.refusal->caption, c.caption) << c.label;
        EXPECT_EQ(r.refusal->icon, c.icon) << c.label;
        EXPECT_EQ(r.refusal->field, c.field) << c.label;
        EXPECT_EQ(checked->text, r.refusal->text) << c.label;
        nothingWritten(c.label);
        // Not even the folder is created for a refused save.
        EXPECT_FALSE(QFileInfo::exists(picFolder())) << c.label;
    }
}

TEST_F(MemberSave, OnlyThePanelOfTheKindIsTested)
{
    // Leftovers of the other panels do not stop a discount card.
    MemberForm f = discountForm();
    // On a stored-value card, this mismatch, the unknown offer and the amount "abc" would each be
    // refused. A discount card has none of these fields, so the form passes.
    f.hypass = QStringLiteral("x");
    f.surepass = QStringLiteral("y");
    f.czjcyhms = QStringLiteral("没有这个优惠");
    f.knye_cs = QStringLiteral("abc");
    // The result is an optional refusal, so false means that the form is accepted.
    EXPECT_FALSE(CheckMemberSave(db(), MemberEditMode::Add, f));
    // Empty password and confirmation pass.
    EXPECT_FALSE(CheckMemberSave(db(), MemberEditMode::Add, storedValueForm()));
    // The edited member's own card is no duplicate.
    MemberForm edit = discountForm();
    // With Add this number would be refused as a duplicate, since A100 already has a row.
    edit.hykh = QStringLiteral("A100");
    // The same text would be refused as a fee when adding; here it is not even read as a number.
    edit.fee = QStringLiteral("garbage: no fee when editing");
    EXPECT_FALSE(CheckMemberSave(db(), MemberEditMode::Modify, edit));
}

TEST_F(MemberSave, EachKindWritesItsColumnsAndLeavesTheOthers)
{
    // The expected text lists the columns in the order given below. An empty place between two
    // bars is an empty column.
    struct Case {
        const char *label;
        MemberForm form;
        QString expected; // hyklx|knye_cs|czjcyhms|hypass|ljczje|czcs
    };
    MemberForm discount = discountForm();
    discount.hykh = QStringLiteral("D1");
    // Password, amount and offer are filled with values that would be valid on another kind of
    // card. The expected row shows 0 and two empty columns, so none of them is carried over.
    discount.hypass = discount.surepass = QStringLiteral("leftover");
    discount.knye_cs = QStringLiteral("500");
    discount.czjcyhms = QStringLiteral("不优惠");
    MemberForm stored = storedValueForm();
    stored.hykh = QStringLiteral("S1");
    // The blanks around the password are dropped and the quote is kept: Ab'1 is stored.
    stored.hypass = stored.surepass = QStringLiteral(" Ab'1 ");
    // 500 is stored as 5000000, as with other amounts.
    stored.knye_cs = QStringLiteral("500");
    stored.czjcyhms = QStringLiteral("消费返现");
    MemberForm counted = countForm();
    counted.hykh = QStringLiteral("C1");
    // The number of uses shares the column and the scale of the balance, so 10 uses are stored as
    // 100000.
    counted.knye_cs = QStringLiteral("10");
    // The mode is found in spite of the blanks, and its trimmed name is stored.
    counted.czjcyhms = QStringLiteral(" 十次卡 ");
    const Case cases[] = {
        {"discount", discount, QStringLiteral("折扣卡|0|||0|0")},
        {"stored value", stored, QStringLiteral("储值卡|5000000|消费返现|Ab'1|0|0")},
        {"count", counted, QStringLiteral("计次卡|100000|十次卡||0|0")},
    };
    for (const Case &c : cases) {
        const MemberSaveResult r = save(c.form);
        ASSERT_TRUE(r.saved()) << c.label;
        EXPECT_EQ(r.key, c.form.hykh) << c.label;
        // The card is put straight into the query text, which works because the three cards here
        // contain no quote.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select hyklx, knye_cs, czjcyhms, hypass, ljczje, czcs from hyxx "
                                              "where hykh='%1'")
                                   .arg(c.form.hykh)),
                  QStringList{c.expected})
            << c.label;
    }
    // The opening amount is no recharge.
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 0);
    // The forms have zero points and a zero fee, so these two tables stay empty as well.
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 0);
    EXPECT_EQ(count(QStringLiteral("szjl")), 0);
}

// Each box gets its own value, so two columns swapped in the insert would show in the comparison.
TEST_F(MemberSave, AddWritesEveryEditorColumn)
{
    MemberForm f = storedValueForm();
    // The blanks go from the card and the name, in the row as well as in the log text and the
    // returned key.
    f.hykh = QStringLiteral("  88  ");
    f.hyxm = QStringLiteral(" O'Brien 50%_张 ");
    f.pyjm = QStringLiteral("OBZ");
    f.hyzt = QStringLiteral("挂失");
    f.hykjb = QStringLiteral("vip's 50%_卡"); // the level's own spelling is stored
    f.hyjf = QStringLiteral("12.5");
    f.bz = QStringLiteral("备注'");
    f.zdsj = true;
    f.expires = true;
    f.dqrq = QDate(2025, 2, 28);
    f.hypass = f.surepass = QStringLiteral("pw");
    // The amount keeps four decimals: 0.005 times 10000 gives 50. Rounding to two decimals on the
    // way would store 0 or 100 instead.
    f.knye_cs = QStringLiteral("0.005");
    f.hyxb = QStringLiteral("女");
    f.mobile = QStringLiteral("13800000000");
    f.phone = QStringLiteral("010-1");
    f.birthday = QStringLiteral("1990-05-06");
    f.dwzy = QStringLiteral("单位");
    f.dzyx = QStringLiteral("a_b@x.cn");
    f.hyzjmc = QStringLiteral("身份证");
    f.zjhm = QStringLiteral("110");
    f.qtxx = QStringLiteral("其它");
    f.lxdz = QStringLiteral("地址%");
    // The day differs from the fixed clock's 6 May, so the stored date must come from the form and
    // not from today.
    f.bkrq = QDate(2024, 5, 1);
    // The group name is stored as typed; the save does not refuse it the way it refuses an unknown
    // level.
    f.hyfz = QStringLiteral("未建的分组");
    // Position decides the column: the first entry goes to zdy1 and the sixth to zdy6.
    f.zdy = {QStringLiteral("z1"), QStringLiteral("z2"), QStringLiteral("z3"),
             QStringLiteral("z4"), QStringLiteral("z5"), QStringLiteral("z6")};
    const MemberSaveResult r = save(f);
    ASSERT_TRUE(r.saved());
    EXPECT_EQ(r.key, QStringLiteral("88"));
    // A picture problem is reported in its own field beside a successful save, so it is checked
    // separately from saved().
    EXPECT_TRUE(r.photoProblem.isEmpty());
    // The five zeros at the end are running totals that start empty. The opening balance of 50
    // does not count into ljczje.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select hykh, hyxm, pyjm, hyzt, hyklx, hykjb, hyjf, bz, zdsj, dqrq, hypass, "
                                    "knye_cs, czjcyhms, hyxb, mobile, phone, birthday, dwzy, dzyx, hyzjmc, zjhm, "
                                    "qtxx, lxdz, bkrq, hyfz, zdy1, zdy2, zdy3, zdy4, zdy5, zdy6, ljxf, xfcs, "
                                    "ljxftoxj, ljczje, czcs from hyxx where hykh='88'")),
        QStringList{QStringLiteral("88|O'Brien 50%_张|OBZ|挂失|储值卡|VIP's 50%_卡|125000|备注'|1|2025-02-28|pw|50|"
                                   "不优惠|女|13800000000|010-1|1990-05-06|单位|a_b@x.cn|身份证|110|其它|地址%|"
                                   "2024-05-01|未建的分组|z1|z2|z3|z4|z5|z6|0|0|0|0|0")});
    // The newest row is picked by rowid because the table may hold earlier log rows.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select rzsj, czy, rzsx from rzinfo order by rowid desc limit 1")),
              QStringList{QStringLiteral("2024-05-06 09:30:00|O'Neil|添加了会员〖O'Brien 50%_张〗信息")});
    // No order or filter is needed: the fixture adds no points rows, so this save's row is the
    // only one.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select jfid, jflx, jf, hykh, czy, remark from hyjfinfo")),
        QStringList{QStringLiteral("2024-05-06 09:30:00|增加积分|125000|88|O'Neil|会员开户，增加【12.5】个积分")});
}

TEST_F(MemberSave, DatesAreStoredOnlyWhenTickedOrValid)
{
    // dqrq and stored are the texts expected in the columns for expiry and birthday. A birthday
    // that is no real date in year-month-day form is dropped without a refusal: 2024-02-30 does
    // not exist and 1990/05/06 has the wrong separators. A valid one is stored without its blanks.
    struct Case {
        const char *label;
        bool expires;
        QString birthday;
        QString dqrq;
        QString stored;
    } cases[] = {
        {"unticked expiry, empty birthday", false, QString(), QString(), QString()},
        {"ticked expiry", true, QString(), QStringLiteral("2025-05-06"), QString()},
        {"impossible birthday", false, QStringLiteral("2024-02-30"), QString(), QString()},
        {"slashed birthday", false, QStringLiteral("1990/05/06"), QString(), QString()},
        {"blank birthday", false, QStringLiteral(" "), QString(), QString()},
        {"valid birthday, blanks around", false, QStringLiteral(" 1990-05-06 "), QString(),
         QStringLiteral("1990-05-06")},
    };
    int n = 0;
    for (const Case &c : cases) {
        MemberForm f = discountForm();
        // Each case adds a member, so it needs a number of its own: B1, B2 and so on.
        f.hykh = QStringLiteral("B%1").arg(++n);
        f.expires = c.expires;
        f.birthday = c.birthday;
        ASSERT_TRUE(save(f).saved()) << c.label;
        // column() turns NULL into "<null>", so a match with an empty text also proves that the
        // column is not NULL.
        EXPECT_EQ(column(f.hykh, "dqrq"), c.dqrq) << c.label;
        EXPECT_EQ(column(f.hykh, "birthday"), c.stored) << c.label;
    }
    // Boxes left empty are stored as '' like the dates, never as NULL.
    QStringList nulls;
    // B1 comes from the first case, where both dates were left empty. The names are collected
    // first, so one run reports all the columns that are wrong.
    for (const char *c : {"pyjm", "hyxb", "mobile", "phone", "dwzy", "dzyx", "hyzjmc", "zjhm", "qtxx", "lxdz", "hyfz",
                          "bz", "hypass", "czjcyhms", "zdy1", "zdy6", "dqrq", "birthday"})
        if (column(QStringLiteral("B1"), c) == QStringLiteral("<null>"))
            nulls << QString::fromLatin1(c);
    EXPECT_TRUE(nulls.isEmpty()) << nulls.join(QLatin1Char(',')).toStdString();
}

TEST_F(MemberSave, OpeningPointsAndCardFeeAtZeroAndAbove)
{
    // Zero is recognised by value and not by text: "0.00" leads to no row, just like "0". Amounts
    // are stored in ten-thousandths, so a fee of 2.50 becomes 25000, while the remark repeats it
    // as typed, "2.50元". The expense column of a fee row stays NULL.
    struct Case {
        const char *card;
        QString points;
        QString fee;
        QStringList pointsRows;
        QStringList feeRows;
    } cases[] = {
        {"P0", QStringLiteral("0"), QStringLiteral("0"), {}, {}},
        {"P1",
         QStringLiteral("100"),
         QStringLiteral("0.00"),
         {QStringLiteral("增加积分|1000000|P1|O'Neil|会员开户，增加【100】个积分")},
         {}},
        {"88",
         QStringLiteral("0.00"),
         QStringLiteral("5"),
         {},
         {QStringLiteral(
             "2024-05-06 09:30:00|会员卡工本费|收入|50000|<null>|O'Neil|新增会员《88》，〖张三〗，收工本费：5元")}},
        {"P3",
         QStringLiteral("0.5"),
         QStringLiteral("2.50"),
         {QStringLiteral("增加积分|5000|P3|O'Neil|会员开户，增加【0.5】个积分")},
         {QStringLiteral(
             "2024-05-06 09:30:00|会员卡工本费|收入|25000|<null>|O'Neil|新增会员《P3》，〖张三〗，收工本费：2.50元")}},
    };
    for (const Case &c : cases) {
        // Both tables are emptied so that each comparison sees just the rows of its own save.
        runQuery(db(), QStringLiteral("delete from hyjfinfo"));
        runQuery(db(), QStringLiteral("delete from szjl"));
        MemberForm f = discountForm();
        f.hykh = QString::fromUtf8(c.card);
        f.hyjf = c.points;
        f.fee = c.fee;
        const int logBefore = count(QStringLiteral("rzinfo"));
        ASSERT_TRUE(save(f).saved()) << c.card;
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select jflx, jf, hykh, czy, remark from hyjfinfo")), c.pointsRows)
            << c.card;
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select szid, szxm, szlx, srje, zcje, czy, bz from szjl")), c.feeRows)
            << c.card;
        // There is one log row per save, whether or not points or a fee were written with it.
        EXPECT_EQ(count(QStringLiteral("rzinfo")), logBefore + 1) << c.card;
    }
}

TEST_F(MemberSave, ModifyKeepsKeyKindBalanceAndOfferAndWritesNoPointsOrFee)
{
    // The balance 1234567 is 123.4567, more decimals than the editor's amount box is given below.
    // The totals are not zero, so a save that reset them would be noticed.
    runQuery(db(),
             QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, hyjf, knye_cs, czjcyhms, hypass, "
                            "ljxf, ljczje, czcs) values ('S9', '李四', '可用', '储值卡', '普通会员', 10000, 1234567, "
                            "'消费返现', 'old', 70000, 80000, 3)"));
    MemberForm f = storedValueForm();
    f.hykh = QStringLiteral("changed"); // the boxes cannot change these; the stored values stay
    f.hyklx = QStringLiteral("储值卡");
    // This is the stored balance rounded to two decimals. Writing it back would turn 1234567 into
    // 1234600 and change the member's money by an edit that had nothing to do with it.
    f.knye_cs = QStringLiteral("123.46");
    f.czjcyhms = QStringLiteral("不优惠");
    f.hyxm = QStringLiteral("李四'");
    f.hyzt = QStringLiteral("停用");
    // The points go from 1 to 200 and are stored as 2000000, yet no points row is written: that
    // log entry belongs to opening a card.
    f.hyjf = QStringLiteral("200");
    f.hypass = f.surepass = QStringLiteral("new");
    // A fee of 9 would produce a row when adding; when editing it is ignored.
    f.fee = QStringLiteral("9");
    const MemberSaveResult r = save(f, MemberEditMode::Modify, QStringLiteral("S9"));
    ASSERT_TRUE(r.saved());
    // The key is the number that was edited, not the "changed" typed into the form.
    EXPECT_EQ(r.key, QStringLiteral("S9"));
    // The row is looked up by name, so a changed number or an additional row would appear in the
    // result.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hykh, hyxm, hyzt, hyklx, hyjf, knye_cs, czjcyhms, hypass, ljxf, "
                                          "ljczje, czcs from hyxx where hyxm like '李四%'")),
              QStringList{QStringLiteral("S9|李四'|停用|储值卡|2000000|1234567|消费返现|new|70000|80000|3")});
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 0);
    EXPECT_EQ(count(QStringLiteral("szjl")), 0);
    EXPECT_EQ(value(QStringLiteral("select rzsx from rzinfo order by rowid desc limit 1")).toString(),
              QStringLiteral("修改了会员〖李四'〗信息"));

    // A discount card's password is not written when it is edited either.
    MemberForm d = discountForm();
    // The card being edited is a discount card, and the two entries agree, so it is the kind of
    // card that keeps the password out.
    d.hypass = d.surepass = QStringLiteral("ignored");
    ASSERT_TRUE(save(d, MemberEditMode::Modify, QStringLiteral("A100")).saved());
    EXPECT_EQ(column(QStringLiteral("A100"), "hypass"), QString());

    // A member deleted meanwhile: said so, nothing written.
    const int logBefore = count(QStringLiteral("rzinfo"));
    // A vanished member is thrown as a UserError and not returned as a refusal, and the log must
    // not claim a change that did not happen.
    EXPECT_THROW(save(d, MemberEditMode::Modify, QStringLiteral("gone")), UserError);
    EXPECT_EQ(count(QStringLiteral("rzinfo")), logBefore);
}

TEST_F(MemberSave, AFailureInsideTheSaveLeavesNoRowAndNoPhoto)
{
    // The log row is written after the member and points rows: aborting it
    // must take those back too.
    runQuery(db(), QStringLiteral("create temp trigger fail_log before insert on rzinfo "
                                  "begin select raise(abort, 'injected failure'); end"));
    // Points, fee and photo are all requested, so each of them would leave a trace if the save
    // were not undone as a whole.
    MemberForm f = discountForm();
    f.hyjf = QStringLiteral("100");
    f.fee = QStringLiteral("5");
    PhotoPlan photo;
    photo.source = PhotoPlan::Source::Jpeg;
    photo.jpeg = jpegOf(Qt::blue, 60);
    // EXPECT_THROW would not show the message. Catching the error by hand proves that the trigger
    // caused the failure and not some earlier step.
    try {
        save(f, MemberEditMode::Add, QString(), photo);
        FAIL() << "the save went through";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("injected failure"))) << e.text().toStdString();
    }
    // This must come before the photo of A100 is put in place below, since it expects an empty
    // picture folder.
    nothingWritten("add");

    // Editing: the member's photo stays as it was, whether the save would have
    // replaced it or deleted it.
    QDir().mkpath(picFolder());
    const QByteArray old = jpegOf(Qt::green, 40);
    QFile file(MemberPhotoPath(folder(), QStringLiteral("A100")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    // The file is closed before the saves so that its bytes are on disk and no open handle gets in
    // the way.
    file.close();
    MemberForm e = discountForm();
    e.hykh = QStringLiteral("A100");
    // The trigger is still active and stops edits too, because they also write a log row. This
    // save would have replaced the photo; the next one, without a picture, would have deleted it.
    EXPECT_THROW(save(e, MemberEditMode::Modify, QStringLiteral("A100"), photo), DbError);
    EXPECT_THROW(save(e, MemberEditMode::Modify, QStringLiteral("A100"), PhotoPlan{}), DbError);
    EXPECT_EQ(readFile(file.fileName()), old);
    // The list also shows that no half-written replacement was left beside the old photo.
    EXPECT_EQ(picFiles(), QStringList{QStringLiteral("A100.jpg")});
    // The form carries another name, so the old one proves that the update itself was rolled back.
    EXPECT_EQ(column(QStringLiteral("A100"), "hyxm"), QStringLiteral("已有"));
}

TEST_F(MemberSave, EditorListsAndLabels)
{
    // The level for customers without a card comes first, although this fixture does not insert
    // it.
    EXPECT_EQ(MemberLevelNames(db()), (QStringList{QStringLiteral("无卡客户"), QStringLiteral("普通会员"), Level2}));
    // The flag selects the list: false gives the offers for stored-value cards, true the modes for
    // count cards.
    EXPECT_EQ(MemberOfferNames(db(), false), (QStringList{QStringLiteral("不优惠"), QStringLiteral("消费返现")}));
    EXPECT_EQ(MemberOfferNames(db(), true), QStringList{QStringLiteral("十次卡")});
    // The rate 9000 divided by 10000 is shown as 0.9, and the blanks around the name do not
    // matter.
    EXPECT_EQ(LevelDiscountText(db(), QStringLiteral(" 普通会员 ")), QStringLiteral("0.9折"));
    EXPECT_EQ(LevelDiscountText(db(), Level2), QStringLiteral("1折"));
    // The name is just the beginning of an existing level and matches nothing. An unknown level is
    // shown with 0 instead of raising an error.
    EXPECT_EQ(LevelDiscountText(db(), QStringLiteral("VIP's 50%")), QStringLiteral("0折"));
    EXPECT_EQ(OfferDescription(db(), QStringLiteral("十次卡")), QStringLiteral("100元10次"));
    // The percent sign is not a wildcard: taken as a pattern, this would have found the ten-use
    // card.
    EXPECT_EQ(OfferDescription(db(), QStringLiteral("十次%")), QString());
}

TEST_F(MemberSave, NumberStillCarriedByAnEarlierCardsHistoryIsRefused)
{
    // A card changed for another number leaves its history under the old one:
    // a new member must not take it over.
    struct Case {
        const char *label;
        std::function<void(const QString &card)> leave;
    };
    // Each entry leaves one trace of an old card and no member row, so the number looks free in
    // the member table. The lambdas capture by reference because they use the fixture's db() and
    // folder().
    const Case cases[] = {
        {"bill",
         [&](const QString &c) {
             runQuery(db(), QStringLiteral("insert into xfxx (xfid, hykh) values ('XF1', ?)"), {c});
         }},
        {"recharge",
         [&](const QString &c) {
             runQuery(db(), QStringLiteral("insert into chongzhi (czid, hykh) values ('x', ?)"), {c});
         }},
        {"points history",
         [&](const QString &c) {
             runQuery(db(), QStringLiteral("insert into hyjfinfo (jfid, hykh) values ('x', ?)"), {c});
         }},
        {"redemption line",
         [&](const QString &c) {
             runQuery(db(), QStringLiteral("insert into jifen (jfid, hykh) values ('x', ?)"), {c});
         }},
        {"photo",
         [&](const QString &c) {
             QDir().mkpath(picFolder());
             QFile f(MemberPhotoPath(folder(), c));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(jpegOf(Qt::blue, 50));
         }},
    };
    int n = 0;
    for (const Case &c : cases) {
        // The numbers contain a quote and both LIKE wildcards, and the counter makes each one
        // different, so a trace from an earlier case cannot cause the refusal of a later one.
        const QString card = QStringLiteral("O'K%_") + QString::number(++n);
        c.leave(card);
        MemberForm f = discountForm();
        // The trace is stored under the bare number while the form has blanks around it, so the
        // search must use the trimmed one.
        f.hykh = QStringLiteral(" ") + card + QStringLiteral(" ");
        const MemberSaveResult r = save(f);
        ASSERT_FALSE(r.saved()) << c.label;
        EXPECT_EQ(r.refusal->text, QStringLiteral("会员卡号重复，请检查！")) << c.label;
        EXPECT_EQ(r.refusal->field, MemberField::CardNumber) << c.label;
        // nothingWritten() does not fit here, because the prepared points row and photo file are
        // there on purpose. Members and log are compared directly instead.
        EXPECT_EQ(count(QStringLiteral("hyxx")), members0) << c.label;
        EXPECT_EQ(count(QStringLiteral("rzinfo")), log0) << c.label;
    }
    // A number nobody's past carries is taken.
    MemberForm f = discountForm();
    // The cases used the endings 1 to 5, so 9 has no history. This shows that the refusals came
    // from the traces and not from the unusual characters.
    f.hykh = QStringLiteral("O'K%_9");
    EXPECT_TRUE(save(f).saved());
}

} // namespace

} // namespace membersave_test
