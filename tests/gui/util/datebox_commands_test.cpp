#include "gui/util/datebox.h"

#include "core/util/clock.h"
#include "gui/util/msgbox.h"
#include "messagestandin.h"
#include "widgettest.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace datebox_commands_test
{

using namespace zv;
using zv::test::MessagesTakeTheFocus;

namespace
{

const QDate Before(2025, 6, 30);
const QString Typed = QStringLiteral("2025-13-30");

// A window whose commands act on its date box: a save button, a tool button
// and tabs (neither takes the focus from the box), and a close button.
struct DatedWindow {
    DatedWindow()
    {
        window = std::make_unique<QDialog>();
        auto *layout = new QVBoxLayout(window.get());
        tabs = new QTabBar(window.get());
        tabs->addTab(QStringLiteral("商品消费信息"));
        tabs->addTab(QStringLiteral("会员充值信息"));
        box = NewDatePicker(window.get(), QStringLiteral("DatePicker1"));
        box->setDate(Before);
        other = new QLineEdit(window.get());
        print = new QToolButton(window.get());
        print->setObjectName(QStringLiteral("TBtnPrint"));
        print->setText(QStringLiteral("打印(&P)"));
        save = new QPushButton(QStringLiteral("保存(&S)"), window.get());
        save->setObjectName(QStringLiteral("BtnSave"));
        close = new QPushButton(QStringLiteral("关闭(&X)"), window.get());
        close->setObjectName(QStringLiteral("Btnclose"));
        for (QPushButton *b : {save, close})
            b->setAutoDefault(false);
        for (QWidget *w : {static_cast<QWidget *>(tabs), static_cast<QWidget *>(box), static_cast<QWidget *>(other),
                           static_cast<QWidget *>(print), static_cast<QWidget *>(save), static_cast<QWidget *>(close)})
            layout->addWidget(w);
        QObject::connect(save, &QPushButton::clicked, [this] { ran << QStringLiteral("save ") + box->text(); });
        QObject::connect(print, &QToolButton::clicked, [this] { ran << QStringLiteral("print ") + box->text(); });
        QObject::connect(tabs, &QTabBar::currentChanged, [this] { ran << QStringLiteral("tab ") + box->text(); });
        QObject::connect(close, &QPushButton::clicked, window.get(), &QDialog::reject);
    }
    bool show()
    {
        window->show();
        window->activateWindow();
        return QTest::qWaitForWindowActive(window.get(), 30000);
    }
    // The cashier clicks into the month and types 13 over it.
    void typeWrongMonth()
    {
        zv::test::clickIntoText(box, 5);
        QTest::keyClicks(box, QStringLiteral("13"));
        ASSERT_EQ(shown(), Typed);
    }
    QString shown() const { return box->findChild<QLineEdit *>()->text(); }

    std::unique_ptr<QDialog> window;
    QTabBar *tabs = nullptr;
    DateBox *box = nullptr;
    QLineEdit *other = nullptr;
    QToolButton *print = nullptr;
    QPushButton *save = nullptr;
    QPushButton *close = nullptr;
    QStringList ran;
};

struct Command {
    const char *name;
    std::function<void(DatedWindow &)> run;
    bool runsSomething = true;
};

// Where a character of a line's text starts: the cursor goes before it left of its middle.
int charStart(QLineEdit *line, int at)
{
    const int y = line->height() / 2;
    int x = 0;
    while (x < line->width() && line->cursorPositionAt(QPoint(x, y)) <= at)
        ++x;
    return x - line->fontMetrics().horizontalAdvance(line->text().at(at)) / 2;
}

} // namespace

// Whatever runs the command, a date typed wrong stops it: the box says so
// once, shows the text typed while it says so, and has the focus again with
// the text for correction. Nothing ran, on the date before or any other.
TEST(DateBoxCommands, ACommandWaitsForADateTypedWrong)
{
    const Command commands[] = {
        {"a click on a button", [](DatedWindow &w) { QTest::mouseClick(w.save, Qt::LeftButton); }},
        {"the button's Alt+letter", [](DatedWindow &w) { QTest::keyClick(w.box, Qt::Key_S, Qt::AltModifier); }},
        {"a tool button, which takes no focus", [](DatedWindow &w) { QTest::mouseClick(w.print, Qt::LeftButton); }},
        {"its Alt+letter", [](DatedWindow &w) { QTest::keyClick(w.box, Qt::Key_P, Qt::AltModifier); }},
        {"a tab, which takes no focus",
         [](DatedWindow &w) { QTest::mouseClick(w.tabs, Qt::LeftButton, {}, w.tabs->tabRect(1).center()); }},
        {"Enter in the box", [](DatedWindow &w) { QTest::keyClick(w.box, Qt::Key_Return); }, false},
    };
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        DatedWindow w;
        ASSERT_TRUE(w.show());
        w.typeWrongMonth();
        Msg::Recorder rec;
        QStringList shownMeanwhile;
        MessagesTakeTheFocus desktop(rec, [&](const Msg::Shown &) { shownMeanwhile << w.shown(); });
        c.run(w);
        EXPECT_EQ(rec.texts(), QStringList{NotADate});
        // A button's Alt+letter would have pressed it for a moment before clicking it.
        EXPECT_FALSE(w.save->isDown() || w.print->isDown());
        EXPECT_EQ(shownMeanwhile, QStringList{Typed});
        EXPECT_TRUE(w.ran.isEmpty()) << w.ran.join(u'|').toStdString();
        EXPECT_EQ(w.tabs->currentIndex(), 0);
        ASSERT_TRUE(desktop.giveBack(w.window.get()));
        EXPECT_TRUE(w.box->hasFocus());
        EXPECT_EQ(w.shown(), Typed);
        EXPECT_EQ(w.box->date(), Before);

        // Mended, the same command runs on the date typed.
        rec.clear();
        QTest::keyClick(w.box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w.box, QStringLiteral("2025-12-30"));
        c.run(w);
        if (c.runsSomething) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !w.ran.isEmpty(); }, 30000));
        }
        EXPECT_TRUE(rec.texts().isEmpty());
        EXPECT_EQ(w.box->date(), QDate(2025, 12, 30));
        for (const QString &r : w.ran)
            EXPECT_TRUE(r.endsWith(QStringLiteral("2025-12-30"))) << r.toStdString();
    }
}

