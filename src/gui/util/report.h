#pragma once
#include <QHash>
#include <QList>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QFont;
class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace zv
{

// Whether a printed cell's text must stay on one line: numbers, money, dates,
// codes and document, card, phone and ID numbers (split, they read as two
// values), short captions and a short label with such a value
// ("入库单号：RK202612130001"). Names and remarks may wrap.
bool PrintsOnOneLine(const QString &text);

// Which fonts a printed text names: the print copies of the installed ones
// before them (see PrintFamilies), for the pages; or the installed ones
// alone, for measuring texts on the window thread before the copies are
// made (a copy's widths are its installed font's).
enum class PrintFonts { Copies, Installed };

// A font family a window names for print, followed by the program's own
// families, which stand in where the named one is not installed.
QStringList printFamilies(const QString &family, PrintFonts fonts = PrintFonts::Copies);

// The size of a printed form's text, in points, and the font it is laid out
// and printed in: the program's families.
constexpr int ReportPointSize = 9;
QFont ReportFont(PrintFonts fonts = PrintFonts::Copies);

// Asks for the print copies of the program's fonts, and of family where
// given, and waits until every copy asked for is made (see
// AwaitPrintCopies): pages are laid out once it has returned.
bool AwaitReportFonts(const QString &family = {}, const std::function<bool()> &stopped = {});

// A document of a filled form's HTML as its pages show it.
std::unique_ptr<QTextDocument> ReportDocument(const QString &html);

// The lines of a long line table, read as its pages are laid out, a block at
// a time, in the thread that lays them out: a list of millions of rows is
// never held whole. One thread at a time uses a source; release() ends its
// use in that thread (a connection made there is dropped there).
class ReportLines
{
public:
    virtual ~ReportLines() = default;
    virtual qsizetype count() const = 0;
    // Lines from..from+n-1, each a map of field (lower case) -> text. Throws DbError when they cannot be read.
    virtual QList<QMap<QString, QString>> read(qsizetype from, qsizetype n) = 0;
    virtual void release() {}
};

class ReportPages;

// How a line table fits the paper where the form sets it (a list printed
// from a grid) rather than its first lines: its columns' shares of its
// width, its width on the page, and the scale the form is printed at.
struct LineTableFit {
    QList<qreal> columns; // percents of the table's width
    qreal width = 100;    // percent of the page's width (at the scale)
    qreal scale = 1;      // below 1 where the form is printed smaller to fit
};

// A printed form: an HTML template kept as a resource, filled by name and
// then previewed or printed.
//
// Template conventions:
// - a named text object is an element whose id starts with "Meo_", for
//   example <span id="Meo_hykh">卡号</span> or <td id="Meo_total"></td>;
//   filling it replaces the element's content with the given text;
// - a line table is a table row whose id starts with "Band_"; it is repeated
//   once for each line, its [field] marks replaced by the line's values (a
//   form without lines drops the row);
// - ids are found regardless of case. Objects are not nested.
class ReportTemplate
{
public:
    // Reads a template (a resource path such as ":/reports/xfd.html"); throws UserError when missing.
    explicit ReportTemplate(const QString &path);
    static ReportTemplate fromHtml(const QString &html);

    // The form's name, as its HTML's <title> gives it (empty without one):
    // the title of its preview and of a PDF printed from it.
    const QString &title() const { return m_title; }

    // Names of the text objects and line tables, as written in the template.
    QStringList objectNames() const;
    QStringList bandNames() const;
    bool hasObject(const QString &name) const;

    // Sets the text of a named object; false when the template has no such object.
    bool setText(const QString &name, const QString &text);
    // The object's current text (its design text until set).
    QString text(const QString &name) const;

    // Lines of a line table: one map of field -> text per line. False when there is no such table.
    bool setLines(const QString &band, const QList<QMap<QString, QString>> &lines);
    // The same for lines read only when the pages are laid out.
    bool setLineSource(const QString &band, std::shared_ptr<ReportLines> lines);

    // Paper of the form (A4 portrait unless set).
    void setPage(const QPageSize &size, QPageLayout::Orientation orientation = QPageLayout::Portrait,
                 const QMarginsF &marginsMm = QMarginsF(10, 10, 10, 10));

    QPageLayout pageLayout() const;

    // The line table's columns as the form sets them (see LineTableFit).
    void setLineTableFit(const LineTableFit &fit) { m_fit = fit; }
    const std::optional<LineTableFit> &lineTableFit() const { return m_fit; }
    // The font family of the page numbers; empty: the program's.
    void setPageNumberFamily(const QString &family) { m_numberFamily = family; }
    const QString &pageNumberFamily() const { return m_numberFamily; }

    // The filled form as HTML and as one document (lines read from a source
    // are read here, all of them): what its pages show, laid out whole, in
    // the print copies of its fonts (the window thread turns meanwhile).
    QString html() const;
    std::unique_ptr<QTextDocument> document() const;

    // Prints every page; see ReportPages for how they are laid out.
    void print(QPagedPaintDevice &device) const;
    // Preview from which the user prints; returns the dialog's result. Its
    // first page shows as soon as it is laid out, the others follow.
    int preview(QWidget *parent = nullptr, const QString &title = {}) const;

private:
    friend class ReportPages;
    ReportTemplate() = default;
    void parse(const QString &html);
    // The HTML of pieces [from, to), a line table's lines included.
    QString htmlOf(int from, int to) const;
    // A line table's row for one line: its [field] marks replaced.
    static QString bandRow(const QString &row, const QMap<QString, QString> &line);

    struct Piece {
        enum Kind { Literal, Object, Band } kind = Literal;
        QString text;  // literal text, or the object's opening tag / the band row
        QString inner; // object content (already HTML) or design text
        QString close; // closing tag of an object
        QString name;  // name as written
    };
    QList<Piece> m_pieces;
    QHash<QString, int> m_objects; // lower-case name -> piece
    QHash<QString, int> m_bands;
    QHash<int, QString> m_filled; // piece -> HTML that replaces the content
    QHash<int, QList<QMap<QString, QString>>> m_lines;
    QHash<int, std::shared_ptr<ReportLines>> m_sources;
    QPageSize m_pageSize{QPageSize::A4};
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    QMarginsF m_margins{10, 10, 10, 10};
    std::optional<LineTableFit> m_fit;
    QString m_numberFamily;
    QString m_title;
};

} // namespace zv
