// Every window and box belongs to the window that opened it, so that the
// window manager keeps it above that window (and the chain reaches the main
// window); a window opens within the screen.
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace windowowners_test
{

using namespace zv;

namespace
{

// The window the window manager is told to keep the window above.
QWindow *ownerOf(const QWidget &w)
{
    return w.windowHandle() ? w.windowHandle()->transientParent() : nullptr;
}

class WindowOwners : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_main.setWindowTitle(QStringLiteral("main"));
        m_main.resize(600, 400);
        m_main.show();
        m_main.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
    }
    QMainWindow m_main;
};

// The real box shown while it runs: its parent window, then pressed.
QPointer<QWidget> boxParentWhile(const std::function<void()> &show)
{
    QPointer<QWidget> parent;
    bool seen = false;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                seen = true;
                parent = box->parentWidget();
                box->button(QMessageBox::Ok)->click();
            }
    });
    show();
    EXPECT_TRUE(seen);
    return parent;
}

} // namespace

// A query window opened from the main window exports: a file dialog comes and
// goes, then the box saying where the data went. The box belongs to the query
// window, the query window to the main window, whichever window the window
// system had active just then.
TEST_F(WindowOwners, ABoxBelongsToTheWindowWaitingForItAndThatWindowToTheMainWindow)
{
    ModalScript script;
    QDialog query;
    query.setObjectName(QStringLiteral("query"));
    QPointer<QWidget> boxOwner;
    QWindow *queryOwner = nullptr;
    QWindow *fileDialogOwner = nullptr;
    script.next([&](QDialog &d) {
        queryOwner = ownerOf(d);
        // A window the query opens without parent, as a file dialog.
        QDialog fileDialog;
        script.next([&](QDialog &f) {
            fileDialogOwner = ownerOf(f);
            f.accept();
        });
        runModal(fileDialog);
        boxOwner = boxParentWhile([] { Msg::information(QStringLiteral("数据已导出到：/tmp/x.xlsx")); });
        d.reject();
    });
    runModal(query);
    EXPECT_EQ(queryOwner, m_main.windowHandle());
    EXPECT_EQ(fileDialogOwner, query.windowHandle());
    EXPECT_EQ(boxOwner, &query);
    // Closed, the window no longer names an owner: the next opening may come from elsewhere.
    EXPECT_EQ(ownerOf(query), nullptr);
}

// Recorded boxes name the window they would belong to: the top window waiting,
// or the main window when no other window is open.
TEST_F(WindowOwners, RecordedBoxesNameTheirOwner)
{
    Msg::Recorder rec;
    QList<const QWidget *> owners;
    rec.onShown([&](const Msg::Shown &box) { owners << box.owner.data(); });
    ModalScript script;
    QDialog outer;
    QDialog inner(&outer);
    script.next([&](QDialog &) {
        script.next([&](QDialog &) { Msg::warning(QStringLiteral("inner")); });
        runModal(inner);
        Msg::warning(QStringLiteral("outer"));
    });
    runModal(outer);
    Msg::warning(QStringLiteral("main"));
    ASSERT_EQ(rec.texts(), (QStringList{QStringLiteral("inner"), QStringLiteral("outer"), QStringLiteral("main")}));
    EXPECT_EQ(owners, (QList<const QWidget *>{&inner, &outer, &m_main}));
}

// A window wider or taller than the screen opens within it, title bar and
// right edge on the screen; it never shrinks below its minimum size.
TEST_F(WindowOwners, AWindowLargerThanTheScreenOpensWithinIt)
{
    const QRect screen = m_main.screen()->availableGeometry();
    const struct {
        const char *name;
        QSize size;
        QSize minimum;
    } cases[] = {
        {"wide", QSize(screen.width() + 56, 420), QSize()},
        {"tall", QSize(400, screen.height() + 10), QSize()},
        {"both", screen.size() + QSize(200, 200), QSize(300, 200)},
        {"small", QSize(300, 200), QSize()},
    };
    for (const auto &c : cases) {
        ModalScript script;
        QDialog d;
        d.resize(c.size);
        if (c.minimum.isValid())
            d.setMinimumSize(c.minimum);
        QRect frame;
        QSize size;
        script.next([&](QDialog &shown) {
            frame = shown.frameGeometry();
            size = shown.size();
        });
        runModal(d);
        EXPECT_TRUE(screen.contains(frame)) << c.name;
        if (c.size.width() <= screen.width() - 40 && c.size.height() <= screen.height() - 40) {
            EXPECT_EQ(size, c.size) << c.name;
        }
    }
    // A minimum size beyond the screen is kept: the window cannot be smaller.
    ModalScript script;
    QDialog d;
    d.setMinimumSize(screen.width() + 10, 100);
    QSize size;
    script.next([&](QDialog &shown) { size = shown.size(); });
    runModal(d);
    EXPECT_EQ(size.width(), screen.width() + 10);
}

} // namespace windowowners_test
