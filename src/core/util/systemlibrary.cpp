/*
 * Opens a shared library at run time and looks up its functions by name, keeping a failed load or
 * lookup as state for the caller to ask about.
 */
#include "core/util/systemlibrary.h"

#include <dlfcn.h>

namespace zv
{

SystemLibrary::SystemLibrary(const char *soname) : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL))
{
    m_complete = m_handle != nullptr;
    if (!m_handle)
        m_problem = QString::fromLocal8Bit(dlerror());
}

void *SystemLibrary::symbol(const char *name)
{
    if (!m_handle)
        return nullptr;
    void *entry = dlsym(m_handle, name);
    if (!entry) {
        // One missing name leaves the library incomplete for good, even when later lookups
        // succeed.
        m_complete = false;
        m_problem = QStringLiteral("%1 not found").arg(QLatin1String(name));
    }
    return entry;
}

} // namespace zv
