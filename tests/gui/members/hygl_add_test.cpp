/*
 * Exercises the window Tfrmhygl_add, which adds or modifies a member, and compares its boxes with
 * the database rows and the photo files that saving leaves. The fixture freezes the clock and
 * seeds levels, offers and one member for each of the three card kinds. A test opens the window in
 * Add or Modify mode, fills boxes by object name, clicks the save button while Msg::Recorder takes
 * the message, and reads the tables back. Each card kind has its own panel, with box names ending
 * in _zk, _czk or _jck. Points, money and discounts are stored as integers in ten-thousandths, so
 * 100 points are 1000000.
 */
#include "core/members/memberphoto.h"
#include "gui/members/hygl_add.h"
#include "gui/members/viewmemberphoto.h"

#include "core/app/operators.h"
#include "core/util/clock.h"
#include "core/util/loadablemodule.h"
#include "core/util/sql.h"
#include "core/util/texts.h"
#include "dbfixture.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "memberphototest.h"
#include "widgettest.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVideoWidget>
#include <functional>

namespace hygl_add_test
{

using namespace zv;
using namespace zv::members;
using zv::test::child;
using zv::test::click;
using zv::test::rowsOf;

namespace
{

// Seeds the database and offers short helpers for finding boxes, following the focus, handling
// photo files and saving. Tests open their own window, so they can change rows before it loads.
class MemberEditor : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // With today fixed at 2024-05-06, the default dates can be compared exactly: registration
        // today, expiry 2025-05-06.
        Clock::setFixed(QDateTime(QDate(2024, 5, 6), QTime(9, 30, 0)));
        // A discount of 9000 is shown as 0.9折 and 10000 as 1折. The second name is bound because it
        // contains an apostrophe.
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('普通会员', 9000), (?, 10000)"), {Level2});
        // One offer for count cards and one for stored-value cards; each must turn up only in the
        // list of its own card kind.
        runQuery(db(),
                 QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm) values "
                                "('十次卡', '计次卡', 2, '100元10次'), ('消费返现', '消费金额转现金', 1, '满100返5')"));
        // The discount-card member has a value in many columns, so loading can be checked box by
        // box. Its 125000 points must appear as 12.5.
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyzt, hyklx, hykjb, hyjf, dqrq, bz, zdsj, "
                                "hyxb, birthday, bkrq, hyfz, zdy2) values ('A100', '已有', 'YY', '挂失', '折扣卡', "
                                "'普通会员', 125000, '2025-01-31', '备注', 1, '女', '1990-05-06', '2020-02-02', "
                                "'O''Neil', 'z2')"));
        // S9 has an expiry that is no date and a balance with four decimals, 1234567 for 123.4567.
        // C9 is inserted last, which matters where a card number is proposed from the last member.
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, hyzt, hyklx, hykjb, knye_cs, czjcyhms, hypass, dqrq) "
                                "values ('S9', '储值', '可用', '储值卡', '普通会员', 1234567, '消费返现', 'pw', "
                                "'abc'), ('C9', '计次', '可用', '计次卡', ?, 100000, '十次卡', '', '')"),
                 {Level2});
        // Row counts after seeding; a refused or failed save must leave them unchanged.
        members0 = count(QStringLiteral("hyxx"));
        log0 = count(QStringLiteral("rzinfo"));
    }

    std::unique_ptr<Tfrmhygl_add> open(MemberEditMode mode = MemberEditMode::Add, const QString &card = QString())
    {
        // Waits until the window is active, because QApplication::focusWidget() reports nothing
        // for an inactive one and the focus checks would fail. The wait uses EXPECT, as ASSERT
        // cannot be used in a function that returns a value.
        auto w = std::make_unique<Tfrmhygl_add>(mode, card);
        w->show();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    // Without a template argument this finds a line edit, the most frequent case; other widget
    // types have to be named.
    template <typename T = QLineEdit> static T *box(QWidget &w, const char *name) { return child<T>(w, name); }
    // Also true when the focus is on a widget inside the target, as can happen with composite
    // widgets. No focus or a null target gives false.
    static bool focusedIn(QWidget *target)
    {
        QWidget *f = QApplication::focusWidget();
        return f && target && (f == target || target->isAncestorOf(f));
    }
    // Used in failure messages. The parent's name is added because an inner widget may have no
    // object name of its own.
    static QString focusName()
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f->objectName() + QLatin1Char('/') +
                       (f->parentWidget() ? f->parentWidget()->objectName() : QString())
                 : QStringLiteral("<none>");
    }
    QString picFolder() const { return MemberPhotoFolder(folder()); }
    // Hidden files are listed too, so a leftover temporary file would also show up. A folder that
    // does not exist gives an empty list, and the names come sorted.
    QStringList picFiles() const { return QDir(picFolder()).entryList(QDir::Files | QDir::Hidden); }
    // A file that cannot be opened reads as empty, so comparing with non-empty bytes also proves
    // that the file exists.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        // The photo folder may not exist yet, and opening a file for writing does not create it.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A picture file chosen through the editor's "照片文件".
    static void choosePhoto(QWidget &w, const QString &path)
    {
        // The answer is queued before the click, since the click opens the file dialog and waits
        // for it.
        FileDialogs::Script files;
        files.answer(path);
        click(w, "BtnAddphotofiles");
    }
    static QString marker(QWidget &w) { return box<QLabel>(w, "Lblphototype")->text(); }
    static MemberPhotoImage *image(QWidget &w) { return child<MemberPhotoImage>(w, "Image1"); }
    // Card number and name are all that a new member needs beyond the defaults for the save to
    // succeed.
    static void fillNew(QWidget &w, const QString &card, const QString &name)
    {
        box(w, "Edthykh")->setText(card);
        box(w, "Edthyname")->setText(name);
    }
    // Saves and hands back the one message shown. With none, the failure is recorded and a default
    // message returned, so callers can still read its fields.
    static Msg::Shown saveExpectingOne(QWidget &w)
    {
        Msg::Recorder rec;
        click(w, "BtnSave");
        EXPECT_EQ(rec.shown().size(), 1) << rec.texts().join(QLatin1Char('\n')).toStdString();
        return rec.shown().isEmpty() ? Msg::Shown{} : rec.shown().first();
    }

    // Contains an apostrophe, a percent sign and an underscore, so careless quoting or a LIKE
    // comparison of level names would show.
    inline static const QString Level2 = QStringLiteral("VIP's 50%_卡");
    int members0 = 0;
    int log0 = 0;
};

