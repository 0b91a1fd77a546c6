#pragma once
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

} // namespace zv::test
