#include "programend.h"
#include "testparts.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

// The core tests run without Widgets: the core library draws printed pages
// and photos with Qt Gui only, which needs a (headless) Gui application.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int result = 0;
    {
        QGuiApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        zv::test::keepTestPartFromChildren();
        result = RUN_ALL_TESTS();
    }
    return zv::test::endTestProgram(result);
}
