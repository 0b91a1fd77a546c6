// Values no cashier should be able to store, typed and pasted into every box
// of the windows that save: letters, negatives, more digits than an amount
// holds, exponents, twenty decimals, quotes and pattern characters, a very
// long text, an emoji, a pasted line break and nothing at all. Each is refused
// with the window's message or stopped at the key, and then no table changes;
// or it is a value the box accepts, and then what is stored equals what the
// box showed when it was saved, within its column.
#include "app/gsxx.h"
#include "app/setquanxian_add.h"
#include "app/systemset.h"
#include "app/zdsz_edit.h"
#include "goods/ghsxx_add.h"
#include "goods/kctj_cbj.h"
#include "goods/splb_add.h"
#include "goods/spzl_add.h"
#include "goods/spzl_alert_edit.h"
#include "members/hyfz_add.h"
#include "members/hygl_add.h"
#include "members/hyjb_set.h"
#include "members/hyjb_set_add.h"
#include "members/hyzz.h"
#include "members/memberrecord.h"
#include "points/hychongzhi.h"
#include "points/lpset_add.h"
#include "reports/shouru_zhichu.h"
#include "systemtest.h"
#include "util/clock.h"
#include "util/comport.h"
#include "util/currency.h"
#include "util/datebox.h"
#include "util/inputrules.h"
#include "util/maintenancelistform.h"
#include "util/modal.h"
#include "util/msgbox.h"
#include "util/settings.h"
#include "util/share.h"
#include "util/textlimits.h"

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

using namespace zv;

