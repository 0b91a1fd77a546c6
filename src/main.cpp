#include "app/main.h"
#include "app/backup.h"
#include "app/singleinstance.h"
#include "app/subsystems.h"
#include "util/logfile.h"
#include "util/msgbox.h"
#include "util/share.h"
#include "util/shopconventions.h"
#include "util/texts.h"

#include <QApplication>
#include <memory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);

    zv::SingleInstance instance(zv::SingleInstance::defaultTitle(QCoreApplication::applicationFilePath()));
    if (!instance.CheckSingleInstance())
        return 0;

    QApplication::setApplicationName(zv::texts::AppTitle);
    zv::useShopConventions();

    const QString dataFolder = zv::TDM::dataFolder();
    // From here on every message also lands in a file beside the database, so
    // failures that were caught without being shown can be looked up later.
    zv::LogFile::install(dataFolder);

    std::unique_ptr<zv::TDM> dm;
    try {
        dm = std::make_unique<zv::TDM>(dataFolder);
    } catch (const std::exception &e) {
        // Nothing can run without the database: say why and end.
        zv::Msg::showException(e);
        return 1;
    }
    zv::DM = dm.get();
    try {
        // A backup or restore cut short by a kill or a power cut left its
        // unfinished copy behind.
        zv::RemoveUnfinishedCopies(*dm);
    } catch (const std::exception &) {
        // Leftovers are removed again before the next backup.
    }
    zv::registerSubsystems();

    int rc = 0;
    {
        zv::TfrmMain frmMain(nullptr, zv::TfrmMain::Build::LoginFirst);
        QObject::connect(&instance, &zv::SingleInstance::activationRequested, &frmMain,
                         &zv::TfrmMain::activateFromOtherCopy);
        frmMain.showMaximized();
        rc = QApplication::exec();
    }
    zv::DM = nullptr;
    return rc;
}
