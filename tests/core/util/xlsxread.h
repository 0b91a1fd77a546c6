/*
 * Unzips the parts of a workbook and parses them as XML streams, so tests can check text, styles
 * and widths without a spreadsheet program. readXlsx reads the shared strings first, because cells
 * refer to them by index, then the styles, the sheet names and each sheet. The result is a plain
 * XlsxBook. Its style lookups go from a cell's style index through the cellXfs lists to a font or
 * number format, so those lists must keep document order.
 */
#pragma once
// Reads back what the exporter wrote: an .xlsx is a zip of XML parts.
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QXmlStreamReader>

#include <minizip/unzip.h>

namespace zv::test
{

struct XlsxCell {
    QString type;  // "s" shared string, "inlineStr", "str", "n" (number) or "" (number / blank)
    QString value; // text of a string cell, number text of a number cell, empty for a blank
    int style = 0;
    bool hasValue = false;
};

struct XlsxSheet {
    QMap<QPair<int, int>, XlsxCell> cells; // (0-based row, 0-based column)
    QMap<int, double> widths;              // 0-based column -> width
    int rows = 0;                          // rows holding at least one cell
    int lastRow = -1;                      // largest 0-based row index
    // A position not in the map gives a default cell: empty text, style 0 and no value.
    XlsxCell cell(int r, int c) const { return cells.value({r, c}); }
    QString text(int r, int c) const { return cells.value({r, c}).value; }
};

struct XlsxBook {
    bool ok = false;
    QList<XlsxSheet> sheets;
    QStringList sheetNames;
    QList<int> xfNumFmt;     // cellXfs index -> numFmtId
    QList<int> xfFont;       // cellXfs index -> fontId
    QList<bool> fontBold;    // fontId -> bold
    QList<QString> fontName; // fontId -> name
    QHash<int, QString> numFmts;

    // Number format code of a cell's style ("@", "General", "yyyy-mm-dd", ...).
    QString numFmt(const XlsxCell &c) const
    {
        // A style index past the end falls back to format 0. Codes defined in the file are looked
        // up first, because built-in ids such as 49 and 0 are normally not listed there.
        const int id = c.style < xfNumFmt.size() ? xfNumFmt[c.style] : 0;
        if (numFmts.contains(id))
            return numFmts.value(id);
        if (id == 49)
            return QStringLiteral("@");
        if (id == 0)
            return QStringLiteral("General");
        return QStringLiteral("builtin:%1").arg(id);
    }
    bool bold(const XlsxCell &c) const
    {
        // Both indexes are checked, so a file without style data reads as not bold.
        const int f = c.style < xfFont.size() ? xfFont[c.style] : 0;
        return f < fontBold.size() && fontBold[f];
    }
    QString font(const XlsxCell &c) const
    {
        const int f = c.style < xfFont.size() ? xfFont[c.style] : 0;
        return f < fontName.size() ? fontName[f] : QString();
    }
};

// Gives empty bytes when the part is absent or cannot be opened. The XML loops then end at once
// and leave their lists empty, which suits an optional part such as the shared strings.
inline QByteArray xlsxPart(unzFile zip, const char *name)
{
    if (unzLocateFile(zip, name, 1) != UNZ_OK)
        return {};
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return {};
    QByteArray out;
    char buf[65536];
    int n = 0;
    // The read returns 0 at the end and a negative number on an error, and both end the loop.
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0)
        out.append(buf, n);
    unzCloseCurrentFile(zip);
    return out;
}

// "B12" -> (11, 1)
inline QPair<int, int> xlsxRef(const QString &ref)
{
    // Letters form a base-26 number in which A is 1, not 0. "AA" gives 1 * 26 + 1 = 27, hence
    // column 26 after the final subtraction. Upper-case letters are expected.
    int col = 0;
    int i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i)
        col = col * 26 + (ref[i].unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, col - 1};
}