TEST_F(MemberEditor, AddModeStartsWithItsDefaults)
{
    // Changed before the window opens, so that the custom caption is there when the labels are
    // first filled; the doubled quote is a single one in the stored text.
    runQuery(db(), QStringLiteral("update zdsz set new_name='爱好''s' where zd='zdy3'"));
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("新增会员信息"));
    EXPECT_EQ(box<QTabWidget>(*w, "PageControl1")->currentIndex(), 0);
    EXPECT_EQ(box<QDateEdit>(*w, "DTRegdate")->date(), QDate(2024, 5, 6));
    // The expiry dates are prepared a year ahead but stay disabled until their tick box is set.
    for (const char *name : {"DTdqrq_zk", "DTdqrq_czk", "DTdqrq_jck"}) {
        EXPECT_EQ(box<QDateEdit>(*w, name)->date(), QDate(2025, 5, 6)) << name;
        EXPECT_FALSE(box<QDateEdit>(*w, name)->isEnabled()) << name;
    }
    EXPECT_EQ(box<QComboBox>(*w, "Edthyzt")->currentText(), QStringLiteral("可用"));
    EXPECT_EQ(box<QComboBox>(*w, "Edthyklx")->currentText(), QStringLiteral("折扣卡"));
    // The walk-in level stands first and is therefore the one selected, ahead of the two seeded
    // levels.
    const QStringList levels{texts::WalkInName, QStringLiteral("普通会员"), Level2};
    for (const char *name : {"Edthykjb_zk", "Edthykjb_czk", "Edthykjb_jck"}) {
        auto *level = box<QComboBox>(*w, name);
        QStringList items;
        for (int i = 0; i < level->count(); ++i)
            items << level->itemText(i);
        EXPECT_EQ(items, levels) << name;
        EXPECT_EQ(level->currentIndex(), 0) << name;
    }
    // Two entries: the choice of no offer and 消费返现. The count-card offer 十次卡 belongs to the next
    // box alone, which has no such extra entry.
    EXPECT_EQ(box<QComboBox>(*w, "Edtyhfs_czk")->count(), 2);
    EXPECT_EQ(box<QComboBox>(*w, "Edtjcms_jck")->count(), 1);
    for (const char *name : {"Edthyjf_zk", "Edthyjf_czk", "Edthyjf_jck"})
        EXPECT_EQ(box(*w, name)->text(), QStringLiteral("0")) << name;
    EXPECT_EQ(box(*w, "Edtczje_czk")->text(), QStringLiteral("0.00"));
    EXPECT_EQ(box(*w, "Edtczje_jck")->text(), QStringLiteral("0.00"));
    // The fee and its label appear when adding but are hidden when modifying.
    EXPECT_TRUE(box(*w, "Edtgbf")->isVisible());
    EXPECT_EQ(box(*w, "Edtgbf")->text(), QStringLiteral("0"));
    EXPECT_TRUE(box<QLabel>(*w, "Label36")->isVisible());
    EXPECT_TRUE(box<QWidget>(*w, "Panel_zkk")->isVisible());
    EXPECT_FALSE(box<QWidget>(*w, "Panel_czk")->isVisible());
    EXPECT_FALSE(box<QWidget>(*w, "Panel_jck")->isVisible());
    // The discount of the preselected walk-in level; 10000 would read the same way.
    EXPECT_EQ(box<QLabel>(*w, "Panel_zkk_Lblzhekou")->text(), QStringLiteral("1折"));
    EXPECT_EQ(box<QComboBox>(*w, "Edtsex")->currentText(), QString());
    EXPECT_EQ(box<QLabel>(*w, "Lblzdy3")->text(), QStringLiteral("爱好's"));
    EXPECT_EQ(box<QLabel>(*w, "Lblzdy1")->text(), QStringLiteral("自定义1"));
    EXPECT_TRUE(box<QToolButton>(*w, "BitBtn1")->isVisible());
    EXPECT_EQ(box<QToolButton>(*w, "BitBtn1")->toolTip(), QStringLiteral("自动生成会员卡号"));
    EXPECT_FALSE(image(*w)->hasPicture());
    EXPECT_EQ(image(*w)->emptyText(), QStringLiteral("照片菜单，请单击鼠标右键"));
    EXPECT_TRUE(marker(*w).isEmpty());
    EXPECT_FALSE(box<QLabel>(*w, "Lblphototype")->isVisible());
    EXPECT_TRUE(focusedIn(box(*w, "Edthykh"))) << focusName().toStdString();
}

namespace
{

// Whether a box shows its whole text at once, at the size the window gives it:
// the text neither scrolls nor runs under the box's edge or its arrow.
bool showsWhole(QWidget *widget)
{
    // An editable combo box is measured through its inner line edit. A combo without one, or any
    // other widget, gives null and counts as not showing its text.
    auto *combo = qobject_cast<QComboBox *>(widget);
    QLineEdit *box = combo ? combo->lineEdit() : qobject_cast<QLineEdit *>(widget);
    if (!box)
        return false;
    // The repaint is needed because QLineEdit works out its scroll offset while painting; without
    // it the cursor rectangle could still belong to the previous position.
    const auto cursorX = [box](int position) {
        box->setCursorPosition(position);
        box->repaint();
        return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    // With the cursor at the start and then at the end, the distance equals the text width only if
    // the text did not scroll in between.
    const int home = cursorX(0);
    const int end = cursorX(int(box->displayText().size()));
    const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box);
    const int needed = box->fontMetrics().horizontalAdvance(box->displayText());
    // One pixel is allowed for rounding. A 120-pixel text running from 4 to 124 passes in a box
    // 160 wide. In a box 100 wide the text scrolls, the cursor stays near the right edge, and a
    // distance of about 90 falls short of 119. Empty text fails.
    return needed > 0 && end - home >= needed - 1 && end < box->width() - frame;
}

} // namespace

// Each box as the window opens shows the longest value its column holds in a
// shop: an 18-character identity number, a mobile written with its country
// code, a telephone with its extension, a long mail address, the longest name
// of a document kind, a long address, 16-character names of levels and offers.
TEST_F(MemberEditor, EveryBoxShowsTheLongestValueOfItsColumnWhole)
{
    auto w = open();
    struct Case {
        const char *box;
        const char *value;
    };
    // Sets the value in the way that suits the widget, a combo box by its edit text, and then
    // measures it. A failed ASSERT leaves only this lambda.
    const auto check = [&](const Case &c) {
        auto *widget = box<QWidget>(*w, c.box);
        ASSERT_TRUE(widget);
        const QString value = QString::fromUtf8(c.value);
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            combo->setEditText(value);
        else
            qobject_cast<QLineEdit *>(widget)->setText(value);
        EXPECT_TRUE(showsWhole(widget)) << c.box << " " << c.value;
    };
    const Case card[] = {
        {"Edthykh", "62284800123456789012"},
        {"Edtpyjm", "ABDRHMMMTMALJMWX"},
        {"Edthyname", "阿卜杜热合曼·买买提明·艾力江"},
        {"Edtgbf", "99999999.99"},
    };
    for (const Case &c : card)
        check(c);
    // Each kind's panel, as its kind shows it.
    const struct {
        const char *kind;
        Case boxes[7];
        int count;
    } panels[] = {
        {"折扣卡",
         {{"Edthykjb_zk", "钻石级尊享贵宾会员卡金卡等级"},
          {"Edthyjf_zk", "99999999.99"},
          {"Edtmemo_zk", "老顾客，生日当天赠送礼品一份"}},
         3},
        {"储值卡",
         {{"Edthykjb_czk", "钻石级尊享贵宾会员卡金卡等级"},
          {"Edthyjf_czk", "99999999.99"},
          {"Edthymm_czk", "Abcd1234Efgh5678"},
          {"Edtsurepass_czk", "Abcd1234Efgh5678"},
          {"Edtczje_czk", "99999999.99"},
          {"Edtyhfs_czk", "充值一千元赠送两百元优惠活动"},
          {"Edtmemo_czk", "老顾客，生日当天赠送礼品一份"}},
         7},
        {"计次卡",
         {{"Edthykjb_jck", "钻石级尊享贵宾会员卡金卡等级"},
          {"Edthyjf_jck", "99999999.99"},
          {"Edthymm_jck", "Abcd1234Efgh5678"},
          {"Edtsurepass_jck", "Abcd1234Efgh5678"},
          {"Edtczje_jck", "9999"},
          {"Edtjcms_jck", "精品洗车十次卡含内饰清洁打蜡"},
          {"Edtmemo_jck", "老顾客，生日当天赠送礼品一份"}},
         7},
    };
    for (const auto &p : panels) {
        SCOPED_TRACE(p.kind);
        // Switches to the panel of this kind before its boxes are measured, since a hidden box has
        // not been given its real size.
        box<QComboBox>(*w, "Edthyklx")->setEditText(QString::fromUtf8(p.kind));
        for (int i = 0; i < p.count; ++i)
            check(p.boxes[i]);
    }
    const Case details[] = {
        {"Edtmobile", "+86 138 0013 8000"},
        {"Edtphone", "0571-88653210-8888"},
        {"Edtdanwei", "杭州西湖文三路信息技术有限公司"},
        {"Edtemail", "zhang.sanfeng1990@company-mail.com.cn"},
        {"Edtzjtype", "港澳居民来往内地通行证"},
        {"Edtzjhm", "11010119900307123X"},
        {"Edtqtxx", "喜欢运动，常去文三路店和黄龙店，周末来"},
        {"Edtaddress", "浙江省杭州市西湖区文三路478号华星时代广场A座1501室"},
        {"Edthyfz", "华东区杭州西湖分店贵宾会员组"},
    };
    for (const Case &c : details)
        check(c);
    // The six custom boxes are on the second tab, which has to be current for the same reason.
    box<QTabWidget>(*w, "PageControl1")->setCurrentIndex(1);
    for (const char *name : {"Edtzdy1", "Edtzdy2", "Edtzdy3", "Edtzdy4", "Edtzdy5", "Edtzdy6"})
        check({name, "会员推荐人的工号及姓名电话"});
}

