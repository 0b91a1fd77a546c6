// Every window of the program opens on a 1024x768 screen (less a 40 px task
// bar) with its frame and title bar whole, belongs to the window that opened
// it, and shows a close box only when its size is fixed: the windows every
// command opens, and the windows their buttons open in turn.
//
// The screen of the test program is Qt's offscreen one of 800 px, so a copy of
// the program runs the check on a screen of the shop's size.
#include "../../core/goods/storeddocs.h"
#include "dbfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

namespace everywindow_test
{

using namespace zv;
using namespace zv::test::stored;

namespace
{

constexpr const char *ChildVariable = "ZV_EVERY_WINDOW_SCREEN";
// The shop's smallest screen, less its task bar.
constexpr QSize ShopScreen(1024, 768 - 40);
// The title bar a window manager adds, which Qt's offscreen frames lack.
constexpr int TitleBar = 30;

// What keeps a window shown from being whole on the screen, or from having the
// boxes and the owner it should have.
QStringList problemsOf(const QDialog &d, const QWidget *opener)
{
    QStringList out;
    const QString name = d.objectName().isEmpty() ? QString::fromLatin1(d.metaObject()->className()) : d.objectName();
    const QRect screen = d.screen()->availableGeometry();
    const QRect frame = d.frameGeometry();
    const int title = std::max(0, TitleBar - (d.geometry().top() - frame.top()));
    if (!screen.contains(frame) || frame.height() + title > screen.height())
        out << QStringLiteral("%1 opens at %2,%3 %4x%5 (frame, without its title bar) beyond the screen")
                   .arg(name)
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height());
    const QLayout *layout = d.layout();
    const bool fixed =
        d.minimumSize() == d.maximumSize() || (layout && layout->sizeConstraint() == QLayout::SetFixedSize);
    if (fixed && d.windowFlags() & Qt::WindowMinMaxButtonsHint)
        out << QStringLiteral("%1 has a fixed size and a minimise or maximise box").arg(name);
    const QWindow *owner = d.windowHandle() ? d.windowHandle()->transientParent() : nullptr;
    const QWindow *expected = opener && opener->window() ? opener->window()->windowHandle() : nullptr;
    if (!owner || owner != expected)
        out << QStringLiteral("%1 does not belong to the window that opened it").arg(name);
    return out;
}

// Buttons of a window that open no further window, or leave it: they are not pressed.
bool pressed(const QAbstractButton &b)
{
    static const QStringList leave = {
        QStringLiteral("关闭"), QStringLiteral("退出"), QStringLiteral("取消"),
        QStringLiteral("返回"), QStringLiteral("删除"), QStringLiteral("清空"),
        QStringLiteral("清除"), QStringLiteral("恢复"), QStringLiteral("关  闭"),
    };
    if (!b.isVisible() || !b.isEnabled())
        return false;
    if (auto *tool = qobject_cast<const QToolButton *>(&b); tool && tool->menu())
        return false;
    if (auto *push = qobject_cast<const QPushButton *>(&b); push && push->menu())
        return false;
    return std::none_of(leave.begin(), leave.end(), [&](const QString &word) { return b.text().contains(word); });
}

class EveryWindow : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_openers = commandOpeners();
        // A document of each kind on account, so that the supplier lists have
        // a current document to pay and to show the lines of.
        addSupplier(db(), QStringLiteral("甲"));
        addGoods(db(), QStringLiteral("001"), QStringLiteral("可乐"), 30, money("3"));
        for (const char *number : {"RK202403010001", "TH202403010001"}) {
            DocumentSpec d;
            d.number = QString::fromLatin1(number);
            d.ghs = QStringLiteral("甲");
            d.lines = {{QStringLiteral("001"), 1, money("5"), money("5")}};
            bookDocument(db(), d);
        }
    }
    void TearDown() override
    {
        commandOpeners() = m_openers;
        DbTest::TearDown();
    }
    QHash<QString, Opener> m_openers;
};

} // namespace

// Runs the check below in a copy of this program on a screen of the shop's size.
TEST(EveryWindowOnTheShopScreen, OpensWithinTheScreenAndAboveItsOpener)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral(R"({"windowFrameMargins": true, "screens": [{"name": "shop", "x": 0, "y": 0, )"
                                R"("width": %1, "height": %2, "logicalDpi": 96}]})")
                     .arg(ShopScreen.width())
                     .arg(ShopScreen.height())
                     .toUtf8());
    config.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config.fileName());
    env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=EveryWindow.CommandsAndTheirButtonsOpenWholeWindows")});
    ASSERT_TRUE(child.waitForStarted(10000));
    ASSERT_TRUE(child.waitForFinished(15 * 60 * 1000));
    const QByteArray out = child.readAll();
    // Passed, and not skipped or left out by the filter.
    EXPECT_TRUE(child.exitCode() == 0 && out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

TEST_F(EveryWindow, CommandsAndTheirButtonsOpenWholeWindows)
{
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP() << "started by EveryWindowOnTheShopScreen only";
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), ShopScreen);
    QMainWindow main;
    main.setWindowState(Qt::WindowMaximized);
    main.show();

    // A menu a button pops up, or a window shown past runModal, would wait for
    // a user: it is closed, and the latter named.
    QStringList unscripted;
    QList<const QDialog *> scripted;
    QTimer watchdog;
    watchdog.setInterval(50);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (modal && !scripted.contains(modal)) {
            unscripted << (modal->objectName().isEmpty() ? QString::fromLatin1(modal->metaObject()->className())
                                                         : modal->objectName());
            modal->reject();
        }
    });
    watchdog.start();

    QStringList targets = commandOpeners().keys();
    std::sort(targets.begin(), targets.end());
    QStringList problems;
    int windows = 0;
    for (const QString &target : targets) {
        Msg::Recorder rec; // what a window says on a shop with little in it
        FileDialogs::Script files;
        ModalScript script;
        // The windows open, the main window first: a window belongs to the last.
        QList<QWidget *> open{&main};
        // A window and those it opens on its own at once (a reminder, a picker),
        // then the windows its buttons open.
        std::function<void(QDialog &)> look = [&](QDialog &d) {
            ++windows;
            scripted << &d;
            for (const QString &p : problemsOf(d, open.last()))
                problems << target + QStringLiteral(": ") + p;
            if (open.size() == 1) {
                open << &d;
                for (QAbstractButton *b : d.findChildren<QAbstractButton *>()) {
                    if (b->window() != &d || !pressed(*b) || !d.isVisible())
                        continue;
                    script.next(look);
                    b->click();
                    QCoreApplication::processEvents();
                }
                open.removeLast();
            }
            scripted.removeOne(&d);
            d.reject();
        };
        for (int i = 0; i < 3; ++i)
            script.next(look);
        openTarget(target);
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(unscripted.isEmpty()) << unscripted.join(QLatin1Char('\n')).toStdString();
    // The registry opens dozens of windows, and their buttons more; a broken registry would pass with none.
    EXPECT_GT(windows, 100);
}

} // namespace everywindow_test