inline XlsxBook readXlsx(const QString &path)
{
    XlsxBook book;
    // The converted path is a temporary that lives until the call returns. If opening fails, ok
    // keeps its initial false.
    unzFile zip = unzOpen(path.toLocal8Bit().constData());
    if (!zip)
        return book;

    QStringList shared;
    {
        QXmlStreamReader x(xlsxPart(zip, "xl/sharedStrings.xml"));
        QString current;
        bool inSi = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (x.isStartElement() && x.name() == QLatin1String("t") && inSi) {
                // Formatted text is split into several t elements within one si, so the pieces are
                // joined. readElementText stops at the end of t, which leaves the end of si for
                // the loop to see.
                current += x.readElementText();
            } else if (x.isEndElement() && x.name() == QLatin1String("si")) {
                shared << current;
                inSi = false;
            }
        }
    }
    {
        QXmlStreamReader x(xlsxPart(zip, "xl/styles.xml"));
        // xf elements also occur in cellStyleXfs, but a cell's style index counts only those in
        // cellXfs.
        bool inXfs = false;
        bool inFont = false;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == QLatin1String("numFmt"))
                    book.numFmts.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                                        x.attributes().value(QLatin1String("formatCode")).toString());
                else if (n == QLatin1String("cellXfs"))
                    inXfs = true;
                else if (n == QLatin1String("xf") && inXfs) {
                    book.xfNumFmt << x.attributes().value(QLatin1String("numFmtId")).toInt();
                    book.xfFont << x.attributes().value(QLatin1String("fontId")).toInt();
                } else if (n == QLatin1String("font")) {
                    inFont = true;
                    // Both lists grow by one entry for each font, even one with no b or name
                    // element, so a position in them stays equal to the fontId.
                    book.fontBold << false;
                    book.fontName << QString();
                } else if (n == QLatin1String("b") && inFont)
                    book.fontBold.last() = true;
                else if (n == QLatin1String("name") && inFont)
                    book.fontName.last() = x.attributes().value(QLatin1String("val")).toString();
            } else if (x.isEndElement()) {
                if (x.name() == QLatin1String("cellXfs"))
                    inXfs = false;
                else if (x.name() == QLatin1String("font"))
                    inFont = false;
            }
        }
    }
    {
        QXmlStreamReader x(xlsxPart(zip, "xl/workbook.xml"));
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("sheet"))
                book.sheetNames << x.attributes().value(QLatin1String("name")).toString();
        }
    }
    // Takes the parts to be numbered from 1 in the order in which the workbook lists its sheets.
    for (int i = 1; i <= book.sheetNames.size(); ++i) {
        const QByteArray name = QStringLiteral("xl/worksheets/sheet%1.xml").arg(i).toLatin1();
        QXmlStreamReader x(xlsxPart(zip, name.constData()));
        XlsxSheet sheet;
        QPair<int, int> at;
        XlsxCell cell;
        bool inCell = false;
        int lastRowCounted = -1;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement()) {
                const auto n = x.name();
                if (n == QLatin1String("col")) {
                    const int min = x.attributes().value(QLatin1String("min")).toInt();
                    const int max = x.attributes().value(QLatin1String("max")).toInt();
                    // One col element can cover a range, 1-based and inclusive: min 1 and max 3
                    // set columns 0, 1 and 2.
                    for (int c = min; c <= max; ++c)
                        sheet.widths.insert(c - 1, x.attributes().value(QLatin1String("width")).toDouble());
                } else if (n == QLatin1String("c")) {
                    inCell = true;
                    // Starts from a fresh cell so that no value or style carries over from the
                    // previous one.
                    cell = XlsxCell();
                    at = xlsxRef(x.attributes().value(QLatin1String("r")).toString());
                    cell.type = x.attributes().value(QLatin1String("t")).toString();
                    cell.style = x.attributes().value(QLatin1String("s")).toInt();
                } else if (n == QLatin1String("v") && inCell) {
                    const QString v = x.readElementText();
                    cell.hasValue = true;
                    // For type "s" the number is an index into the shared strings; an index out of
                    // range gives an empty string.
                    cell.value = cell.type == QLatin1String("s") ? shared.value(v.toInt()) : v;
                } else if (n == QLatin1String("t") && inCell) {
                    cell.hasValue = true;
                    // An inline string keeps its text in t elements instead of v, possibly
                    // several, so they are appended.
                    cell.value += x.readElementText();
                }
            } else if (x.isEndElement() && x.name() == QLatin1String("c")) {
                inCell = false;
                // Stored at the end tag, once value and text have been read. The XML reader
                // reports an end for a self-closing c as well, so a blank styled cell is stored
                // with hasValue false.
                sheet.cells.insert(at, cell);
                // Counts a row when the row index changes, which relies on the cells of a row
                // standing together: A1, B1, A2 gives 2.
                if (at.first != lastRowCounted) {
                    ++sheet.rows;
                    lastRowCounted = at.first;
                }
                sheet.lastRow = std::max(sheet.lastRow, at.first);
            }
        }
        book.sheets << sheet;
    }
    unzClose(zip);
    // A zip that opens but lists no sheets is not counted as a workbook.
    book.ok = !book.sheets.isEmpty();
    return book;
}

} // namespace zv::test