// At the least size the window takes (a small screen gives it no more), each
// panel's red discount, offer and count-mode texts stand beside their boxes,
// whole, never over a box's drop-down arrow.
TEST_F(MemberEditor, TheRedTextsStandBesideTheirBoxesAtTheWindowsLeastSize)
{
    // 8750 gives 0.875折, with more digits than the seeded discounts, so the label needs more room.
    // This and the long offer text are stored before the window opens.
    runQuery(db(), QStringLiteral("update hyjb set zk=8750"));
    runQuery(db(), QStringLiteral("update czjcset set yhsm='充值满五百元赠送五十元'"));
    auto w = open();
    // At this size the layout has the least room to keep labels and boxes apart.
    w->resize(w->minimumSize());
    const struct {
        const char *kind;
        const char *box;
        const char *label;
        const char *text;
    } cases[] = {
        {"折扣卡", "Edthykjb_zk", "Panel_zkk_Lblzhekou", "0.875折"},
        {"储值卡", "Edthykjb_czk", "Panel_czk_Lblzhekou", "0.875折"},
        {"储值卡", "Edtyhfs_czk", "Panel_czk_Lblyhfs", "充值满五百元赠送五十元"},
        {"计次卡", "Edthykjb_jck", "Panel_jck_Lblzhekou", "0.875折"},
        {"计次卡", "Edtjcms_jck", "Panel_jck_jcms", "充值满五百元赠送五十元"},
    };
    for (const auto &c : cases) {
        box<QComboBox>(*w, "Edthyklx")->setCurrentText(QString::fromUtf8(c.kind));
        // Lets the layout settle after the switch of panel; the geometry read below would
        // otherwise be out of date.
        QCoreApplication::processEvents();
        auto *combo = box<QComboBox>(*w, c.box);
        auto *label = box<QLabel>(*w, c.label);
        ASSERT_TRUE(combo && label) << c.label;
        EXPECT_EQ(label->text(), QString::fromUtf8(c.text)) << c.label;
        EXPECT_TRUE(label->isVisible()) << c.label;
        // Both rectangles are mapped to the window, because positions relative to different
        // parents could not be compared.
        const QRect boxAt(combo->mapTo(w.get(), QPoint(0, 0)), combo->size());
        const QRect labelAt(label->mapTo(w.get(), QPoint(0, 0)), label->size());
        EXPECT_FALSE(boxAt.intersects(labelAt)) << c.label;
        // A label narrower than its text would be cut off even though it does not overlap the box.
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text())) << c.label;
        EXPECT_LE(labelAt.right(), w->width()) << c.label;
    }
}

TEST_F(MemberEditor, EachSaveTestShowsItsMessageAndPutsTheFocusBack)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("p.jpg"));
    // A real JPEG, chosen in each case below, so that a refused save could leave a photo behind if
    // it wrote the file too early.
    writeFile(jpeg, zv::test::imageBytes(zv::test::stillImage(Qt::red, 20, 20), "JPEG"));
    using Set = std::function<void(QWidget &)>;
    // These helpers return steps that run later on a window opened in the loop, so name and value
    // are captured by copy.
    const auto text = [](const char *name, QString value) {
        return [name, value](QWidget &w) { box(w, name)->setText(value); };
    };
    const auto combo = [](const char *name, QString value) {
        return [name, value](QWidget &w) { box<QComboBox>(w, name)->setEditText(value); };
    };
    const auto all = [](std::initializer_list<Set> steps) {
        // The steps are copied into a vector because the array behind an initializer_list is gone
        // by the time the returned function runs.
        std::vector<Set> list(steps);
        return [list](QWidget &w) {
            for (const Set &s : list)
                s(w);
        };
    };
    // The boxes that belong to one card kind are tested after switching to that kind, so several
    // cases start with this step.
    const Set storedValue = combo("Edthyklx", QStringLiteral("储值卡"));
    const Set countCard = combo("Edthyklx", QStringLiteral("计次卡"));
    struct Case {
        const char *label;
        Set set;
        QString text;
        QString caption;
        Msg::Icon icon;
        const char *focus; // nullptr: stays on the save button
    };
    const QString hint = QStringLiteral("提示");
    const QString reminder = QStringLiteral("提醒");
    using I = Msg::Icon;
    // Some cases fix precision or order. Case 8 is a true prefix of a level name and must not
    // pass. Case 9 has both differing passwords and an empty level, and the password message must
    // win; "a" against "A" shows that case counts. Case 12 tries a count-card offer on a
    // stored-value card, and case 16 the stored-value choice 不优惠 on a count card.
    const Case cases[] = {
        {"1", text("Edthykh", QStringLiteral(" ")), QStringLiteral("请填写会员卡号信息！"), hint, I::Information,
         "Edthykh"},
        {"2", text("Edthyname", QString()), QStringLiteral("请填写会员姓名信息！"), hint, I::Information, "Edthyname"},
        {"3", combo("Edthyklx", QString()), QStringLiteral("请选择会员卡的类型！"), hint, I::Information, nullptr},
        {"4", combo("Edthyklx", QStringLiteral("贵宾卡")),
         QStringLiteral("所填写的会员卡类型不存在，请在下拉列表中选择！"), reminder, I::Warning, nullptr},
        {"5", combo("Edthyzt", QString()), QStringLiteral("请选择会员状态！"), hint, I::Information, "Edthyzt"},
        {"6", combo("Edthyzt", QStringLiteral("正常")), QStringLiteral("所填写的会员状态不存在，请在下拉列表中选择！"),
         reminder, I::Warning, "Edthyzt"},
        {"7", combo("Edthykjb_zk", QString()), QStringLiteral("请选择会员卡级别！"), hint, I::Information,
         "Edthykjb_zk"},
        {"8", combo("Edthykjb_zk", QStringLiteral("VIP's 50%")),
         QStringLiteral("所填写的会员卡级别不存在，请在下拉列表中选择！"), reminder, I::Warning, "Edthykjb_zk"},
        {"9",
         all({storedValue, text("Edthymm_czk", QStringLiteral("a")), text("Edtsurepass_czk", QStringLiteral("A")),
              combo("Edthykjb_czk", QString())}),
         QStringLiteral("两次填写的会员密码不一样！请检查。"), hint, I::Warning, "Edtsurepass_czk"},
        {"10 empty", all({storedValue, combo("Edthykjb_czk", QString())}), QStringLiteral("请选择会员卡级别！"), hint,
         I::Information, "Edthykjb_czk"},
        {"10 unknown", all({storedValue, combo("Edthykjb_czk", QStringLiteral("金卡"))}),
         QStringLiteral("所填写的会员卡级别不存在，请在下拉列表中选择！"), reminder, I::Warning, "Edthykjb_czk"},
        {"11", all({storedValue, combo("Edtyhfs_czk", QString())}), QStringLiteral("请选择会员优惠方式！"), hint,
         I::Information, "Edtyhfs_czk"},
        {"12", all({storedValue, combo("Edtyhfs_czk", QStringLiteral("十次卡"))}),
         QStringLiteral("所填写的会员优惠方式不存在，请在下拉列表中选择！"), reminder, I::Warning, "Edtyhfs_czk"},
        {"13", all({countCard, text("Edthymm_jck", QStringLiteral("1"))}),
         QStringLiteral("两次填写的会员密码不一样！请检查。"), hint, I::Warning, "Edtsurepass_jck"},
        {"14 empty", all({countCard, combo("Edthykjb_jck", QString())}), QStringLiteral("请选择会员卡级别！"), hint,
         I::Information, "Edthykjb_jck"},
        {"14 unknown", all({countCard, combo("Edthykjb_jck", QStringLiteral("普通"))}),
         QStringLiteral("所填写的会员卡级别不存在，请在下拉列表中选择！"), reminder, I::Warning, "Edthykjb_jck"},
        {"15", all({countCard, combo("Edtjcms_jck", QString())}), QStringLiteral("请选择会员计次卡模式！"), hint,
         I::Information, "Edtjcms_jck"},
        {"16", all({countCard, combo("Edtjcms_jck", QStringLiteral("不优惠"))}),
         QStringLiteral("所填写的会员计次卡模式不存在，请在下拉列表中选择！"), reminder, I::Warning, "Edtjcms_jck"},
        {"17", text("Edthykh", QStringLiteral(" a100 ")), QStringLiteral("会员卡号重复，请检查！"), hint, I::Error,
         "Edthykh"},
    };
    // In case 17 " a100 " must clash with the stored A100, so card numbers are compared without
    // outer spaces and regardless of case.
    for (const Case &c : cases) {
        // A new window for each case, because the previous one still holds the wrong values.
        auto w = open();
        // Everything is valid before the case spoils its own boxes, so the message seen comes from
        // that change.
        fillNew(*w, QStringLiteral("88"), QStringLiteral("张三"));
        choosePhoto(*w, jpeg);
        ASSERT_TRUE(image(*w)->hasPicture()) << c.label;
        c.set(*w);
        const Msg::Shown shown = saveExpectingOne(*w);
        EXPECT_EQ(shown.text, c.text) << c.label;
        EXPECT_EQ(shown.caption, c.caption) << c.label;
        EXPECT_EQ(shown.icon, c.icon) << c.label;
        // Where no box is named, the focus is expected to remain on the button that was clicked.
        QWidget *target = c.focus ? box<QWidget>(*w, c.focus) : box<QWidget>(*w, "BtnSave");
        EXPECT_TRUE(focusedIn(target)) << c.label << " focus on " << focusName().toStdString();
        EXPECT_EQ(count(QStringLiteral("hyxx")), members0) << c.label;
        EXPECT_EQ(count(QStringLiteral("rzinfo")), log0) << c.label;
        // Not even the folder may exist, so the save must not prepare it before its tests have
        // passed.
        EXPECT_FALSE(QFileInfo::exists(picFolder())) << c.label;
        EXPECT_TRUE(w->isVisible()) << c.label;
        // The key stays empty until a save succeeds, so a caller can tell that nothing was stored.
        EXPECT_TRUE(w->savedKey().isEmpty()) << c.label;
    }
}

