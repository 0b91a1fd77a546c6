/*
 * Drives the offer window Tfrmczjc_set through its tool buttons and compares the grid, its footer
 * and the czjcset table with what was entered. A ModalScript step acts inside the edit dialog
 * while the button's click is still running, and Msg::Recorder collects the messages, so both must
 * exist before the button is pressed. Values gathered in a script are checked after the press
 * returns. The tests cover adding the three kinds, refused input, a rename that reaches the
 * members, and the offers that may not be changed or deleted.
 */
#include "gui/points/czjc_set.h"

#include "../../core/points/pointsfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace czjc_set_test
{

using namespace zv;
using namespace zv::points;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

class OfferWindow : public zv::test::PointsTest
{
protected:
    // click() runs the button's handlers before it returns and does nothing on a disabled button,
    // which then shows up as missing messages or dialogs.
    static void press(QWidget &w, const char *name) { child<QToolButton>(w, name)->click(); }
    // Modify and Delete act on the grid's current row, so a test picks the row by its yhmc value
    // first. A missing name is recorded as a failure without stopping the test, and the current
    // row stays as it was.
    static void select(Tfrmczjc_set &w, const QString &name)
    {
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            if (w.grid()->value(r, QStringLiteral("yhmc")).toString() == name) {
                w.grid()->setCurrentRow(r);
                return;
            }
        ADD_FAILURE() << "no row " << name.toStdString();
    }
    // Joins the displayed text of the first three columns, so the comparison covers the wording
    // made for the user and not the stored ratios.
    static QStringList shown(const Tfrmczjc_set &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->cellText(r, 0) + QLatin1Char('|') + w.grid()->cellText(r, 1) + QLatin1Char('|') +
                       w.grid()->cellText(r, 2);
        return out;
    }
    QStringList offers() const
    {
        return rowsOf(db(),
                      QStringLiteral("select yhmc, yhzl_type, yhsm, yhl, ljxf, yhje_cs from czjcset order by id"));
    }
};

} // namespace

