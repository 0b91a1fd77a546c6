#include "app/datacompress.h"

#include "app/autobackup.h"
#include "app/maintenance.h"
#include "util/msgbox.h"
#include "util/share.h"

#include <QApplication>

namespace zv
{

void CompactDataFiles()
{
    if (Msg::question(QStringLiteral("确实要压缩和修复数据库文件吗？")) != Msg::Button::Yes)
        return;
    AutomaticBackupPause pause;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CompactDatabases(*DM);
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        Msg::showException(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    Msg::information(QStringLiteral("数据库压缩和修复成功！"));
}

} // namespace zv