TEST_F(MemberEditor, KindChangeShowsItsPanelWithItsLabels)
{
    auto w = open();
    auto *kind = box<QComboBox>(*w, "Edthyklx");
    // The spaces are ignored when the kind is recognised. Setting the edit text goes through the
    // same path as typing and does not need a matching list entry.
    kind->setEditText(QStringLiteral(" 储值卡 "));
    EXPECT_TRUE(box<QWidget>(*w, "Panel_czk")->isVisible());
    EXPECT_FALSE(box<QWidget>(*w, "Panel_zkk")->isVisible());
    EXPECT_EQ(box<QComboBox>(*w, "Edtyhfs_czk")->currentText(), texts::NoOffer);
    // Without an offer the label explains that the amount paid equals the amount credited.
    EXPECT_EQ(box<QLabel>(*w, "Panel_czk_Lblyhfs")->text(), QStringLiteral("缴费100元，实际存放卡中100元"));
    EXPECT_EQ(box(*w, "Edtczje_czk")->text(), QStringLiteral("0.00"));
    box<QComboBox>(*w, "Edthykjb_czk")->setCurrentText(QStringLiteral("普通会员"));
    EXPECT_EQ(box<QLabel>(*w, "Panel_czk_Lblzhekou")->text(), QStringLiteral("0.9折"));
    // A level that is not in the table shows a discount of zero rather than keeping the 0.9 of the
    // level before.
    box<QComboBox>(*w, "Edthykjb_czk")->setEditText(QStringLiteral("不存在"));
    EXPECT_EQ(box<QLabel>(*w, "Panel_czk_Lblzhekou")->text(), QStringLiteral("0折"));
    box<QComboBox>(*w, "Edtyhfs_czk")->setCurrentText(QStringLiteral("消费返现"));
    EXPECT_EQ(box<QLabel>(*w, "Panel_czk_Lblyhfs")->text(), QStringLiteral("满100返5"));
    // Typed so that the return to this card kind, further down, can be seen to reset it to 0.00.
    box(*w, "Edtczje_czk")->setText(QStringLiteral("50"));

    kind->setEditText(QStringLiteral("计次卡"));
    EXPECT_TRUE(box<QWidget>(*w, "Panel_jck")->isVisible());
    // The first count-card offer is selected at once, since this list has no entry for having
    // none.
    EXPECT_EQ(box<QComboBox>(*w, "Edtjcms_jck")->currentText(), QStringLiteral("十次卡"));
    EXPECT_EQ(box<QLabel>(*w, "Panel_jck_jcms")->text(), QStringLiteral("100元10次"));

    // Any other text leaves the panel as it is.
    kind->setEditText(QStringLiteral("贵宾卡"));
    // While someone types, the text is often no valid kind; the last panel stays until another
    // kind is recognised.
    EXPECT_TRUE(box<QWidget>(*w, "Panel_jck")->isVisible());
    // Back to the stored-value card: its offer and amount start again.
    kind->setEditText(QStringLiteral("储值卡"));
    EXPECT_EQ(box<QComboBox>(*w, "Edtyhfs_czk")->currentText(), texts::NoOffer);
    EXPECT_EQ(box(*w, "Edtczje_czk")->text(), QStringLiteral("0.00"));

    // The expiry tick box switches its picker.
    box<QCheckBox>(*w, "CheckBox1_czk")->setChecked(true);
    // The date can be changed only while the box is ticked, so an unticked box means a card
    // without expiry.
    EXPECT_TRUE(box<QDateEdit>(*w, "DTdqrq_czk")->isEnabled());
    box<QCheckBox>(*w, "CheckBox1_czk")->setChecked(false);
    EXPECT_FALSE(box<QDateEdit>(*w, "DTdqrq_czk")->isEnabled());
}

