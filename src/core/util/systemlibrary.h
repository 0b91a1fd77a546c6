#pragma once
#include <QString>

namespace zv
{

// A system library that only some later window needs (barcodes, old
// workbooks), loaded by its name the first time it is used rather than with
// the program: the program then starts without mapping it. Kept loaded
// for the rest of the run.
class SystemLibrary
{
public:
    explicit SystemLibrary(const char *soname);

    // Sets entry to the library's function `name`; a missing one makes the
    // library incomplete, with the reason in problem().
    template <class Function> void resolve(Function &entry, const char *name)
    {
        entry = reinterpret_cast<Function>(symbol(name));
    }
    // Loaded, with every function asked for.
    bool complete() const { return m_complete; }
    // Why it is not, in the loader's own words.
    const QString &problem() const { return m_problem; }

private:
    void *symbol(const char *name);

    void *m_handle = nullptr;
    bool m_complete = false;
    QString m_problem;
};

} // namespace zv