namespace
{

enum class Kind { Money, SignedMoney, Whole, Text, Date };

// The hostile values; a line break can only be pasted.
struct Hostile {
    const char *name;
    QString text;
    bool pasteOnly = false;
};
const std::vector<Hostile> &hostileValues()
{
    static const std::vector<Hostile> values = {
        {"letters", QStringLiteral("abc")},
        {"negative", QStringLiteral("-1")},
        {"15 nines", QStringLiteral("999999999999999")},
        {"19 nines", QStringLiteral("9999999999999999999")},
        {"exponent", QStringLiteral("1e20")},
        {"twenty decimals", QStringLiteral("0.12345678901234567890")},
        {"quote", QStringLiteral("'")},
        {"percent", QStringLiteral("%")},
        {"underscore", QStringLiteral("_")},
        {"backslash", QStringLiteral("\\")},
        {"10000 characters", QStringLiteral("长").repeated(10000)},
        {"emoji", QStringLiteral("\U0001F600")},
        {"line break", QStringLiteral("上\n下"), true},
        {"empty", QString()},
    };
    return values;
}

class HostileInput : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
        WriteBaseSet(db(), {{"isprintxiaopiao", 0}, {"printtype", 0}, {"dk", 0}, {"ismoneybox", 0}});
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk) values ('金卡', 10000)"));
        runQuery(db(), QStringLiteral("insert into czjcset (yhmc, yhzl, yhzl_type, yhsm, yhl, ljxf, yhje_cs) values "
                                      "('存款优惠一', '存款优惠', 0, '原价', 10000, 0, 0)"));
        for (const char *card : {"A001", "A002"})
            runQuery(
                db(),
                QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, czjcyhms, knye_cs, "
                               "dqrq) values (?, ?, '', '男', '可用', '储值卡', '金卡', '存款优惠一', 1000000, '')"),
                {QString::fromLatin1(card), QStringLiteral("会员") + QString::fromLatin1(card)});
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, sj, cbj, kcsl, kcsx, kcxx) values "
                                      "('001', '可乐', 'KL', '69001', 30000, 20000, 5, 0, 0)"));
        runQuery(db(), QStringLiteral("insert into szlx (szxm, lx) values ('房租', '支出')"));
        m_snapshot = std::make_unique<zv::test::Snapshot>(db(), QDir(folder()).filePath(QStringLiteral("snap.db")));
    }
    void TearDown() override
    {
        keptOpen().reset();
        m_snapshot.reset();
        clearPortOverrides();
        Clock::reset();
        DbTest::TearDown();
    }

    struct Box {
        const char *name;
        Kind kind;
        const char *stored; // the value the window's save stored
    };
    struct WindowCase {
        const char *window;
        // The window shown and active, every other box holding a value its save takes.
        std::function<std::unique_ptr<QWidget>()> open;
        const char *save;
        std::vector<Box> boxes;
    };
    static const std::vector<WindowCase> &windows();
    // A list window a dialog under test belongs to.
    static std::unique_ptr<QWidget> &keptOpen()
    {
        static std::unique_ptr<QWidget> window;
        return window;
    }

    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    template <class T> static T *box(QWidget &w, const char *name)
    {
        T *found = w.findChild<T *>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    static void set(QWidget &w, const char *name, const QString &text) { box<QLineEdit>(w, name)->setText(text); }

    static QString textOf(QWidget *b)
    {
        if (auto *d = qobject_cast<DateBox *>(b))
            return d->text();
        if (auto *e = qobject_cast<QLineEdit *>(b))
            return e->text();
        if (auto *p = qobject_cast<QPlainTextEdit *>(b))
            return p->toPlainText();
        if (auto *c = qobject_cast<QComboBox *>(b))
            return c->currentText();
        return QString();
    }
    // Keys as a keyboard or an input method delivers them: a character that
    // is no key of its own (Chinese, an emoji) comes as the text of a key event.
    static void typeText(QWidget *editor, const QString &text)
    {
        if (text.size() > 100) {
            // A long text comes as one input-method commit would: all at once.
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, text, Qt::NoModifier);
            return;
        }
        for (int i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c.unicode() >= 32 && c.unicode() < 127) {
                QTest::keyClick(editor, char(c.unicode()));
                continue;
            }
            QString unit(c);
            if (c.isHighSurrogate() && i + 1 < text.size())
                unit += text[++i];
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, unit, Qt::NoModifier);
        }
    }
    // The box emptied and given the value the way a user gives it.
    static void enter(QWidget *b, const QString &value, bool paste)
    {
        QWidget *editor = b;
        if (auto *c = qobject_cast<QComboBox *>(b))
            editor = c->lineEdit();
        editor->setFocus();
        if (auto *d = qobject_cast<DateBox *>(editor)) {
            d->selectAll();
            QTest::keyClick(d, Qt::Key_Delete);
        }
        if (auto *e = qobject_cast<QLineEdit *>(editor)) {
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(editor)) {
            p->selectAll();
            QTest::keyClick(p, Qt::Key_Delete);
        }
        if (paste) {
            QGuiApplication::clipboard()->setText(value);
            QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(editor, value);
        }
    }

    // What one value did to one box.
    struct Tried {
        QString shown; // what the box held when the window saved
        QStringList messages;
        QStringList changed;
        QVariant stored;
        bool stoppedAtKey = false;
    };
    Tried tryValue(const WindowCase &wc, const Box &b, const Hostile &h, bool paste)
    {
        Tried t;
        const auto before = zv::test::tableDigest(db());
        {
            ModalScript script;
            FileDialogs::Script files;
            Msg::Recorder rec;
            // Confirmation questions are answered Yes: the save goes as far as it can.
            for (int i = 0; i < 6; ++i)
                rec.answer(Msg::Button::Yes);
            std::unique_ptr<QWidget> w = wc.open();
            QWidget *target = box<QWidget>(*w, b.name);
            if (!target)
                return t;
            enter(target, h.text, paste);
            // Leaving the box: its default and its check.
            if (auto *e = qobject_cast<QLineEdit *>(target))
                CheckInput(e);
            if (auto *d = qobject_cast<DateBox *>(target))
                d->acceptTyped();
            t.shown = textOf(target);
            t.stoppedAtKey = t.shown != h.text;
            if (auto *save = box<QPushButton>(*w, wc.save))
                QTest::mouseClick(save, Qt::LeftButton);
            t.messages = rec.texts();
        }
        t.changed = zv::test::changedTables(before, zv::test::tableDigest(db()));
        if (!t.changed.isEmpty())
            t.stored = value(QString::fromLatin1(b.stored));
        m_snapshot->restore(t.changed);
        return t;
    }

    // Why a stored value is not what the box showed; empty when it is.
    static QString storedWrongly(const Box &b, const Tried &t)
    {
        switch (b.kind) {
        case Kind::Text: {
            // What the box showed, trimmed or not, cut to a short or a long text column.
            const QString stored = t.stored.toString();
            bool same = false;
            for (const QString &shown : {t.shown, t.shown.trimmed()})
                for (int limit : {ShortTextLength, LongTextLength})
                    same = same || stored == shown.left(limit) || stored == shown.left(limit).trimmed();
            if (!same)
                return QStringLiteral("stored '%1' for '%2'").arg(stored.left(60), t.shown.left(60));
            if (stored.size() > LongTextLength)
                return QStringLiteral("stored %1 characters").arg(stored.size());
            return {};
        }
        case Kind::Money:
        case Kind::SignedMoney: {
            const auto typed = Currency::parse(t.shown);
            if (!typed)
                return QStringLiteral("stored the non-amount '%1'").arg(t.shown.left(60));
            if (Currency::fromDb(t.stored) != *typed)
                return QStringLiteral("stored %1 for '%2'").arg(t.stored.toString(), t.shown.left(60));
            if (b.kind == Kind::Money && typed->raw() < 0)
                return QStringLiteral("stored a negative amount");
            return {};
        }
        case Kind::Date: {
            const QDate typed = DateBox::parseTyped(t.shown);
            const QString expected = typed.isValid() ? typed.toString(QStringLiteral("yyyy-MM-dd")) : QString();
            if (!typed.isValid() && !t.shown.trimmed().isEmpty())
                return QStringLiteral("saved while the box showed the non-date '%1'").arg(t.shown.left(60));
            if (t.stored.toString() != expected)
                return QStringLiteral("stored %1 for '%2'").arg(t.stored.toString(), t.shown.left(60));
            return {};
        }
        case Kind::Whole: {
            bool ok = false;
            const qint64 typed = t.shown.toLongLong(&ok);
            if (!ok || t.stored.toLongLong() != typed || typed < 0 || typed > 2147483647)
                return QStringLiteral("stored %1 for '%2'").arg(t.stored.toString(), t.shown.left(60));
            return {};
        }
        }
        return {};
    }

    std::unique_ptr<zv::test::Snapshot> m_snapshot;
};