TEST_F(MemberEditor, NameProposesInitialsAndTheButtonProposesACardNumber)
{
    auto w = open();
    auto *name = box(*w, "Edthyname");
    name->setFocus();
    // insert() counts as an edit by the user, unlike setText(), and must fill in the initials: 张三
    // gives ZS.
    name->insert(QStringLiteral("张三"));
    EXPECT_EQ(box(*w, "Edtpyjm")->text(), QStringLiteral("ZS"));
    box(*w, "Edtpyjm")->setText(QStringLiteral("ZHS"));
    // A blank name must not wipe initials that were entered by hand.
    name->setText(QStringLiteral("  "));
    EXPECT_EQ(box(*w, "Edtpyjm")->text(), QStringLiteral("ZHS"));

    // The last member's card is not a number: the box keeps its text.
    runQuery(db(), QStringLiteral("update baseset set hyid_length=6"));
    box(*w, "Edthykh")->setText(QStringLiteral("typed"));
    // The focus starts in the card box, so the move to the name box after the click can be
    // observed.
    box(*w, "Edthykh")->setFocus();
    QTest::mouseClick(box<QToolButton>(*w, "BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(box(*w, "Edthykh")->text(), QStringLiteral("typed"));
    // The focus goes to the name even when no number could be proposed.
    EXPECT_TRUE(focusedIn(name));
    // This row is now the last member. Its number plus one, padded to the configured six digits,
    // is 000124; losing the leading zeros would give 124.
    runQuery(db(), QStringLiteral("insert into hyxx (hykh, hyxm) values ('000123', 'x')"));
    QTest::mouseClick(box<QToolButton>(*w, "BitBtn1"), Qt::LeftButton);
    EXPECT_EQ(box(*w, "Edthykh")->text(), QStringLiteral("000124"));
    EXPECT_TRUE(focusedIn(name));
}

TEST_F(MemberEditor, AddSavesTheRowsAndEmptiesTheWindowForTheNextMember)
{
    auto w = open();
    // The kind is chosen first, because switching to the stored-value panel resets its offer and
    // amount.
    box<QComboBox>(*w, "Edthyklx")->setCurrentText(QStringLiteral("储值卡"));
    box<QComboBox>(*w, "Edthykjb_czk")->setCurrentText(Level2);
    box<QComboBox>(*w, "Edtyhfs_czk")->setCurrentText(QStringLiteral("消费返现"));
    fillNew(*w, QStringLiteral(" 88 "), QStringLiteral("O'Brien 50%_张"));
    // Set after the name, whose change proposes initials of its own.
    box(*w, "Edtpyjm")->setText(QStringLiteral("OB"));
    box<QComboBox>(*w, "Edthyzt")->setCurrentText(QStringLiteral("停用"));
    box(*w, "Edthyjf_czk")->setText(QStringLiteral("100"));
    box(*w, "Edthymm_czk")->setText(QStringLiteral("pw'"));
    box(*w, "Edtsurepass_czk")->setText(QStringLiteral("pw'"));
    box(*w, "Edtczje_czk")->setText(QStringLiteral("500"));
    box<QCheckBox>(*w, "CheckBox1_czk")->setChecked(true);
    box<QDateEdit>(*w, "DTdqrq_czk")->setDate(QDate(2026, 1, 1));
    box<QCheckBox>(*w, "CheckBox2_czk")->setChecked(true);
    box(*w, "Edtmemo_czk")->setText(QStringLiteral("备注"));
    box<QComboBox>(*w, "Edtsex")->setCurrentText(QStringLiteral("男"));
    box(*w, "Edtmobile")->setText(QStringLiteral("138"));
    box<QDateEdit>(*w, "DTBirthday")->setDate(QDate(1990, 5, 6));
    box<QDateEdit>(*w, "DTRegdate")->setDate(QDate(2024, 5, 1));
    // No group of this name exists in hyfz; the box accepts free text and stores it as typed.
    box(*w, "Edthyfz")->setText(QStringLiteral("未建的组"));
    box(*w, "Edtzdy6")->setText(QStringLiteral("z6"));
    box(*w, "Edtgbf")->setText(QStringLiteral("5"));

    const Msg::Shown shown = saveExpectingOne(*w);
    EXPECT_EQ(shown.text, QStringLiteral("会员〖O'Brien 50%_张〗信息录入成功！"));
    EXPECT_EQ(shown.caption, QStringLiteral("提示"));
    EXPECT_EQ(shown.icon, Msg::Icon::Information);
    // The spaces typed around 88 are gone from the key, as they are from the stored row.
    EXPECT_EQ(w->savedKey(), QStringLiteral("88"));
    // In the stored row 100 points become 1000000 and the amount 500 becomes 5000000. The column
    // ljczje stays 0, so the opening balance is not added to it.
    EXPECT_EQ(
        rowsOf(db(), QStringLiteral("select hykh, hyxm, pyjm, hyzt, hyklx, hykjb, hyjf, hypass, knye_cs, czjcyhms, "
                                    "dqrq, zdsj, bz, hyxb, mobile, birthday, bkrq, hyfz, zdy6, ljczje from hyxx "
                                    "where hykh='88'")),
        QStringList{QStringLiteral("88|O'Brien 50%_张|OB|停用|储值卡|VIP's 50%_卡|1000000|pw'|5000000|消费返现|"
                                   "2026-01-01|1|备注|男|138|1990-05-06|2024-05-01|未建的组|z6|0")});
    // Opening points leave a history row, which a later change through Modify does not.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select jf, remark from hyjfinfo")),
              QStringList{QStringLiteral("1000000|会员开户，增加【100】个积分")});
    // The fee of 5 is booked as income of 50000, with a remark naming card and member.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select srje, bz from szjl")),
              QStringList{QStringLiteral("50000|新增会员《88》，〖O'Brien 50%_张〗，收工本费：5元")});
    // The opening balance is not recorded in chongzhi either.
    EXPECT_EQ(count(QStringLiteral("chongzhi")), 0);

    // Emptied for the next member; kind, level, offer, dates and fee stay.
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(box(*w, "Edthykh")->text(), QString());
    EXPECT_EQ(box(*w, "Edthyname")->text(), QString());
    EXPECT_EQ(box(*w, "Edtpyjm")->text(), QString());
    EXPECT_EQ(box<QComboBox>(*w, "Edthyzt")->currentText(), QStringLiteral("可用"));
    EXPECT_EQ(box<QComboBox>(*w, "Edthyklx")->currentText(), QStringLiteral("储值卡"));
    EXPECT_TRUE(box<QWidget>(*w, "Panel_czk")->isVisible());
    EXPECT_EQ(box<QComboBox>(*w, "Edthykjb_czk")->currentText(), Level2);
    EXPECT_EQ(box<QComboBox>(*w, "Edtyhfs_czk")->currentText(), QStringLiteral("消费返现"));
    EXPECT_EQ(box(*w, "Edthyjf_czk")->text(), QStringLiteral("0"));
    EXPECT_EQ(box(*w, "Edthymm_czk")->text(), QString());
    EXPECT_EQ(box(*w, "Edtsurepass_czk")->text(), QString());
    // Reset to "0" here, whereas a newly opened window or a change of kind shows "0.00".
    EXPECT_EQ(box(*w, "Edtczje_czk")->text(), QStringLiteral("0"));
    EXPECT_FALSE(box<QCheckBox>(*w, "CheckBox1_czk")->isChecked());
    EXPECT_FALSE(box<QDateEdit>(*w, "DTdqrq_czk")->isEnabled());
    // The picker is disabled but keeps its date, so ticking the box again offers 2026-01-01.
    EXPECT_EQ(box<QDateEdit>(*w, "DTdqrq_czk")->date(), QDate(2026, 1, 1));
    EXPECT_FALSE(box<QCheckBox>(*w, "CheckBox2_czk")->isChecked());
    EXPECT_EQ(box(*w, "Edtmemo_czk")->text(), QString());
    EXPECT_EQ(box<QComboBox>(*w, "Edtsex")->currentText(), QString());
    EXPECT_EQ(box(*w, "Edtmobile")->text(), QString());
    EXPECT_EQ(box<QDateEdit>(*w, "DTBirthday")->text().trimmed(), QString());
    EXPECT_EQ(box<QDateEdit>(*w, "DTRegdate")->date(), QDate(2024, 5, 1));
    EXPECT_EQ(box(*w, "Edthyfz")->text(), QString());
    EXPECT_EQ(box(*w, "Edtzdy6")->text(), QString());
    // The kept fee is charged again for the next member unless it is changed.
    EXPECT_EQ(box(*w, "Edtgbf")->text(), QStringLiteral("5"));
    EXPECT_TRUE(focusedIn(box(*w, "Edthykh"))) << focusName().toStdString();

    // The next member in the same showing; an empty birthday stays ''.
    fillNew(*w, QStringLiteral("89"), QStringLiteral("李四"));
    // Only card and name were filled in again, which shows that the kept kind, level and offer are
    // still valid for a save.
    EXPECT_EQ(saveExpectingOne(*w).text, QStringLiteral("会员〖李四〗信息录入成功！"));
    EXPECT_EQ(w->savedKey(), QStringLiteral("89"));
    EXPECT_EQ(value(QStringLiteral("select birthday from hyxx where hykh='89'")).toString(), QString());
    // One booking for each member, the second coming from the fee that stayed in its box.
    EXPECT_EQ(count(QStringLiteral("szjl")), 2);
}

