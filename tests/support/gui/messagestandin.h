#pragma once
#include "gui/util/msgbox.h"

#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace zv::test
{

// On a desktop a message box is a window of its own: while it is up, the
// window it was shown over is not active and its focused control has lost the
// focus for the while; once the box is gone, the window system gives the
// focus back only later. Recorded messages behave so while this lives: each
// shows a stand-in window that takes the activation and goes on the next turn
// of the event loop. whileShown looks at the windows meanwhile.
class MessagesTakeTheFocus
{
public:
    explicit MessagesTakeTheFocus(Msg::Recorder &rec, std::function<void(const Msg::Shown &)> whileShown = {})
        : m_rec(rec)
    {
        m_rec.onShown([this, whileShown](const Msg::Shown &box) {
            auto standIn = std::make_unique<QWidget>(nullptr, Qt::Dialog);
            standIn->resize(240, 80);
            standIn->show();
            standIn->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(standIn.get(), 30000));
            if (whileShown)
                whileShown(box);
            QTimer::singleShot(0, standIn.get(), &QWidget::hide);
            m_standIns.push_back(std::move(standIn));
        });
    }
    ~MessagesTakeTheFocus() { m_rec.onShown({}); }
    MessagesTakeTheFocus(const MessagesTakeTheFocus &) = delete;
    MessagesTakeTheFocus &operator=(const MessagesTakeTheFocus &) = delete;

    // The window system's turn: window is active again, with its focus where the window left it.
    bool giveBack(QWidget *window)
    {
        const bool gone = QTest::qWaitFor(
            [this] {
                for (const auto &w : m_standIns)
                    if (w->isVisible())
                        return false;
                return true;
            },
            30000);
        window->activateWindow();
        return gone && QTest::qWaitForWindowActive(window, 30000);
    }

private:
    Msg::Recorder &m_rec;
    std::vector<std::unique_ptr<QWidget>> m_standIns;
};

} // namespace zv::test
