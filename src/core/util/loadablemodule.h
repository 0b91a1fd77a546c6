#pragma once
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace zv
{

// Parts the login never needs (the camera's live preview, with the media
// libraries behind it) are shared libraries of their own beside the program,
// loaded the first time a window asks for them. The program then starts
// without mapping them.
class LoadableModule
{
public:
    using Entry = QFunctionPointer;

    // The entry point `symbol` of the module `fileName` (e.g. "zv_camera.so"),
    // loaded on first use and kept loaded; null when the module cannot be
    // found or loaded, with a Chinese sentence saying why in *problem.
    static Entry resolve(const QString &fileName, const char *symbol, QString *problem);

    // Folders searched in turn: the program's own folder, then the folder
    // the build writes modules to. Tests replace them.
    static QStringList searchFolders();
    static void setSearchFolders(const QStringList &folders);
    static void resetSearchFolders();
};

} // namespace zv