TEST_F(MemberEditor, ModifyLocksCardKindOfferAndBalance)
{
    // One member of each kind. The discount card has no amount box, hence the null caption, which
    // skips the checks on amount and offer.
    struct Case {
        const char *card;
        const char *panel;
        const char *amountCaption;
        QString amount;
    } cases[] = {
        {"A100", "Panel_zkk", nullptr, QString()},
        {"S9", "Panel_czk", "Label29", QStringLiteral("卡内余额：")},
        {"C9", "Panel_jck", "Label22", QStringLiteral("剩余次数：")},
    };
    for (const Case &c : cases) {
        auto w = open(MemberEditMode::Modify, QString::fromLatin1(c.card));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("修改会员信息")) << c.card;
        EXPECT_EQ(box(*w, "Edthykh")->text(), QString::fromLatin1(c.card));
        EXPECT_FALSE(box(*w, "Edthykh")->isEnabled()) << c.card;
        EXPECT_FALSE(box<QComboBox>(*w, "Edthyklx")->isEnabled()) << c.card;
        EXPECT_FALSE(box<QToolButton>(*w, "BitBtn1")->isVisible()) << c.card;
        EXPECT_FALSE(box(*w, "Edtgbf")->isVisible()) << c.card;
        EXPECT_FALSE(box<QLabel>(*w, "Label36")->isVisible()) << c.card;
        EXPECT_TRUE(box<QWidget>(*w, c.panel)->isVisible()) << c.card;
        if (c.amountCaption) {
            EXPECT_EQ(box<QLabel>(*w, c.amountCaption)->text(), c.amount) << c.card;
            // The panel name decides the box names: Panel_czk leads to Edtczje_czk and
            // Edtyhfs_czk, Panel_jck to Edtczje_jck and Edtjcms_jck.
            const char *suffix = QByteArray(c.panel).endsWith("czk") ? "czk" : "jck";
            EXPECT_FALSE(box(*w, QByteArray("Edtczje_").append(suffix).constData())->isEnabled()) << c.card;
            // Comparing with a QByteArray compares the characters; two plain char pointers would
            // compare addresses.
            EXPECT_FALSE(box<QComboBox>(*w, suffix == QByteArray("czk") ? "Edtyhfs_czk" : "Edtjcms_jck")->isEnabled())
                << c.card;
            // Status, level, points, password and expiry stay editable.
            EXPECT_TRUE(box(*w, QByteArray("Edthymm_").append(suffix).constData())->isEnabled()) << c.card;
        }
        EXPECT_TRUE(box<QComboBox>(*w, "Edthyzt")->isEnabled()) << c.card;
    }
}

TEST_F(MemberEditor, ModifyShowsTheRowAndSavesWithoutPointsHistory)
{
    auto w = open(MemberEditMode::Modify, QStringLiteral("A100"));
    EXPECT_EQ(box(*w, "Edthyname")->text(), QStringLiteral("已有"));
    EXPECT_EQ(box(*w, "Edtpyjm")->text(), QStringLiteral("YY"));
    EXPECT_EQ(box<QComboBox>(*w, "Edthyzt")->currentText(), QStringLiteral("挂失"));
    EXPECT_EQ(box<QComboBox>(*w, "Edthykjb_zk")->currentText(), QStringLiteral("普通会员"));
    // The label is filled on loading, not only when the user changes the level.
    EXPECT_EQ(box<QLabel>(*w, "Panel_zkk_Lblzhekou")->text(), QStringLiteral("0.9折"));
    EXPECT_EQ(box(*w, "Edthyjf_zk")->text(), QStringLiteral("12.5"));
    EXPECT_TRUE(box<QCheckBox>(*w, "CheckBox1_zk")->isChecked());
    // A valid stored expiry ticks the box and enables its picker.
    EXPECT_TRUE(box<QDateEdit>(*w, "DTdqrq_zk")->isEnabled());
    EXPECT_EQ(box<QDateEdit>(*w, "DTdqrq_zk")->date(), QDate(2025, 1, 31));
    EXPECT_TRUE(box<QCheckBox>(*w, "CheckBox2_zk")->isChecked());
    EXPECT_EQ(box(*w, "Edtmemo_zk")->text(), QStringLiteral("备注"));
    EXPECT_EQ(box<QComboBox>(*w, "Edtsex")->currentText(), QStringLiteral("女"));
    EXPECT_EQ(box<QDateEdit>(*w, "DTBirthday")->date(), QDate(1990, 5, 6));
    EXPECT_EQ(box<QDateEdit>(*w, "DTRegdate")->date(), QDate(2020, 2, 2));
    EXPECT_EQ(box(*w, "Edthyfz")->text(), QStringLiteral("O'Neil"));
    EXPECT_EQ(box(*w, "Edtzdy2")->text(), QStringLiteral("z2"));

    box(*w, "Edthyjf_zk")->setText(QStringLiteral("300"));
    box<QCheckBox>(*w, "CheckBox1_zk")->setChecked(false);
    // The picker's minimum date stands for no birthday and is stored as an empty string, as the
    // row below shows.
    box<QDateEdit>(*w, "DTBirthday")->setDate(box<QDateEdit>(*w, "DTBirthday")->minimumDate());
    const Msg::Shown shown = saveExpectingOne(*w);
    EXPECT_EQ(shown.text, QStringLiteral("该会员信息资料修改成功！"));
    EXPECT_EQ(shown.icon, Msg::Icon::Information);
    // After a successful change the window closes, unlike in Add mode, where it stays open for the
    // next member.
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(w->savedKey(), QStringLiteral("A100"));
    // 300 points are stored as 3000000. The unticked expiry and the cleared birthday are both
    // empty, and the status, which nobody touched, is kept.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hyjf, dqrq, birthday, hyzt from hyxx where hykh='A100'")),
              QStringList{QStringLiteral("3000000|||挂失")});
    // The points went from 12.5 to 300, yet no history row is written, and changing a member books
    // no fee.
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 0);
    EXPECT_EQ(count(QStringLiteral("szjl")), 0);
    // The newest row is the log entry of this save.
    EXPECT_EQ(value(QStringLiteral("select rzsx from rzinfo order by rowid desc limit 1")).toString(),
              QStringLiteral("修改了会员〖已有〗信息"));

    // An expiry that is no date shows unticked, and a 储值卡 keeps balance and offer.
    auto s = open(MemberEditMode::Modify, QStringLiteral("S9"));
    // The stored expiry is "abc", which is treated like having none.
    EXPECT_FALSE(box<QCheckBox>(*s, "CheckBox1_czk")->isChecked());
    EXPECT_FALSE(box<QDateEdit>(*s, "DTdqrq_czk")->isEnabled());
    // The balance is shown with its four decimals; rounding it to 123.46 would make it wrong on
    // screen.
    EXPECT_EQ(box(*s, "Edtczje_czk")->text(), QStringLiteral("123.4567"));
    EXPECT_EQ(box(*s, "Edthymm_czk")->text(), QStringLiteral("pw"));
    // Both password boxes are filled from the row, so an untouched form passes the test that they
    // agree.
    EXPECT_EQ(box(*s, "Edtsurepass_czk")->text(), QStringLiteral("pw"));
    EXPECT_EQ(saveExpectingOne(*s).text, QStringLiteral("该会员信息资料修改成功！"));
    // Balance, offer and password survive the save unchanged, while the unreadable expiry is
    // replaced by an empty one.
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select knye_cs, czjcyhms, hypass, dqrq from hyxx where hykh='S9'")),
              QStringList{QStringLiteral("1234567|消费返现|pw|")});
}