// Closing is no command on the box: the window closes at once whatever the
// box holds, without a word.
TEST(DateBoxCommands, TheWindowClosesWhateverItsDateBoxHolds)
{
    const Command closings[] = {
        {"a click on 关闭", [](DatedWindow &w) { QTest::mouseClick(w.close, Qt::LeftButton); }},
        {"its Alt+letter", [](DatedWindow &w) { QTest::keyClick(w.box, Qt::Key_X, Qt::AltModifier); }},
        {"Esc", [](DatedWindow &w) { QTest::keyClick(w.box, Qt::Key_Escape); }},
        {"the close box", [](DatedWindow &w) { w.window->close(); }},
    };
    for (const Command &c : closings) {
        SCOPED_TRACE(c.name);
        DatedWindow w;
        ASSERT_TRUE(w.show());
        w.typeWrongMonth();
        Msg::Recorder rec;
        MessagesTakeTheFocus desktop(rec);
        c.run(w);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.window->isVisible(); }, 30000));
        EXPECT_TRUE(rec.texts().isEmpty()) << rec.texts().join(u'|').toStdString();
        EXPECT_TRUE(w.ran.isEmpty());
    }
}

// A close button that asks first, answered No: the window stays, the date
// typed stays in the box as typed, and the next command refuses it, however
// it is given.
TEST(DateBoxCommands, AWindowLeftOpenAfterAllRefusesTheDateOnItsNextCommand)
{
    const QString question = QStringLiteral("确实要关闭吗？");
    const Command commands[] = {
        {"a click on a button", [](DatedWindow &w) { QTest::mouseClick(w.save, Qt::LeftButton); }},
        {"a tool button", [](DatedWindow &w) { QTest::mouseClick(w.print, Qt::LeftButton); }},
        {"a button's Alt+letter", [](DatedWindow &w) { QTest::keyClick(w.close, Qt::Key_S, Qt::AltModifier); }},
        {"Space on a button",
         [](DatedWindow &w) {
             w.save->setFocus();
             QTest::keyClick(w.save, Qt::Key_Space);
         }},
        {"Enter on a button",
         [](DatedWindow &w) {
             w.save->setFocus();
             QTest::keyClick(w.save, Qt::Key_Return);
         }},
    };
    DatedWindow w;
    QObject::disconnect(w.close, nullptr, w.window.get(), nullptr);
    QObject::connect(w.close, &QPushButton::clicked, [&] {
        if (Msg::question(question) == Msg::Button::Yes)
            w.window->reject();
    });
    ASSERT_TRUE(w.show());
    w.typeWrongMonth();
    for (const Command &c : commands) {
        SCOPED_TRACE(c.name);
        Msg::Recorder rec;
        MessagesTakeTheFocus desktop(rec);
        rec.answer(Msg::Button::No);
        QTest::mouseClick(w.close, Qt::LeftButton);
        EXPECT_EQ(rec.texts(), QStringList{question});
        ASSERT_TRUE(desktop.giveBack(w.window.get()));
        EXPECT_TRUE(w.window->isVisible());
        EXPECT_EQ(w.shown(), Typed);

        rec.clear();
        c.run(w);
        EXPECT_EQ(rec.texts(), QStringList{NotADate});
        EXPECT_FALSE(w.save->isDown());
        EXPECT_TRUE(w.ran.isEmpty()) << w.ran.join(u'|').toStdString();
        ASSERT_TRUE(desktop.giveBack(w.window.get()));
        EXPECT_TRUE(w.box->hasFocus());
        EXPECT_EQ(w.shown(), Typed);
    }
}

// The box is as wide as its widest value with room on both sides: the first
// digit clear of the frame, the last clear of the arrow, also where a tight
// layout gives the box no more than it asks for.
TEST(DateBoxCommands, ABoxLeavesRoomAroundItsValue)
{
    QDialog window;
    auto *row = new QHBoxLayout(&window);
    auto *date = NewDatePicker(&window, QStringLiteral("DTP1"));
    date->setDate(QDate(2026, 12, 8));
    auto *time = NewTimePicker(&window, QStringLiteral("TimePicker1"));
    time->setTime(QTime(20, 58, 58));
    row->addWidget(date);
    row->addWidget(time);
    window.resize(1, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (QAbstractSpinBox *box : {static_cast<QAbstractSpinBox *>(date), static_cast<QAbstractSpinBox *>(time)}) {
        SCOPED_TRACE(box->objectName().toStdString());
        auto *line = box->findChild<QLineEdit *>();
        const int room = line->fontMetrics().horizontalAdvance(QLatin1Char('0')) / 2;
        const int last = int(line->text().size()) - 1;
        const int end = charStart(line, last) + line->fontMetrics().horizontalAdvance(line->text().at(last));
        // The edit field lies inside the frame and left of the arrows.
        EXPECT_GE(line->geometry().left() + charStart(line, 0), room);
        EXPECT_GE(line->width() - end, room);
    }
}

} // namespace datebox_commands_test
