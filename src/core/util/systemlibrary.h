#pragma once
#include <QString>

#include <optional>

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

// A set of a library's functions, loaded together: none where the library
// or one of them is missing, with the reason in problem.
template <class Functions> struct LoadedFunctions {
    std::optional<Functions> functions;
    QString problem;
};

// Loads `soname` and lets fill(library, functions) resolve each function.
template <class Functions, class Fill> LoadedFunctions<Functions> LoadFunctions(const char *soname, Fill fill)
{
    SystemLibrary library(soname);
    Functions functions;
    fill(library, functions);
    if (!library.complete())
        return {std::nullopt, library.problem()};
    return {functions, QString()};
}

} // namespace zv