TEST_F(MemberEditor, EnterWalksTheBoxesRemarkGoesToSexAndFeeToSave)
{
    auto w = open();
    auto *initials = box(*w, "Edtpyjm");
    // Enter must step to the next box here instead of pressing a default button and saving.
    initials->setFocus();
    QTest::keyClick(initials, Qt::Key_Return);
    EXPECT_TRUE(focusedIn(box(*w, "Edthyname"))) << focusName().toStdString();
    // The remark ends the card panel, and from it the focus jumps to the first of the personal
    // details.
    auto *memo = box(*w, "Edtmemo_zk");
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Return);
    EXPECT_TRUE(focusedIn(box<QWidget>(*w, "Edtsex"))) << focusName().toStdString();
    auto *fee = box(*w, "Edtgbf");
    fee->setFocus();
    fee->clear();
    // The letter is refused by the box, so the number that follows arrives intact.
    QTest::keyClicks(fee, QStringLiteral("a1.5"));
    EXPECT_EQ(fee->text(), QStringLiteral("1.5"));
    QTest::keyClick(fee, Qt::Key_Return);
    EXPECT_TRUE(focusedIn(box<QWidget>(*w, "BtnSave"))) << focusName().toStdString();
    // Enter in the fee box moved to the save button without pressing it, so nothing was stored.
    EXPECT_EQ(count(QStringLiteral("hyxx")), members0);
    // Esc leaves.
    QTest::keyClick(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(MemberEditor, AFailedSaveShowsTheErrorAndLeavesNoRowAndNoPhoto)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("p.jpg"));
    writeFile(jpeg, zv::test::imageBytes(zv::test::stillImage(Qt::red, 20, 20), "JPEG"));
    // The trigger makes the insert of the log row fail, so the save breaks off after its input
    // tests have passed. Whatever rows it has written by then must be undone.
    runQuery(db(), QStringLiteral("create temp trigger fail_log before insert on rzinfo "
                                  "begin select raise(abort, 'injected failure'); end"));
    auto w = open();
    fillNew(*w, QStringLiteral("88"), QStringLiteral("张三"));
    // Points and fee are given so that the save involves the history and income tables as well as
    // the member row.
    box(*w, "Edthyjf_zk")->setText(QStringLiteral("10"));
    box(*w, "Edtgbf")->setText(QStringLiteral("5"));
    choosePhoto(*w, jpeg);
    const Msg::Shown shown = saveExpectingOne(*w);
    EXPECT_EQ(shown.icon, Msg::Icon::Error);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("injected failure"))) << shown.text.toStdString();
    EXPECT_EQ(count(QStringLiteral("hyxx")), members0);
    EXPECT_EQ(count(QStringLiteral("hyjfinfo")), 0);
    EXPECT_EQ(count(QStringLiteral("szjl")), 0);
    // Hidden files count too, so a half-written photo would be noticed.
    EXPECT_TRUE(picFiles().isEmpty());
    // Nothing typed is lost: the same save can be tried again.
    EXPECT_EQ(box(*w, "Edthykh")->text(), QStringLiteral("88"));
    EXPECT_TRUE(image(*w)->hasPicture());
    // With the trigger gone, the same window must save successfully without anything being entered
    // again.
    runQuery(db(), QStringLiteral("drop trigger temp.fail_log"));
    EXPECT_EQ(saveExpectingOne(*w).text, QStringLiteral("会员〖张三〗信息录入成功！"));
    EXPECT_EQ(picFiles(), QStringList{QStringLiteral("88.jpg")});
}

TEST_F(MemberEditor, PhotoMarkerPaths)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("a.JPEG"));
    // Compared byte for byte later, so decoding and encoding the picture again would be noticed.
    const QByteArray jpegBytes = zv::test::imageBytes(zv::test::stillImage(Qt::red, 40, 30), "JPEG", 33);
    writeFile(jpeg, jpegBytes);
    const QString bmp = dir.filePath(QStringLiteral("b.bmp"));
    writeFile(bmp, zv::test::imageBytes(zv::test::stillImage(Qt::blue, 50, 20), "BMP"));
    const QString png = dir.filePath(QStringLiteral("c.png"));
    // A valid picture of a type the window does not take; its size of 10 by 10 tells it apart from
    // the bitmap.
    writeFile(png, zv::test::imageBytes(zv::test::stillImage(Qt::green, 10, 10), "PNG"));

    auto w = open();
    // A JPEG is written as it is.
    choosePhoto(*w, jpeg);
    // An empty marker goes with a picture whose file is copied unchanged; the name of a bitmap
    // marks one that has to be converted.
    EXPECT_TRUE(marker(*w).isEmpty());
    fillNew(*w, QStringLiteral("J1"), QStringLiteral("甲"));
    saveExpectingOne(*w);
    EXPECT_EQ(readFile(MemberPhotoPath(folder(), QStringLiteral("J1"))), jpegBytes);
    EXPECT_FALSE(image(*w)->hasPicture()); // removed for the next member

    // A bitmap is converted; its file stays where it was.
    choosePhoto(*w, QStringLiteral(" ") + bmp + QStringLiteral(" "));
    // The path was given with spaces around it, which must be trimmed before the extension is
    // looked at.
    EXPECT_EQ(marker(*w), QStringLiteral("select.bmp"));
    // Any other extension changes nothing.
    choosePhoto(*w, png);
    EXPECT_EQ(marker(*w), QStringLiteral("select.bmp"));
    // Still the 50 by 20 bitmap, so the refused PNG replaced neither the picture nor its marker.
    EXPECT_EQ(image(*w)->picture().size(), QSize(50, 20));
    fillNew(*w, QStringLiteral("B1"), QStringLiteral("乙"));
    saveExpectingOne(*w);
    // Read explicitly as JPEG: bitmap data merely stored under a .jpg name would not load, and the
    // size check would fail.
    const QImage converted(MemberPhotoPath(folder(), QStringLiteral("B1")), "JPEG");
    EXPECT_EQ(converted.size(), QSize(50, 20));
    EXPECT_TRUE(QFileInfo::exists(bmp));

    // A bitmap, then a JPEG: the JPEG shown is what is written.
    choosePhoto(*w, bmp);
    // The second choice has to clear the bitmap's marker, or the save would convert the earlier
    // picture instead of copying this file.
    choosePhoto(*w, jpeg);
    EXPECT_TRUE(marker(*w).isEmpty());
    fillNew(*w, QStringLiteral("BJ"), QStringLiteral("丙"));
    saveExpectingOne(*w);
    EXPECT_EQ(readFile(MemberPhotoPath(folder(), QStringLiteral("BJ"))), jpegBytes);

    // A camera frame: the member's photo is made from it and the frame goes.
    ModalScript script;
    // The callback sends a still image to the video widget in place of a camera, then clicks the
    // dialog's buttons while it is open.
    script.next([](QDialog &camera) {
        zv::test::pushFrame(child<QVideoWidget>(camera, "VideoWindow"),
                            zv::test::stillImage(QColor(250, 200, 0), 64, 48));
        click(camera, "BitBtn2");
        click(camera, "BitBtn3");
    });
    click(*w, "Btncamera");
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhygl_pz")});
    EXPECT_EQ(marker(*w), QStringLiteral("pz.bmp"));
    ASSERT_TRUE(image(*w)->hasPicture());
    // The frame stays on disk until the member is saved, since the photo is made from it.
    EXPECT_TRUE(QFileInfo::exists(CameraFramePath(folder())));
    fillNew(*w, QStringLiteral("P1"), QStringLiteral("丁"));
    saveExpectingOne(*w);
    const QImage photo(MemberPhotoPath(folder(), QStringLiteral("P1")), "JPEG");
    EXPECT_EQ(photo.size(), QSize(64, 48));
    // JPEG does not keep colours exactly, so the pixel is compared with a tolerance.
    EXPECT_TRUE(zv::test::nearColor(photo.pixelColor(30, 20), QColor(250, 200, 0)));
    EXPECT_FALSE(QFileInfo::exists(CameraFramePath(folder())));
    // One photo per saved member in name order and nothing else, so no intermediate file is left
    // in the folder.
    EXPECT_EQ(picFiles(), (QStringList{QStringLiteral("B1.jpg"), QStringLiteral("BJ.jpg"), QStringLiteral("J1.jpg"),
                                       QStringLiteral("P1.jpg")}));

    // The pop-up menu offers the same commands.
    auto *panel = box<QWidget>(*w, "Panel1");
    QStringList menu;
    // Separators are listed as "-", so the comparison covers their place in the menu as well.
    for (const QAction *a : panel->actions())
        menu << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + QLatin1Char('=') + a->text());
    EXPECT_EQ(menu, (QStringList{QStringLiteral("pop_hyglphoto_add=添加照片文件"),
                                 QStringLiteral("pop_hyglphoto_pz=摄像头拍照"), QStringLiteral("-"),
                                 QStringLiteral("pop_hyglphoto_clear=清除照片信息")}));
    FileDialogs::Script files;
    files.answer(jpeg);
    // first() and last() rely on the order checked just above: adding a file and clearing the
    // photo.
    panel->actions().first()->trigger();
    EXPECT_TRUE(image(*w)->hasPicture());
    EXPECT_EQ(files.asked().size(), 1);
    panel->actions().last()->trigger();
    EXPECT_FALSE(image(*w)->hasPicture());
}

