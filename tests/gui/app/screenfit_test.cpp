// Every window fits a 1024x768 screen, the smallest a shop's PC has, with
// every button on it reachable.
#include "screenfit.h"

#include "dbfixture.h"
#include "gui/app/main.h"
#include "gui/members/hygl_add.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <algorithm>

namespace screenfit_test
{

using namespace zv;
using namespace zv::members;
using zv::test::fitProblems;
using zv::test::Room;

namespace
{

class ScreenFit : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_openers = commandOpeners();
    }
    void TearDown() override
    {
        commandOpeners() = m_openers;
        DbTest::TearDown();
    }
    QHash<QString, Opener> m_openers;
};

} // namespace

TEST_F(ScreenFit, EveryWindowACommandOpensFits)
{
    QStringList targets = commandOpeners().keys();
    std::sort(targets.begin(), targets.end());
    int opened = 0;
    for (const QString &target : targets) {
        Msg::Recorder rec; // what a window says when it opens on an empty shop
        ModalScript script;
        QStringList problems;
        // The window itself, and what it opens on its own at once (a reminder, a picker).
        for (int i = 0; i < 3; ++i)
            script.next([&](QDialog &d) {
                problems << fitProblems(d);
                d.reject();
            });
        openTarget(target);
        opened += static_cast<int>(script.shownDialogs().size());
        EXPECT_TRUE(problems.isEmpty()) << target.toStdString() << ": "
                                        << problems.join(QStringLiteral("; ")).toStdString();
    }
    // The registry opens dozens of windows; a broken registry would pass with none.
    EXPECT_GT(opened, 40);
}

TEST_F(ScreenFit, TheMemberEditorFitsInBothModes)
{
    for (const MemberEditMode mode : {MemberEditMode::Add, MemberEditMode::Modify}) {
        Msg::Recorder rec;
        members::Tfrmhygl_add d(mode, QStringLiteral("0000"));
        d.show();
        QCoreApplication::processEvents();
        const QStringList problems = fitProblems(d);
        EXPECT_TRUE(problems.isEmpty()) << static_cast<int>(mode) << ": "
                                        << problems.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(rec.texts().isEmpty());
    }
}

// The main window at 1024 px: the status bar's last panel shows its text whole.
TEST_F(ScreenFit, TheMainWindowsStatusBarShowsItsLastPanelWhole)
{
    TfrmMain w;
    ModalScript script;
    script.next([](QDialog &d) { d.accept(); });
    w.setWindowState(Qt::WindowNoState);
    w.resize(1024, Room.height());
    w.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !script.shownDialogs().isEmpty(); }, 30000));
    QCoreApplication::processEvents();
    w.resize(1024, Room.height());
    QCoreApplication::processEvents();
    auto *last = w.findChild<QLabel *>(QStringLiteral("StatusBar1_Panel5"));
    ASSERT_NE(last, nullptr);
    EXPECT_GE(last->width(), last->fontMetrics().horizontalAdvance(last->text()));
    const QRect inWindow(last->mapTo(&w, QPoint()), last->size());
    EXPECT_LE(inWindow.right(), w.width());
}

// Restored from maximised, the main window keeps within the screen with the
// window manager's frame (openbox's: a pixel at each side, 20 above, 5 below),
// as far as its minimum size lets it: at 1024 px it once stood a pixel past
// both edges.
TEST_F(ScreenFit, TheMainWindowRestoredKeepsWithinTheScreen)
{
    TfrmMain w;
    const QRect available = w.screen()->availableGeometry();
    const QRect framed = w.geometry().marginsAdded(QMargins(1, 20, 1, 5));
    const QSize minimum = w.minimumSizeHint();
    if (minimum.width() + 2 <= available.width()) {
        EXPECT_GE(framed.left(), available.left());
        EXPECT_LE(framed.right(), available.right());
    } else {
        EXPECT_EQ(w.width(), minimum.width());
        EXPECT_GE(framed.left(), available.left());
    }
    if (minimum.height() + 25 <= available.height()) {
        EXPECT_GE(framed.top(), available.top());
        EXPECT_LE(framed.bottom(), available.bottom());
    } else {
        EXPECT_EQ(w.height(), minimum.height());
        EXPECT_GE(framed.top(), available.top());
    }
    // No larger than it was laid out for.
    EXPECT_LE(w.width(), 1024);
    EXPECT_LE(w.height(), 700);
}

} // namespace screenfit_test
