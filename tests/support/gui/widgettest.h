#pragma once
#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace zv::test
{

// The control of a window by its object name; a missing control fails the test.
template <typename T> T *child(QWidget &w, const char *name)
{
    T *found = w.findChild<T *>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Clicks a button of a window with the mouse.
inline void click(QWidget &w, const char *name)
{
    if (auto *b = child<QPushButton>(w, name))
        QTest::mouseClick(b, Qt::LeftButton);
}

// A button's Alt+letter presses it for a moment before it clicks. Waits until
// the button is up again: a click the key gave it has then run.
inline bool buttonReleased(const QAbstractButton *button)
{
    return QTest::qWaitFor([button] { return !button->isDown(); }, 30000);
}

// A click into a date or time box's text that puts the cursor at position at:
// in the middle of the stretch of the text where a click lands there. The box
// then has the focus and the cursor stands there.
inline void clickIntoText(QAbstractSpinBox *box, int at)
{
    auto *line = box->findChild<QLineEdit *>();
    ASSERT_TRUE(line);
    const int y = line->height() / 2;
    int first = -1;
    int last = -1;
    for (int x = 0; x < line->width(); ++x) {
        if (line->cursorPositionAt(QPoint(x, y)) == at) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    ASSERT_GE(first, 0) << at;
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint((first + last) / 2, y));
    ASSERT_TRUE(box->hasFocus());
    ASSERT_EQ(line->cursorPosition(), at);
}

} // namespace zv::test