TEST_F(MemberEditor, WithoutTheCameraModuleTheCameraButtonSaysSoAndOpensNothing)
{
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    // An existing but empty folder becomes the sole place to look, so loading the camera module
    // must fail.
    LoadableModule::setSearchFolders({nowhere.path()});
    auto w = open();
    ModalScript script;
    Msg::Recorder rec;
    click(*w, "Btncamera");
    // The search folders are a setting shared by the whole process. They are restored before the
    // checks, because a failing ASSERT would leave the test and let later tests run without the
    // module.
    LoadableModule::resetSearchFolders();
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text, QStringLiteral("找不到程序组件“zv_camera.so”，请确认它与程序放在同一文件夹中！"));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
    EXPECT_FALSE(image(*w)->hasPicture());
    // The failure comes before any frame file is created.
    EXPECT_FALSE(QFileInfo::exists(CameraFramePath(folder())));
}

TEST_F(MemberEditor, ClearingThePhotoInAddAndInModifyMode)
{
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("a.jpg"));
    writeFile(jpeg, zv::test::imageBytes(zv::test::stillImage(Qt::red, 40, 30), "JPEG"));
    // Stored upright, 30 by 40, so it cannot be mistaken for the 40 by 30 picture chosen when
    // adding.
    const QByteArray stored = zv::test::imageBytes(zv::test::stillImage(Qt::gray, 30, 40), "JPEG", 20);
    // Photos are found by card number, so the files are in place before the windows for these
    // members open.
    writeFile(MemberPhotoPath(folder(), QStringLiteral("A100")), stored);
    writeFile(MemberPhotoPath(folder(), QStringLiteral("C9")), stored);

    // Adding: a cleared picture writes nothing.
    {
        auto w = open();
        choosePhoto(*w, jpeg);
        click(*w, "Btnclearphoto");
        EXPECT_FALSE(image(*w)->hasPicture());
        fillNew(*w, QStringLiteral("N1"), QStringLiteral("新"));
        saveExpectingOne(*w);
        EXPECT_FALSE(QFileInfo::exists(MemberPhotoPath(folder(), QStringLiteral("N1"))));
    }
    // Modifying without touching the photo: shown, and written back byte for byte.
    {
        auto w = open(MemberEditMode::Modify, QStringLiteral("A100"));
        // Makes sure the photo was really loaded; otherwise the comparison after the save would
        // also pass if the window had ignored the file.
        ASSERT_TRUE(image(*w)->hasPicture());
        EXPECT_EQ(image(*w)->picture().size(), QSize(30, 40));
        EXPECT_TRUE(marker(*w).isEmpty());
        saveExpectingOne(*w);
        EXPECT_EQ(readFile(MemberPhotoPath(folder(), QStringLiteral("A100"))), stored);
    }
    // Modifying with the photo cleared: the file goes.
    {
        auto w = open(MemberEditMode::Modify, QStringLiteral("C9"));
        ASSERT_TRUE(image(*w)->hasPicture());
        click(*w, "Btnclearphoto");
        saveExpectingOne(*w);
        // The file is checked after the save, which is the step that has to carry out the
        // clearing.
        EXPECT_FALSE(QFileInfo::exists(MemberPhotoPath(folder(), QStringLiteral("C9"))));
    }
    // Clearing C9 left the photo of the other member alone, and the cancelled picture for N1 never
    // reached the folder.
    EXPECT_EQ(picFiles(), QStringList{QStringLiteral("A100.jpg")});
}

TEST_F(MemberEditor, GroupPickerAndCustomLabelsNeedTheirRights)
{
    runQuery(db(), QStringLiteral("insert into hyfz (id, pid, fz_name, pyjm) values (2, 1, 'O''Neil 50%_组', 'ON')"));
    // The new operator starts without the two rights tested here, and is logged in before the
    // window opens.
    ASSERT_EQ(AddOperator(db(), QStringLiteral("收银员"), QStringLiteral("1")), AddOperatorResult::Added);
    loginAs(QStringLiteral("收银员"));
    auto w = open();
    {
        ModalScript script;
        Msg::Recorder rec;
        QTest::mouseClick(box<QToolButton>(*w, "BtnEdthyfz"), Qt::LeftButton);
        click(*w, "Btnzdyzdset");
        // One refusal for each button, and neither opens its dialog.
        EXPECT_EQ(rec.texts(), (QStringList{texts::NoRight, texts::NoRight}));
        EXPECT_TRUE(script.shownDialogs().isEmpty());
    }
    // The rights are granted while the window is open and without a new login, so they have to be
    // read at the moment of the click.
    runQuery(db(), QStringLiteral("update operator set base_hyfzset=1, base_zdyset=1 where czy='收银员'"));
    {
        ModalScript script;
        script.next([](QDialog &picker) {
            auto *tree = child<QTreeWidget>(picker, "TreeView1");
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&picker));
            // The group lies below the root and has no rectangle to click until its parent is
            // expanded.
            tree->expandAll();
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if ((*it)->text(0) == QStringLiteral("O'Neil 50%_组")) {
                    // As the system delivers it: a click, then the double-click.
                    const QPoint at = tree->visualItemRect(*it).center();
                    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
                    // Stops at once, because the double-click picks the group and closes the
                    // dialog whose tree is being walked.
                    return;
                }
        });
        QTest::mouseClick(box<QToolButton>(*w, "BtnEdthyfz"), Qt::LeftButton);
        EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhyfz")});
        // The picked name arrives with its apostrophe, percent sign and underscore intact.
        EXPECT_EQ(box(*w, "Edthyfz")->text(), QStringLiteral("O'Neil 50%_组"));
    }
    {
        // Closed without a pick: the box keeps its text.
        ModalScript script;
        QTest::mouseClick(box<QToolButton>(*w, "BtnEdthyfz"), Qt::LeftButton);
        EXPECT_EQ(box(*w, "Edthyfz")->text(), QStringLiteral("O'Neil 50%_组"));
    }
    {
        // The labels are read again when the caption window closes.
        ModalScript script;
        script.next(
            [&](QDialog &) { runQuery(db(), QStringLiteral("update zdsz set new_name='车牌' where zd='zdy5'")); });
        click(*w, "Btnzdyzdset");
        EXPECT_EQ(script.shownDialogs().size(), 1);
        // The caption was changed in the database while the dialog was open, so a label filled
        // once at start would still show the old text.
        EXPECT_EQ(box<QLabel>(*w, "Lblzdy5")->text(), QStringLiteral("车牌"));
    }
}

TEST_F(MemberEditor, AMemberGoneBeforeTheEditorOpensIsSaidSo)
{
    // Created before the window, because the message appears while the window is being built or
    // shown, without any click.
    Msg::Recorder rec;
    // Built directly rather than with open(), which would wait for an active window, while this
    // one closes itself.
    Tfrmhygl_add w(MemberEditMode::Modify, QStringLiteral("gone"));
    w.show();
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("没有要修改的会员数据！")});
    // Saving is blocked for the short time before the window disappears.
    EXPECT_FALSE(child<QPushButton>(w, "BtnSave")->isEnabled());
    // The window closes by itself through the event loop, so the test has to wait instead of
    // checking once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
}

} // namespace

// A card without an expiry that is given one starts where a new card does, a year from today.
TEST_F(MemberEditor, ModifyOffersAnExpiryAYearFromToday)
{
    // An empty expiry leaves the loaded row without a date to put in the picker.
    runQuery(db(), QStringLiteral("update hyxx set dqrq='' where hykh='A100'"));
    auto w = open(MemberEditMode::Modify, QStringLiteral("A100"));
    EXPECT_FALSE(box<QCheckBox>(*w, "CheckBox1_zk")->isChecked());
    box<QCheckBox>(*w, "CheckBox1_zk")->setChecked(true);
    EXPECT_TRUE(box<QDateEdit>(*w, "DTdqrq_zk")->isEnabled());
    // One year after the fixed today of 2024-05-06; the picker's own default or its minimum date
    // would be of no use to the user.
    EXPECT_EQ(box<QDateEdit>(*w, "DTdqrq_zk")->date(), QDate(2025, 5, 6));
}

} // namespace hygl_add_test
