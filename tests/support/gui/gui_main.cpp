#include "dbfixture.h"
#include "gui/app/appexit.h"
#include "gui/app/subsystems.h"
#include "gui/util/share.h"
#include "gui/util/shopconventions.h"
#include "programend.h"
#include "testparts.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace
{

// Asking the real application to end would leave every later event loop of the
// run returning at once; a test that expects the end installs its own hook.
class UnexpectedEndGuard : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo &) override
    {
        zv::setTerminateHook([] { ADD_FAILURE() << "the program was asked to end"; });
    }
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Without the system's GStreamer plugins: there is no camera to find, and
    // a plugin's watch for video devices, started as the camera's windows ask
    // for them, keeps a thread to the end that the sanitizer build's leak
    // check has been seen to fail on.
    if (!qEnvironmentVariableIsSet("GST_PLUGIN_SYSTEM_PATH_1_0"))
        qputenv("GST_PLUGIN_SYSTEM_PATH_1_0", QByteArray(""));
    int result = 0;
    {
        QApplication app(argc, argv);
        // Windows are tested in the font, texts and keys the program shows them with.
        zv::useShopConventions();
        // The commands and views of every subsystem, as the program registers them at start-up.
        zv::registerSubsystems();
        // Window tests reach the data module and the operator as the program's windows do.
        zv::test::DbTest::hooks().dataModule = [](zv::TDM *dm) { zv::DM = dm; };
        zv::test::DbTest::hooks().loggedIn = [](const QString &name) { zv::share::CurrentOperator = name; };
        ::testing::InitGoogleTest(&argc, argv);
        ::testing::UnitTest::GetInstance()->listeners().Append(new UnexpectedEndGuard);
        zv::test::keepTestPartFromChildren();
        result = RUN_ALL_TESTS();
    }
    return zv::test::endTestProgram(result);
}
