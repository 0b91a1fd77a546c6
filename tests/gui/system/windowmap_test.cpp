// docs/windows.md names every window class of src/gui, and only those.
//
// A window class is a class (or struct) defined in src/gui whose chain of
// bases, followed through the classes that are themselves defined in src/gui,
// reaches QDialog, QMainWindow or MainViewContent (the base of the main
// window's two views). The map names a class by the first cell of a row,
// `Name` in backticks, in a table whose header row starts with "| Class |".
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace windowmap_test
{

namespace
{

// ZV_SOURCE_DIR has to expand to a string literal, because QStringLiteral accepts nothing else.
// Both the scanned sources and the map are found relative to it.
const QString SourceDir = QStringLiteral(ZV_SOURCE_DIR);
// Compared with bare names, as baseName has already cut off namespaces. A root counts as a window
// base by name alone, so QDialog and QMainWindow need no definition in the scanned sources.
const QStringList WindowRoots = {QStringLiteral("QDialog"), QStringLiteral("QMainWindow"),
                                 QStringLiteral("MainViewContent")};

// The text of a source with its comments and the contents of its string and
// character literals blanked, so that neither can hold a class definition.
QString codeOnly(const QString &text)
{
    // One pass in which each branch consumes a whole comment or literal. That way a quote inside a
    // comment, or a // inside a string, cannot open something of its own.
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = text[i];
        const QChar next = i + 1 < n ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            // Stops on the line break without consuming it, so the next turn copies it and the
            // lines around the comment stay apart.
            while (i < n && text[i] != u'\n')
                ++i;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out += u' ';
        } else if (c == u'R' && next == u'"' && (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == u'_'))) {
            // A raw string ends only at its own delimiter, and backslashes mean nothing in it. For
            // R"sql(a"b)sql" the delimiter is the three characters before the parenthesis, so the
            // search is for )sql" and the inner quote is passed over.
            const qsizetype open = text.indexOf(u'(', i + 2);
            if (open < 0)
                break;
            const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = text.indexOf(close, open + 1);
            i = end < 0 ? n : end + close.size();
            out += QStringLiteral("\"\"");
        } else if (c == u'"' || c == u'\'') {
            ++i;
            // A backslash skips the character after it too, so \" does not end the literal. An
            // unclosed literal may push i beyond n, which the outer loop condition takes as the
            // end.
            while (i < n && text[i] != c) {
                if (text[i] == u'\\')
                    ++i;
                ++i;
            }
            ++i;
            out += c;
            out += c;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The name of a base as written ("public zv::goods::ScratchPickerForm",
// "TypedBox<QDateEdit>") without access, namespaces or template arguments.
QString baseName(QString base)
{
    // Trimmed before the specifiers are removed, because that pattern is anchored at the start and
    // would miss "public" after a leading space or line break.
    base = base.trimmed();
    static const QRegularExpression specifiers(QStringLiteral("^(?:(?:public|protected|private|virtual)\\s+)+"));
    base.remove(specifiers);
    // The template arguments go before the namespace is cut. In the other order Box<ns::Date>
    // would give "Date>" instead of "Box".
    const qsizetype angle = base.indexOf(u'<');
    if (angle >= 0)
        base.truncate(angle);
    base = base.trimmed();
    // Without a colon lastIndexOf gives -1, so mid(0) returns the whole name.
    return base.mid(base.lastIndexOf(u':') + 1);
}

// The bases of a base clause, split at the commas outside template arguments.
QStringList splitBases(const QString &clause)
{
    QStringList out;
    // Counts open angle brackets. In "public zv::goods::Tfrma, private Helper<int, long>" the
    // first comma is at depth 0 and splits, the second is at depth 1 and stays, which gives Tfrma
    // and Helper.
    int depth = 0;
    QString current;
    for (const QChar c : clause) {
        if (c == u'<')
            ++depth;
        else if (c == u'>')
            --depth;
        if (c == u',' && depth == 0) {
            out << baseName(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // No comma follows the last base, so it is added after the loop.
    out << baseName(current);
    return out;
}

// Every class defined in the sources, with the names of its direct bases.
QHash<QString, QStringList> classBases(const QStringList &sources)
{
    // Captures the name, possibly qualified, and the base clause up to the opening brace. The
    // (?!:) keeps the first colon of a :: from passing for the start of a base clause, and barring
    // ; stops a match from running on past a declaration. A class without bases does not match and
    // gets no entry, which is enough, as it cannot reach a root.
    static const QRegularExpression definition(
        QStringLiteral("\\b(?:class|struct)\\s+([A-Za-z_]\\w*(?:\\s*::\\s*[A-Za-z_]\\w*)*)\\s*(?:final\\s*)?:(?!:)"
                       "\\s*([^{;]*)\\{"));
    QHash<QString, QStringList> bases;
    for (const QString &source : sources) {
        const QString code = codeOnly(source);
        for (auto it = definition.globalMatch(code); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            QString name = m.captured(1);
            // Reduces SingleInstance::Server to Server, the form in which baseName delivers bases,
            // so that both sides of the lookup agree.
            name = name.mid(name.lastIndexOf(u':') + 1).trimmed();
            // Appends rather than assigns: definitions sharing a bare name pool their bases under
            // one entry.
            bases[name] += splitBases(m.captured(2));
        }
    }
    return bases;
}

QSet<QString> windowClassesOf(const QStringList &sources)
{
    const QHash<QString, QStringList> bases = classBases(sources);
    QHash<QString, bool> known;
    // A std::function because the lambda calls itself by name. For Tfrmb it goes through Tfrma and
    // TForm to QDialog, and the answer for each class on the way is kept in known.
    std::function<bool(const QString &, QSet<QString> &)> isWindow = [&](const QString &name, QSet<QString> &seen) {
        if (WindowRoots.contains(name))
            return true;
        if (auto k = known.constFind(name); k != known.cend())
            return *k;
        // A name without an entry, such as QTableView, ends the chain. The seen set ends a loop of
        // names, which arises when a class derives from a class of the same name in another
        // namespace.
        if (!bases.contains(name) || seen.contains(name))
            return false;
        seen.insert(name);
        const QStringList direct = bases.value(name);
        const bool window =
            std::any_of(direct.cbegin(), direct.cend(), [&](const QString &b) { return isWindow(b, seen); });
        known.insert(name, window);
        return window;
    };
    QSet<QString> out;
    for (auto it = bases.cbegin(); it != bases.cend(); ++it) {
        // Starts empty for each class, since it describes one walk only; results shared between
        // walks are in known.
        QSet<QString> seen;
        // MainViewContent may be defined in the scanned sources itself, and isWindow says true for
        // a root. It is left out because it is a base of windows and no entry for the map.
        if (!WindowRoots.contains(it.key()) && isWindow(it.key(), seen))
            out.insert(it.key());
    }
    return out;
}

// The classes named by the map, each as often as it is named.
QStringList mapNames(const QString &markdown)
{
    static const QRegularExpression header(QStringLiteral("^\\|\\s*Class\\s*\\|"));
    static const QRegularExpression row(QStringLiteral("^\\|\\s*`([A-Za-z_]\\w*)`\\s*\\|"));
    QStringList names;
    bool inClassTable = false;
    for (const QString &line : markdown.split(u'\n')) {
        // Trimming also drops the carriage return that split leaves on files with Windows line
        // ends.
        const QString l = line.trimmed();
        if (!l.startsWith(u'|')) {
            // Any line that does not start with a bar, a blank one included, closes the table.
            // Later rows count only after another Class header.
            inClassTable = false;
            continue;
        }
        if (header.match(l).hasMatch()) {
            inClassTable = true;
            continue;
        }
        if (!inClassTable)
            continue;
        // The |---|---| line falls out here, having no name in backticks. Names go into a list and
        // not a set, so that a repeated one can still be counted.
        if (const QRegularExpressionMatch m = row.match(l); m.hasMatch())
            names << m.captured(1);
    }
    return names;
}

QString readText(const QString &path)
{
    // A file that cannot be opened gives the same empty text as an empty file, so callers that
    // need content have to check for it.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QStringList guiSources()
{
    QStringList out;
    // Both headers and sources are read, as a class may be defined in either. The order of the
    // files is of no matter, because classBases collects them all before a chain is followed.
    QDirIterator it(SourceDir + QStringLiteral("/src/gui"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << readText(it.next());
    return out;
}

QString listed(QStringList names)
{
    // The names come out of sets, whose order is not fixed; sorting keeps the failure message
    // stable.
    names.sort();
    return names.join(QStringLiteral(", "));
}

} // namespace

TEST(WindowMap, RuleFindsWindowsThroughTheProgramsOwnBases)
{
    // Each case gives one source text and the complete set of windows in it, so an extra class
    // fails as well as a missing one.
    const struct {
        const char *what;
        const char *source;
        QStringList windows;
    } cases[] = {
        {"direct and inherited bases, split over lines, final",
         "class TForm : public QDialog {};\n"
         "class Tfrma final\n    : public TForm\n{};\n"
         "class Tfrmb : public zv::goods::Tfrma, private Helper<int, long> {};",
         {QStringLiteral("TForm"), QStringLiteral("Tfrma"), QStringLiteral("Tfrmb")}},
        {"the main window and the views",
         "class TfrmMain : public QMainWindow, public MainWindowApi {};\n"
         "class MemberView : public MainViewContent {};",
         {QStringLiteral("TfrmMain"), QStringLiteral("MemberView")}},
        {"controls, declarations, comments and texts are no windows",
         "class DBGridEh : public QTableView {};\nclass Tfrmx;\n"
         "// class Tfrmy : public QDialog {};\n/* class Tfrmz : public QDialog {}; */\n"
         "const char *t = \"class Tfrmw : public QDialog {\";",
         {}},
        {"a nested class takes its own name",
         "class SingleInstance::Server : public QDialog {};",
         {QStringLiteral("Server")}},
    };
    for (const auto &c : cases) {
        const QSet<QString> found = windowClassesOf({QString::fromUtf8(c.source)});
        EXPECT_EQ(found, QSet<QString>(c.windows.cbegin(), c.windows.cend())) << c.what;
    }
}

TEST(WindowMap, MapReadsOnlyTheClassTables)
{
    // `F2` stands under a header other than Class, and `Tfrmd` follows a line of text that has
    // already closed the table. Neither may be returned.
    const QString markdown = QStringLiteral("| Key | Runs |\n|---|---|\n| `F2` | x |\n\n"
                                            "| Class | Unit |\n|---|---|\n| `Tfrma` | a |\n| `Tfrmb` | b |\n"
                                            "text `Tfrmc`\n| `Tfrmd` | outside |\n");
    EXPECT_EQ(mapNames(markdown), (QStringList{QStringLiteral("Tfrma"), QStringLiteral("Tfrmb")}));
}

TEST(WindowMap, NamesEveryWindowClassOfTheSourceTreeOnce)
{
    const QStringList sources = guiSources();
    ASSERT_FALSE(sources.isEmpty()) << "no sources under " << qPrintable(SourceDir) << "/src/gui";
    const QSet<QString> windows = windowClassesOf(sources);
    // The rule must find the windows at all, or the comparison below proves nothing.
    ASSERT_TRUE(windows.contains(QStringLiteral("TfrmMain")) && windows.contains(QStringLiteral("TForm")));

    const QString markdown = readText(SourceDir + QStringLiteral("/docs/windows.md"));
    ASSERT_FALSE(markdown.isEmpty()) << "docs/windows.md cannot be read";
    const QStringList names = mapNames(markdown);
    const QSet<QString> named(names.cbegin(), names.cend());

    QStringList missing, stale, twice;
    for (const QString &w : windows)
        if (!named.contains(w))
            missing << w;
    // Runs over the set, so a name that occurs three times is reported once, while the count is
    // taken from the list.
    for (const QString &n : named) {
        if (!windows.contains(n))
            stale << n;
        if (names.count(n) > 1)
            twice << n;
    }
    // Three separate expectations, so one run shows all the differences between map and sources.
    EXPECT_TRUE(missing.isEmpty()) << "window classes docs/windows.md does not name: " << qPrintable(listed(missing));
    EXPECT_TRUE(stale.isEmpty()) << "classes docs/windows.md names that are no window classes of src/gui: "
                                 << qPrintable(listed(stale));
    EXPECT_TRUE(twice.isEmpty()) << "classes docs/windows.md names more than once: " << qPrintable(listed(twice));
}

} // namespace windowmap_test
