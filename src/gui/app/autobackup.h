#pragma once

namespace zv
{

// Runs when the main window's automatic-backup timer fires: silent, writes a
// backup when the settings ask for one (zdbf on and zdbf_hours above 0) and
// shows only a failure ("数据自动备份失败！").
void AutomaticBackup();

// While one lives, AutomaticBackup does nothing: the windows that copy,
// restore, compact or clear the data hold one, since they repaint between
// steps and the timer may fire meanwhile.
class AutomaticBackupPause
{
public:
    AutomaticBackupPause();
    ~AutomaticBackupPause();
    AutomaticBackupPause(const AutomaticBackupPause &) = delete;
    AutomaticBackupPause &operator=(const AutomaticBackupPause &) = delete;
};

} // namespace zv