using std::make_unique;

const std::vector<HostileInput::WindowCase> &HostileInput::windows()
{
    static const std::vector<WindowCase> table = {
        {"recharge",
         [] {
             auto w = make_unique<points::Tfrmhychongzhi>();
             activate(*w);
             auto *card = box<QLineEdit>(*w, "Edthykh");
             card->setText(QStringLiteral("A001"));
             card->setFocus();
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
             Q_EMIT item->activated(item->currentIndex());
             set(*w, "Edtje", QStringLiteral("800"));
             return w;
         },
         "Btnok",
         {{"Edtje", Kind::Money, "select zcje from szjl order by id desc limit 1"},
          {"Edtbz", Kind::Text, "select bz from szjl order by id desc limit 1"}}},
        {"cost price",
         [] {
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
             auto w = make_unique<members::Tfrmhygl_add>(members::MemberEditMode::Add);
             activate(*w);
             box<QComboBox>(*w, "Edthyklx")->setCurrentText(QStringLiteral("储值卡"));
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
             auto *list = new members::Tfrmhyjb_set;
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
             auto w = make_unique<Tfrmsetquanxian_add>();
             activate(*w);
             set(*w, "PassEdt", QStringLiteral("1"));
             return w;
         },
         "AddBtn",
         {{"UserEdt", Kind::Text, "select czy from operator order by rowid desc limit 1"}}},
        {"custom field label",
         [] {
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
    static int windowCount() { return int(windows().size()); }
};

TEST_P(HostileInputOfAWindow, EveryBoxRefusesOrStoresExactlyWhatItShowed)
{
    int tried = 0, refused = 0, stopped = 0, stored = 0;
    QStringList wrong;
    {
        const WindowCase &wc = windows()[GetParam()];
        for (const Box &b : wc.boxes) {
            for (const Hostile &h : hostileValues()) {
                for (bool paste : {false, true}) {
                    if (h.pasteOnly && !paste)
                        continue;
                    const QString where = QStringLiteral("%1 %2 %3 %4")
                                              .arg(QString::fromLatin1(wc.window), QString::fromLatin1(b.name),
                                                   paste ? QStringLiteral("pasted") : QStringLiteral("typed"),
                                                   QString::fromLatin1(h.name));
                    const Tried t = tryValue(wc, b, h, paste);
                    ++tried;
                    stopped += t.stoppedAtKey ? 1 : 0;
                    // A database error is no refusal.
                    for (const QString &m : t.messages)
                        if (m.contains(QLatin1String("SQL"), Qt::CaseInsensitive) ||
                            m.contains(QLatin1String("sqlite"), Qt::CaseInsensitive))
                            wrong << where + QStringLiteral(": error ") + m.left(120);
                    if (t.changed.isEmpty()) {
                        ++refused;
                        if (qEnvironmentVariableIsSet("ZV_SHOW_REFUSALS"))
                            std::cout << where.toStdString() << ": " << t.messages.join(QLatin1Char('|')).toStdString()
                                      << std::endl;
                        if (t.messages.isEmpty())
                            wrong << where + QStringLiteral(": nothing saved and nothing said");
                        continue;
                    }
                    ++stored;
                    const QString why = storedWrongly(b, t);
                    if (!why.isEmpty())
                        wrong << where + QStringLiteral(": ") + why;
                }
            }
        }
    }
    std::cout << windows()[GetParam()].window << ": hostile inputs tried " << tried << ", refused " << refused
              << ", stopped at the key " << stopped << ", stored " << stored << ", stored wrongly " << wrong.size()
              << std::endl;
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Windows, HostileInputOfAWindow, ::testing::Range(0, HostileInputOfAWindow::windowCount()),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param); });