TEST_F(OfferWindow, AddsEachKindThroughItsPanel)
{
    Tfrmczjc_set w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("储值(计次)优惠设置"));
    EXPECT_FALSE(child<QToolButton>(w, "TBtnSearch")->isVisible());
    EXPECT_FALSE(child<QToolButton>(w, "TBtnRefresh")->isVisible());
    // The one record is the default offer 不优惠, which is there before the test adds anything.
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共1条记录"));
    struct Case {
        int kind;
        const char *name, *first, *second;
        const char *visible; // the panel shown
    };
    // kind is at once the index in the Edtyhzl list and the row in the boxes table below. Kind 0
    // has one amount, hence its null second value. The second name carries a quote and both LIKE
    // wildcards, which have to be stored as plain characters.
    const Case cases[] = {
        {0, "存一百送十", "110", nullptr, "Panel1"},
        {1, "O'Neil 100%_", "500", "20", "Panel2"},
        {2, "次卡", "300", "12", "Panel3"},
    };
    Msg::Recorder rec;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        QStringList panels;
        QString caption;
        script.next([&](QDialog &d) {
            caption = d.windowTitle();
            // Read before a kind is chosen: a new offer opens on the panel of kind 0.
            EXPECT_TRUE(child<QWidget>(d, "Panel1")->isVisible());
            child<QComboBox>(d, "Edtyhzl")->setCurrentIndex(c.kind);
            // Every visible panel is collected, so the comparison with a single name also fails
            // when the previous kind's panel stays on screen.
            for (const char *p : {"Panel1", "Panel2", "Panel3"})
                if (child<QWidget>(d, p)->isVisible())
                    panels << QString::fromLatin1(p);
            child<QLineEdit>(d, "Edtyhmc")->setText(QString::fromUtf8(c.name));
            const char *boxes[3][2] = {
                {"Edtckyh_money", nullptr}, {"Edtxftoxj_money", "Edtxftoxj_xianjin"}, {"Edtjc_money", "Edtcs"}};
            child<QLineEdit>(d, boxes[c.kind][0])->setText(QString::fromLatin1(c.first));
            // Keeps the null box name of kind 0 from reaching child().
            if (c.second)
                child<QLineEdit>(d, boxes[c.kind][1])->setText(QString::fromLatin1(c.second));
            zv::test::click(d, "BtnSave");
        });
        // Without this the texts of earlier rounds would still be in the list, and the comparison
        // with one message would fail from the second round on.
        rec.clear();
        press(w, "TBtnAdd");
        EXPECT_EQ(caption, QStringLiteral("新增优惠方式"));
        EXPECT_EQ(panels, QStringList{QString::fromLatin1(c.visible)});
        EXPECT_EQ(rec.texts(), QStringList{"保存成功！"});
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
    }
    // The rows come in the order they were added, after the default offer. An offer of kind 0
    // reads as what 100 yuan puts on the card: 100 for the default, 110 for the new one.
    EXPECT_EQ(shown(w), (QStringList{"不优惠|存款优惠|缴费100元，实际存放卡中100元",
                                     "存一百送十|存款优惠|缴费100元，实际存放卡中110元",
                                     "O'Neil 100%_|消费金额转现金|累计消费500元，转换成现金20元",
                                     "次卡|计次卡|缴费300元，可消费12次"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共4条记录"));
}

TEST_F(OfferWindow, RefusalsKeepTheDialogOpenWithTheFocusOnTheirBox)
{
    // The stored name is in capitals; the last save below types it in small letters and is still
    // refused as a duplicate.
    addOffer(QStringLiteral("VIP"), 0, QStringLiteral("1.05"), QStringLiteral("0"), QStringLiteral("0"));
    Tfrmczjc_set w;
    w.show();
    Msg::Recorder rec;
    ModalScript script;
    QStringList focus;
    bool open = false;
    script.next([&](QDialog &d) {
        // Fills the boxes of the given kind and saves, then notes where the focus went. Boxes of
        // other kinds keep their text from earlier calls, and for kind 0 the second value is
        // ignored.
        auto save = [&](const char *name, int kind, const char *first, const char *second) {
            child<QLineEdit>(d, "Edtyhmc")->setText(QString::fromUtf8(name));
            child<QComboBox>(d, "Edtyhzl")->setCurrentIndex(kind);
            const char *boxes[3][2] = {
                {"Edtckyh_money", "Edtckyh_money"}, {"Edtxftoxj_money", "Edtxftoxj_xianjin"}, {"Edtjc_money", "Edtcs"}};
            child<QLineEdit>(d, boxes[kind][0])->setText(QString::fromLatin1(first));
            if (kind > 0)
                child<QLineEdit>(d, boxes[kind][1])->setText(QString::fromLatin1(second));
            zv::test::click(d, "BtnSave");
            focus << (d.focusWidget() ? d.focusWidget()->objectName() : QString());
        };
        // All five saves go to the same dialog, so each one after the first also depends on the
        // refusal before it having left the dialog open. The expected focus is the box the message
        // is about: for a price of 0 that is Edtjc_money, although the count 12 is fine.
        save("", 0, "100", "");
        save("新", 1, "", "5");
        save("新", 2, "300", "");
        save("新", 2, "0", "12");
        save("vip", 0, "100", "");
        // Has to be read inside the script, since press() comes back only after the dialog has
        // ended.
        open = d.isVisible();
    });
    press(w, "TBtnAdd");
    EXPECT_EQ(rec.texts(), (QStringList{"请填写优惠名称！", "请填写累计消费金额！", "请填写缴费金额转换成的消费次数！",
                                        "计次卡优惠的缴费金额不能为0！", "该优惠名称重复！请检查。"}));
    EXPECT_EQ(focus, (QStringList{"Edtyhmc", "Edtxftoxj_money", "Edtcs", "Edtjc_money", "Edtyhmc"}));
    EXPECT_TRUE(open);
    // The default offer and VIP; none of the refused saves added a row.
    EXPECT_EQ(count(QStringLiteral("czjcset")), 2);
}

TEST_F(OfferWindow, ModifyShowsTheValuesFixesTheKindAndCarriesTheRename)
{
    // The ratio 1.1 is what the dialog shows as 110, the amount credited for 100 yuan paid. Typing
    // 115 below changes the offer to that amount.
    addOffer(QStringLiteral("存一百送十"), 0, QStringLiteral("1.1"), QStringLiteral("0"), QStringLiteral("0"));
    // Members refer to an offer by its name in czjcyhms, so a rename has to be carried into hyxx.
    // The second member is on the default offer and shows that other members are left alone.
    addMember({.hykh = QStringLiteral("1"), .hyxm = QStringLiteral("甲"), .offer = QStringLiteral("存一百送十")});
    addMember({.hykh = QStringLiteral("2"), .hyxm = QStringLiteral("乙")});
    Tfrmczjc_set w;
    w.show();
    select(w, QStringLiteral("存一百送十"));
    Msg::Recorder rec;
    ModalScript script;
    QString caption, value;
    bool kindEnabled = true;
    script.next([&](QDialog &d) {
        caption = d.windowTitle();
        value = child<QLineEdit>(d, "Edtckyh_money")->text();
        kindEnabled = child<QComboBox>(d, "Edtyhzl")->isEnabled();
        child<QLineEdit>(d, "Edtyhmc")->setText(QStringLiteral("存百送十五"));
        child<QLineEdit>(d, "Edtckyh_money")->setText(QStringLiteral("115"));
        zv::test::click(d, "BtnSave");
    });
    press(w, "TBtnModify");
    EXPECT_EQ(caption, QStringLiteral("修改优惠方式"));
    EXPECT_EQ(value, QStringLiteral("110"));
    EXPECT_FALSE(kindEnabled);
    EXPECT_EQ(rec.texts(), QStringList{"修改成功！"});
    // Row 0 is the default offer, so the changed one is at index 1.
    EXPECT_EQ(shown(w)[1], QStringLiteral("存百送十五|存款优惠|缴费100元，实际存放卡中115元"));
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select hykh, czjcyhms from hyxx where hykh in ('1','2') order by hykh")),
              (QStringList{"1|存百送十五", "2|不优惠"}));
}

TEST_F(OfferWindow, NoOfferAndOffersInUseAreKept)
{
    addOffer(QStringLiteral("在用"), 0, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    addOffer(QStringLiteral("闲置"), 0, QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"));
    addMember({.hykh = QStringLiteral("1"), .hyxm = QStringLiteral("甲"), .offer = QStringLiteral("在用")});
    Tfrmczjc_set w;
    w.show();
    Msg::Recorder rec;
    ModalScript script; // no dialog may open
    select(w, QStringLiteral("不优惠"));
    press(w, "TBtnModify");
    press(w, "TBtnDelete");
    select(w, QStringLiteral("在用"));
    press(w, "TBtnDelete");
    select(w, QStringLiteral("闲置"));
    // The queued No is used up by the first question, and the row stays and remains current. The
    // second press is answered yes with nothing queued, and the row goes.
    rec.answer(Msg::Button::No);
    press(w, "TBtnDelete");
    press(w, "TBtnDelete");
    // The first three texts are refusals given without a question; the default offer and one that
    // a member uses never get as far as the confirmation.
    EXPECT_EQ(rec.texts(), (QStringList{"“不优惠”为系统默认，不能被修改！", "“不优惠”为系统默认，不能被删除！",
                                        "该优惠模式已经在会员库中启用，不能删除！",
                                        "确实要删除储值计次优惠〖闲置〗吗？", "确实要删除储值计次优惠〖闲置〗吗？"}));
    EXPECT_EQ(script.shownDialogs(), QStringList());
    EXPECT_EQ(rowsOf(db(), QStringLiteral("select yhmc from czjcset order by id")), (QStringList{"不优惠", "在用"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("共2条记录"));
}

} // namespace czjc_set_test
