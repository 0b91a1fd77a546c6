/*
 * Cuts an HTML template into an ordered list of pieces, fills them by name and puts them together
 * again as HTML, a text document, printed pages or a preview. Parsing records the piece index of
 * each named object and line table under its lower-case name; the setters store their values under
 * that index and leave the pieces as parsed, and htmlOf joins both. The later functions choose
 * fonts and adjust the finished document's blocks so that short values stay whole and rules fall
 * below tables. Print copies of the fonts must be ready before a document is built, which
 * document() sees to.
 */
#include "gui/util/report.h"

#include "core/util/errors.h"
#include "core/util/printfont.h"
#include "gui/util/modal.h"
#include "gui/util/reportpages.h"
#include "gui/util/reportpreview.h"

#include <QFile>
#include <QFont>
#include <QPagedPaintDevice>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextTable>

namespace zv
{
namespace
{

// Escaping comes first, or the <br> tags put in for line breaks would be escaped as well: "a<b", a
// line break and "c" become "a&lt;b<br>c".
QString escaped(const QString &text)
{
    QString s = text.toHtmlEscaped();
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return s;
}

// Index just past the close tag that matches an element opened before from, or -1.
qsizetype matchingClose(const QString &html, const QString &tag, qsizetype from, qsizetype *closeStart)
{
    // The word boundary keeps a short tag name from matching a longer one: "b" doesn't match
    // "<br>".
    const QRegularExpression re(QStringLiteral("<(/?)%1\\b[^>]*>").arg(QRegularExpression::escape(tag)),
                                QRegularExpression::CaseInsensitiveOption);
    // The element itself is already open, hence 1. In "x<span>y</span></span>" the depth goes 1,
    // 2, 1, 0, and the second close tag is the match. A tag ending in "/>" opens nothing and isn't
    // counted.
    int depth = 1;
    auto it = re.globalMatch(html, from);
    while (it.hasNext()) {
        const auto m = it.next();
        if (m.captured(1).isEmpty()) {
            if (!m.captured(0).endsWith(QStringLiteral("/>")))
                ++depth;
        } else if (--depth == 0) {
            *closeStart = m.capturedStart();
            return m.capturedEnd();
        }
    }
    return -1;
}

} // namespace

ReportTemplate::ReportTemplate(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw UserError(QStringLiteral("找不到报表模板：%1").arg(path));
    parse(QString::fromUtf8(f.readAll()));
}

ReportTemplate ReportTemplate::fromHtml(const QString &html)
{
    ReportTemplate t;
    t.parse(html);
    return t;
}

// Walks the text once from left to right; the pieces in order cover all of it, so an unfilled
// template without line tables comes out of htmlOf unchanged.
void ReportTemplate::parse(const QString &html)
{
    static const QRegularExpression title(QStringLiteral("<title\\b[^>]*>(.*?)</title>"),
                                          QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::DotMatchesEverythingOption);
    // Going through a fragment decodes entities in the title, and simplified() folds its line
    // breaks and runs of spaces into single spaces.
    if (const auto m = title.match(html); m.hasMatch())
        m_title = QTextDocumentFragment::fromHtml(m.captured(1)).toPlainText().simplified();
    static const QRegularExpression open(
        QStringLiteral("<([A-Za-z][A-Za-z0-9]*)\\b[^>]*\\bid\\s*=\\s*[\"']?((?:meo|band)_[A-Za-z0-9_]*)[\"']?[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    qsizetype pos = 0;
    while (pos < html.size()) {
        const auto m = open.match(html, pos);
        if (!m.hasMatch()) {
            m_pieces.append({Piece::Literal, html.mid(pos), {}, {}, {}});
            break;
        }
        qsizetype closeStart = -1;
        const qsizetype end = matchingClose(html, m.captured(1), m.capturedEnd(), &closeStart);
        if (end < 0) {
            // An element left open is kept as text; nothing can be filled into it.
            m_pieces.append({Piece::Literal, html.mid(pos), {}, {}, {}});
            break;
        }
        if (m.capturedStart() > pos)
            m_pieces.append({Piece::Literal, html.mid(pos, m.capturedStart() - pos), {}, {}, {}});
        const QString name = m.captured(2);
        if (name.startsWith(QStringLiteral("band_"), Qt::CaseInsensitive)) {
            // The size before the append is the index the new piece will have. If a name occurs
            // twice, the later element replaces the earlier one in the lookup, and the earlier
            // keeps its design text.
            m_bands.insert(name.toLower(), static_cast<int>(m_pieces.size()));
            // A line table keeps its whole row, tags included, because all of it is repeated for
            // each line; an object is split in three so that only its inner part is replaced.
            m_pieces.append({Piece::Band, html.mid(m.capturedStart(), end - m.capturedStart()), {}, {}, name});
        } else {
            m_objects.insert(name.toLower(), static_cast<int>(m_pieces.size()));
            m_pieces.append({Piece::Object, m.captured(0), html.mid(m.capturedEnd(), closeStart - m.capturedEnd()),
                             html.mid(closeStart, end - closeStart), name});
        }
        // The search resumes after the close tag, so an id inside a matched element never becomes
        // a piece of its own.
        pos = end;
    }
}

QStringList ReportTemplate::objectNames() const
{
    QStringList out;
    for (const Piece &p : m_pieces)
        if (p.kind == Piece::Object)
            out << p.name;
    return out;
}

QStringList ReportTemplate::bandNames() const
{
    QStringList out;
    for (const Piece &p : m_pieces)
        if (p.kind == Piece::Band)
            out << p.name;
    return out;
}

bool ReportTemplate::hasObject(const QString &name) const
{
    return m_objects.contains(name.toLower());
}

bool ReportTemplate::setText(const QString &name, const QString &text)
{
    const auto it = m_objects.constFind(name.toLower());
    if (it == m_objects.constEnd())
        return false;
    // Stored beside the design text, keyed by piece index; a second call replaces the first.
    m_filled.insert(*it, escaped(text));
    return true;
}

QString ReportTemplate::text(const QString &name) const
{
    const auto it = m_objects.constFind(name.toLower());
    if (it == m_objects.constEnd())
        return {};
    // Both the filled and the design text are HTML, so the conversion below also undoes what
    // escaped() did.
    const QString inner = m_filled.contains(*it) ? m_filled.value(*it) : m_pieces[*it].inner;
    return QTextDocumentFragment::fromHtml(inner).toPlainText();
}

bool ReportTemplate::setLines(const QString &band, const QList<QMap<QString, QString>> &lines)
{
    const auto it = m_bands.constFind(band.toLower());
    if (it == m_bands.constEnd())
        return false;
    // bandRow looks fields up in lower case, so the keys are lowered here. Lines from a
    // ReportLines source skip this step and must come with lower-case keys.
    QList<QMap<QString, QString>> lower;
    for (const auto &line : lines) {
        QMap<QString, QString> l;
        for (auto f = line.constBegin(); f != line.constEnd(); ++f)
            l.insert(f.key().toLower(), f.value());
        lower << l;
    }
    m_lines.insert(*it, lower);
    // A table has either stored lines or a source. htmlOf looks for a source first, so one left in
    // place would hide the new lines; setLineSource drops the stored lines in turn.
    m_sources.remove(*it);
    return true;
}

bool ReportTemplate::setLineSource(const QString &band, std::shared_ptr<ReportLines> lines)
{
    const auto it = m_bands.constFind(band.toLower());
    if (it == m_bands.constEnd())
        return false;
    m_lines.remove(*it);
    m_sources.insert(*it, std::move(lines));
    return true;
}

void ReportTemplate::setPage(const QPageSize &size, QPageLayout::Orientation orientation, const QMarginsF &marginsMm)
{
    m_pageSize = size;
    m_orientation = orientation;
    m_margins = marginsMm;
}

QPageLayout ReportTemplate::pageLayout() const
{
    return QPageLayout(m_pageSize, m_orientation, m_margins, QPageLayout::Millimeter);
}

// Copies the text between marks and puts each value in place of its mark: "[Name]: [qty]" with
// name=A and qty=2 gives "A: 2". A field the line lacks prints as empty text. Inserted values
// aren't scanned again, so a value such as "[qty]" prints literally.
QString ReportTemplate::bandRow(const QString &row, const QMap<QString, QString> &line)
{
    static const QRegularExpression mark(QStringLiteral("\\[([A-Za-z0-9_]+)\\]"));
    QString out;
    qsizetype last = 0;
    auto it = mark.globalMatch(row);
    while (it.hasNext()) {
        const auto m = it.next();
        out += QStringView(row).mid(last, m.capturedStart() - last);
        out += escaped(line.value(m.captured(1).toLower()));
        last = m.capturedEnd();
    }
    out += QStringView(row).mid(last);
    return out;
}

QString ReportTemplate::htmlOf(int from, int to) const
{
    QString out;
    for (int i = from; i < to; ++i) {
        const Piece &p = m_pieces[i];
        switch (p.kind) {
        case Piece::Literal:
            out += p.text;
            break;
        case Piece::Object:
            out += p.text + (m_filled.contains(i) ? m_filled.value(i) : p.inner) + p.close;
            break;
        case Piece::Band:
            // value() gives a null pointer for a table without a source, which leads to the stored
            // lines; with none of those either, the row disappears. A source is read whole here
            // and then released in this same thread.
            if (const auto source = m_sources.value(i)) {
                for (const auto &line : source->read(0, source->count()))
                    out += bandRow(p.text, line);
                source->release();
            } else {
                for (const auto &line : m_lines.value(i))
                    out += bandRow(p.text, line);
            }
            break;
        }
    }
    return out;
}

QString ReportTemplate::html() const
{
    return htmlOf(0, static_cast<int>(m_pieces.size()));
}

namespace
{

// Longer texts without a space are remarks rather than codes.
constexpr int LongestWord = 24;
// Captions and labels up to this many characters stay on one line.
constexpr int ShortCaption = 8;

// Accepts 1 to 24 ASCII characters without a space; yuan signs count towards the length but are
// allowed, so "￥12.50" is one word.
bool isOneWord(const QString &text)
{
    if (text.isEmpty() || text.size() > LongestWord)
        return false;
    for (const QChar c : text) {
        if (c == QChar(0xffe5) || c == QChar(0x00a5)) // the yuan sign of money
            continue;
        if (c.isSpace() || c.unicode() > 0x7f)
            return false;
    }
    return true;
}

} // namespace

bool PrintsOnOneLine(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (isOneWord(t) || t.size() <= ShortCaption)
        return true;
    // A label and its value: "入库单号：RK202612130001", "会员积分：12502663.3333".
    const qsizetype colon = t.indexOf(QChar(0xff1a));
    // "入库单号：RK202612130001" is too long and not ASCII throughout, so it fails the test above; its
    // full-width colon stands at index 4, and the 14 characters after it are one word, so it stays
    // on one line. A colon at index 0 has no label before it and doesn't count.
    if (colon > 0 && colon <= ShortCaption) {
        const QString value = t.mid(colon + 1).trimmed();
        return value.isEmpty() || isOneWord(value) || value.size() <= ShortCaption;
    }
    return false;
}

QStringList printFamilies(const QString &family, PrintFonts fonts)
{
    // Where the family a window names is not installed, the text prints in
    // the program's own font, as the screen shows it, rather than in what
    // the system puts in its place.
    QStringList families = {family};
    for (const QString &f : QFont().families())
        if (!families.contains(f, Qt::CaseInsensitive))
            families << f;
    return fonts == PrintFonts::Copies ? PrintFamilies(families) : families;
}

QFont ReportFont(PrintFonts fonts)
{
    QFont font;
    if (fonts == PrintFonts::Copies)
        font.setFamilies(PrintFamilies(font.families()));
    font.setPointSize(ReportPointSize);
    return font;
}

bool AwaitReportFonts(const QString &family, const std::function<bool()> &stopped)
{
    // Both results are dropped: the calls are made because naming the families asks for their
    // copies, and they must precede the wait, which covers only copies already asked for.
    ReportFont();
    if (!family.isEmpty())
        printFamilies(family);
    return AwaitPrintCopies(stopped);
}

std::unique_ptr<QTextDocument> ReportDocument(const QString &html)
{
    auto doc = std::make_unique<QTextDocument>();
    // Nothing is undone: the changes below need not be kept.
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(ReportFont());
    doc->setHtml(html);
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
        const bool inTable = QTextCursor(b).currentTable() != nullptr;
        // A narrow column must not split a number or a caption over two lines:
        // such a cell keeps its text whole and the others' text takes the rest.
        if (inTable && PrintsOnOneLine(b.text())) {
            QTextBlockFormat format = b.blockFormat();
            format.setNonBreakableLines(true);
            QTextCursor(b).setBlockFormat(format);
            continue;
        }
        // The block that follows a table is laid out beside the table's last
        // row, at its right: a rule that lands in it (after a row ending in an
        // empty cell) would be drawn there, a short stroke off to the right.
        // The rule goes to a block of its own under the table, as it does
        // after any other table.
        const QTextBlock before = b.previous();
        if (!inTable && before.isValid() && QTextCursor(before).currentTable() &&
            b.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            const QTextBlockFormat rule = b.blockFormat();
            QTextBlockFormat plain = rule;
            plain.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
            QTextCursor at(b);
            // The rule is cleared from this block before a new one is inserted with the original
            // format, so it is drawn once, under the table. The loop then goes on from the
            // inserted block.
            at.setBlockFormat(plain);
            at.insertBlock(rule);
            b = at.block();
        }
    }
    return doc;
}

std::unique_ptr<QTextDocument> ReportTemplate::document() const
{
    // ReportDocument names the print copies in its default font, so they have to be made before it
    // runs.
    AwaitReportFonts(m_numberFamily);
    return ReportDocument(html());
}

void ReportTemplate::print(QPagedPaintDevice &device) const
{
    PrintReportPages(*this, device);
}

int ReportTemplate::preview(QWidget *parent, const QString &title) const
{
    // The dialog refers to this template and lives only until runModal returns. With an empty
    // title it keeps the one it has.
    ReportPreview dialog(*this, parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    return runModal(dialog);
}

} // namespace zv
