#include "app/autobackup.h"

#include "app/backup.h"
#include "util/msgbox.h"
#include "util/share.h"

#include <QApplication>
#include <QCursor>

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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Written or postponed (a transaction is open), both without a word.
        RunAutomaticBackup(DM->ADOC1(), DM->folder());
    } catch (const std::exception &) {
        failed = true;
    }
    QApplication::restoreOverrideCursor();
    if (failed)
        Msg::error(QStringLiteral("数据自动备份失败！"));
}

} // namespace zv
