/*
 * Finds a shared library by file name, loads it once per process and returns the address of one of
 * its symbols. The first folder that holds the file decides the path, and a table keyed by that
 * path keeps the loaded libraries. One mutex guards both the table and the replaced folder list.
 * Each failure returns null, logs a warning and fills the caller's message if one is wanted.
 */
#include "core/util/loadablemodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QLoggingCategory>
#include <QMutex>
#include <QMutexLocker>
#include <memory>
#include <optional>

Q_LOGGING_CATEGORY(lcModule, "zv.module", QtInfoMsg)

namespace zv
{
namespace
{
QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}
// Unset means the default folders; a set but empty list is a real replacement, with which no
// module is found.
std::optional<QStringList> &overriddenFolders()
{
    static std::optional<QStringList> folders;
    return folders;
}
// Loaded modules by their full path; never unloaded, as windows built from
// them may still exist when the program ends. The table itself is never
// destroyed either, so that the modules stay reachable to the very end.
QHash<QString, QLibrary *> &loaded()
{
    static auto *modules = new QHash<QString, QLibrary *>;
    return *modules;
}
} // namespace

QStringList LoadableModule::searchFolders()
{
    QMutexLocker guard(&lock());
    if (overriddenFolders())
        return *overriddenFolders();
    QStringList folders;
    // The program's folder is known only once the application object exists; before that it is
    // left out.
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef ZV_MODULE_BUILD_DIR
    const QString built = QStringLiteral(ZV_MODULE_BUILD_DIR);
    if (!folders.contains(built))
        folders << built;
#endif
    return folders;
}

void LoadableModule::setSearchFolders(const QStringList &folders)
{
    QMutexLocker guard(&lock());
    overriddenFolders() = folders;
}

void LoadableModule::resetSearchFolders()
{
    QMutexLocker guard(&lock());
    overriddenFolders().reset();
}

LoadableModule::Entry LoadableModule::resolve(const QString &fileName, const char *symbol, QString *problem)
{
    QString path;
    const QStringList folders = searchFolders();
    for (const QString &folder : folders) {
        const QString candidate = QDir(folder).filePath(fileName);
        // Only existence is checked, so a file here that fails to load is not sought again in
        // later folders.
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    if (path.isEmpty()) {
        if (problem)
            *problem = QStringLiteral("找不到程序组件“%1”，请确认它与程序放在同一文件夹中！").arg(fileName);
        qCWarning(lcModule) << fileName << "not found in" << folders;
        return nullptr;
    }

    // Taken only now because searchFolders() locks the same non-recursive mutex and would
    // deadlock. It is held through loading, so two threads asking for one module load it once.
    QMutexLocker guard(&lock());
    // A path not seen before gets a null entry here, which the reference fills after a successful
    // load.
    QLibrary *&library = loaded()[path];
    if (!library) {
        auto module = std::make_unique<QLibrary>(path);
        if (!module->load()) {
            if (problem)
                *problem = QStringLiteral("程序组件“%1”无法载入：%2")
                               .arg(QDir::toNativeSeparators(path), module->errorString());
            qCWarning(lcModule) << "cannot load" << path << module->errorString();
            // Removes the null entry so that a later call starts afresh. The reference library
            // points into that entry and must not be used after this.
            loaded().remove(path);
            return nullptr;
        }
        qCInfo(lcModule) << "loaded" << path;
        // The table takes over the object only after loading succeeded; on failure the unique_ptr
        // deletes it.
        library = module.release();
    }
    const QFunctionPointer entry = library->resolve(symbol);
    // The library stays loaded and in the table, so a later call for another symbol reuses it.
    if (!entry) {
        if (problem)
            *problem =
                QStringLiteral("程序组件“%1”不是本程序的版本，请重新安装程序！").arg(QDir::toNativeSeparators(path));
        qCWarning(lcModule) << path << "has no" << symbol;
        return nullptr;
    }
    return entry;
}

} // namespace zv
