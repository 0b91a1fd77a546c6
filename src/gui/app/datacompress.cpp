/*
 * Asks for confirmation, compacts the files of the global DM while automatic backups are paused,
 * and reports success or the error.
 */
#include "gui/app/datacompress.h"

#include "core/app/maintenance.h"
#include "gui/app/autobackup.h"
#include "gui/util/busycursor.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

namespace zv
{

void CompactDataFiles()
{
    if (Msg::question(QStringLiteral("确实要压缩和修复数据库文件吗？")) != Msg::Button::Yes)
        return;
    AutomaticBackupPause pause;
    try {
        // Destroyed on leaving the try block, before either message appears.
        const BusyCursor busy;
        CompactDatabases(*DM);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("数据库压缩和修复成功！"));
}

} // namespace zv
