#include "gui/app/autobackup.h"

#include "core/app/backup.h"
#include "core/util/logging.h"
#include "gui/util/msgbox.h"
#include "gui/util/progressrun.h"
#include "gui/util/share.h"

#include <QApplication>

namespace zv
{
namespace
{
int pauses = 0;
} // namespace

AutomaticBackupPause::AutomaticBackupPause()
{
    ++pauses;
}
AutomaticBackupPause::~AutomaticBackupPause()
{
    --pauses;
}

void AutomaticBackup()
{
    if (pauses > 0 || !DM || !DM->isConnected())
        return;
    AutomaticBackupPause running;
    bool failed = false;
    try {
        // Postponed while a transaction is open, written otherwise, both
        // without a word. A copy of the whole file takes seconds: it runs
        // beside the window, which shows a bar meanwhile.
        if (TransactionOpen(DM->ADOC1()))
            return;
        const QString mainFile = DM->mainPath();
        const QString dataFolder = DM->folder();
        RunBeside(QApplication::activeWindow(),
                  [&](const auto &progress) { RunAutomaticBackupOf(mainFile, dataFolder, progress); });
    } catch (const std::exception &e) {
        qCWarning(lcApp).noquote() << "automatic backup failed:" << Msg::exceptionText(e);
        failed = true;
    }
    if (failed)
        Msg::error(QStringLiteral("数据自动备份失败！"));
}

} // namespace zv
