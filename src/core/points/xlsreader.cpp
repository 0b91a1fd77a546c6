/*
 * Reads the first worksheet of an Excel workbook into rows of optional text cells.
 * ReadFirstWorksheet chooses the reader by the file's leading bytes: readXls works through FreeXL,
 * while readXlsx unpacks the zip parts with minizip and streams their XML. Both readers turn plain
 * numbers into text with NumberCellText, place cells with putCell, drop blank rows and keep the
 * sheet's row numbers, so callers get the same shape from either format. Both libraries are
 * reached through function tables filled on first use. Problems with the file or the libraries are
 * thrown as UserError, and a partly read sheet is not returned.
 */
#include "core/points/xlsreader.h"

#include "core/util/errors.h"
#include "core/util/logging.h"
#include "core/util/systemlibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <freexl.h>
#include <minizip/unzip.h>
#include <optional>

namespace zv::points
{
namespace
{

QString notReadable(const QString &path)
{
    return QStringLiteral("无法读取EXCEL文件“%1”，请检查该文件是否为EXCEL工作簿！").arg(QFileInfo(path).fileName());
}

// The workbook libraries are loaded the first time a workbook is read, not
// with the program.
struct XlsLibrary {
    // decltype takes the signature from the library's header without evaluating the name, so the
    // pointer types match without linking to the function.
    decltype(&::freexl_open) open = nullptr;
    decltype(&::freexl_close) close = nullptr;
    decltype(&::freexl_get_info) get_info = nullptr;
    decltype(&::freexl_get_worksheet_name) get_worksheet_name = nullptr;
    decltype(&::freexl_select_active_worksheet) select_active_worksheet = nullptr;
    decltype(&::freexl_worksheet_dimensions) worksheet_dimensions = nullptr;
    decltype(&::freexl_get_cell_value) get_cell_value = nullptr;
};

struct ZipLibrary {
    decltype(&::unzOpen64) open64 = nullptr;
    decltype(&::unzClose) close = nullptr;
    decltype(&::unzLocateFile) locateFile = nullptr;
    decltype(&::unzOpenCurrentFile) openCurrentFile = nullptr;
    decltype(&::unzReadCurrentFile) readCurrentFile = nullptr;
    decltype(&::unzCloseCurrentFile) closeCurrentFile = nullptr;
};

// Being noreturn, it lets the two accessors below dereference their table straight after the
// check.
[[noreturn]] void cannotLoad(const char *soname, const QString &problem)
{
    throw UserError(
        QStringLiteral("无法载入 EXCEL 文件读取组件“%1”，无法读取：%2").arg(QLatin1String(soname), problem));
}

const XlsLibrary &freexl()
{
    // The static is initialised once, so a failed load is remembered as well and each later call
    // reports the same problem.
    static const LoadedFunctions<XlsLibrary> loaded =
        LoadFunctions<XlsLibrary>(ZV_FREEXL_SONAME, [](SystemLibrary &lib, XlsLibrary &x) {
            lib.resolve(x.open, "freexl_open");
            lib.resolve(x.close, "freexl_close");
            lib.resolve(x.get_info, "freexl_get_info");
            lib.resolve(x.get_worksheet_name, "freexl_get_worksheet_name");
            lib.resolve(x.select_active_worksheet, "freexl_select_active_worksheet");
            lib.resolve(x.worksheet_dimensions, "freexl_worksheet_dimensions");
            lib.resolve(x.get_cell_value, "freexl_get_cell_value");
        });
    if (!loaded.functions)
        cannotLoad(ZV_FREEXL_SONAME, loaded.problem);
    return *loaded.functions;
}

const ZipLibrary &minizip()
{
    static const LoadedFunctions<ZipLibrary> loaded =
        LoadFunctions<ZipLibrary>(ZV_MINIZIP_SONAME, [](SystemLibrary &lib, ZipLibrary &z) {
            lib.resolve(z.open64, "unzOpen64");
            lib.resolve(z.close, "unzClose");
            lib.resolve(z.locateFile, "unzLocateFile");
            lib.resolve(z.openCurrentFile, "unzOpenCurrentFile");
            lib.resolve(z.readCurrentFile, "unzReadCurrentFile");
            lib.resolve(z.closeCurrentFile, "unzCloseCurrentFile");
        });
    if (!loaded.functions)
        cannotLoad(ZV_MINIZIP_SONAME, loaded.problem);
    return *loaded.functions;
}

void putCell(SheetRow &row, int column, const SheetCell &cell)
{
    // An empty cell is not stored, so a row ends at its last filled cell and callers must not
    // expect a fixed width.
    if (column < 0 || !cell)
        return;
    // Gaps are filled with empty cells so that the index stays the column: putting column 3 into
    // an empty row makes four cells, the first three empty.
    while (row.cells.size() <= column)
        row.cells.append(SheetCell());
    row.cells[column] = cell;
}

SheetCell textCell(const QString &text)
{
    // Empty text becomes no value, so a cell holding only an empty string still counts as blank in
    // isBlank.
    if (text.isEmpty())
        return SheetCell();
    return text;
}

// ---------------------------------------------------------------- .xls

class XlsHandle
{
public:
    explicit XlsHandle(const QString &path)
    {
        // A constructor that throws does not run its destructor, so a handle left by a failed open
        // has to be closed here first.
        if (freexl().open(QFile::encodeName(path).constData(), &m_handle) != FREEXL_OK) {
            closeNow();
            throw UserError(notReadable(path));
        }
    }
    ~XlsHandle() { closeNow(); }
    XlsHandle(const XlsHandle &) = delete;
    XlsHandle &operator=(const XlsHandle &) = delete;
    const void *get() const { return m_handle; }

private:
    void closeNow()
    {
        if (m_handle)
            freexl().close(m_handle);
        // Clearing the handle makes a repeated call harmless.
        m_handle = nullptr;
    }
    const void *m_handle = nullptr;
};

Worksheet readXls(const QString &path)
{
    const XlsHandle xls(path);
    unsigned int sheets = 0;
    if (freexl().get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK)
        throw UserError(notReadable(path));
    if (sheets == 0)
        throw UserError(QStringLiteral("该EXCEL文件中没有工作表！"));
    Worksheet sheet;
    const char *name = nullptr;
    // The name is optional: when it cannot be read it stays empty and the import goes on.
    if (freexl().get_worksheet_name(xls.get(), 0, &name) == FREEXL_OK && name)
        sheet.name = QString::fromUtf8(name);
    unsigned int rows = 0;
    unsigned short columns = 0;
    // FreeXL reports dimensions and cells of the active worksheet, so the selection must come
    // first.
    if (freexl().select_active_worksheet(xls.get(), 0) != FREEXL_OK ||
        freexl().worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK)
        throw UserError(notReadable(path));
    for (unsigned int r = 0; r < rows; ++r) {
        SheetRow row;
        // FreeXL counts rows from 0; the stored number is the one Excel shows.
        row.number = static_cast<int>(r) + 1;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue v;
            // One unreadable cell refuses the whole file, rather than leaving a gap that would
            // look like an empty cell.
            if (freexl().get_cell_value(xls.get(), r, c, &v) != FREEXL_OK)
                throw UserError(notReadable(path));
            SheetCell cell;
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell = QString::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = NumberCellText(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                // FreeXL delivers dates and times as ready text, so they take the same path as
                // strings. dateSerialText produces the same forms for the other format.
                cell = textCell(v.value.text_value ? QString::fromUtf8(v.value.text_value) : QString());
                break;
            default:
                break;
            }
            putCell(row, c, cell);
        }
        // Skipped rows leave gaps in the numbering: with row 2 blank, the stored rows are numbered
        // 1 and 3.
        if (!row.isBlank())
            sheet.rows.append(row);
    }
    return sheet;
}

// ---------------------------------------------------------------- .xlsx

class Zip
{
public:
    explicit Zip(const QString &path) : m_zip(minizip().open64(QFile::encodeName(path).constData()))
    {
        // Throwing here skips the destructor, which is right because there is no open package to
        // close.
        if (!m_zip)
            throw UserError(notReadable(path));
    }
    ~Zip() { minizip().close(m_zip); }
    Zip(const Zip &) = delete;
    Zip &operator=(const Zip &) = delete;

    // A part of the package; nothing when it is not there.
    std::optional<QByteArray> part(const QString &name) const
    {
        // Locating a part makes it the package's current file, and the open, read and close calls
        // below act on that one. Parts must therefore be read one after another.
        if (minizip().locateFile(m_zip, name.toUtf8().constData(), 0) != UNZ_OK)
            return std::nullopt;
        if (minizip().openCurrentFile(m_zip) != UNZ_OK)
            return std::nullopt;
        QByteArray out;
        char buf[65536];
        int n = 0;
        // The call returns the number of bytes read, 0 at the end of the part and a negative value
        // on an error.
        while ((n = minizip().readCurrentFile(m_zip, buf, sizeof buf)) > 0)
            out.append(buf, n);
        const bool whole = n == 0;
        minizip().closeCurrentFile(m_zip);
        // A part that breaks off is reported like an absent one, so half an XML text never reaches
        // the parsers.
        if (!whole)
            return std::nullopt;
        return out;
    }

private:
    unzFile m_zip;
};

bool isElement(const QXmlStreamReader &x, const char *name)
{
    return x.name() == QLatin1String(name);
}

// The text of a string item (<si> or <is>): its <t> runs, without the
// phonetic guides (<rPh>) that Excel adds to East Asian texts.
QString stringItem(QXmlStreamReader &x)
{
    // Remembered now because the reader's name changes with every step; it lets one function serve
    // both kinds of item.
    const QString end = x.name().toString();
    QString text;
    // Text counts only at depth zero. Rich text is split into several runs, and these are joined
    // in order.
    int phonetic = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (isElement(x, "rPh"))
                ++phonetic;
            else if (isElement(x, "t") && phonetic == 0)
                text += x.readElementText();
        } else if (x.isEndElement()) {
            if (isElement(x, "rPh"))
                --phonetic;
            else if (x.name() == end)
                break;
        }
    }
    return text;
}

// Where a relationship of a part points, as a name inside the package.
QString resolveTarget(const QString &base, const QString &target)
{
    // A leading slash means the package root, and names inside the zip carry no such slash.
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = base.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts.append(p);
    }
    return parts.join(QLatin1Char('/'));
}

// Built-in number formats that show a date or a time.
bool builtinDateFormat(int id)
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// A format code shows a date or time when it holds d, m, y, h or s outside
// quoted text, escapes and brackets (colours, conditions; [h] is elapsed time).
bool dateFormatCode(const QString &code)
{
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (quoted) {
            // Everything up to and including the closing quote is passed over, so a quoted word
            // with a d or an m in it does not make a date.
            quoted = c != QLatin1Char('"');
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('_') || c == QLatin1Char('*')) {
            // Each of these signs gives the next character a literal, spacing or fill role, so
            // that one is skipped: 0\d is a number format.
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = code.indexOf(QLatin1Char(']'), i);
            if (close < 0)
                return false;
            const QString inside = code.mid(i + 1, close - i - 1).toLower();
            // Elapsed time counts as a time. Other brackets are skipped whole, or the d in [Red]
            // would turn a number format into a date.
            if (inside == QLatin1String("h") || inside == QLatin1String("hh") || inside == QLatin1String("m") ||
                inside == QLatin1String("mm") || inside == QLatin1String("s") || inside == QLatin1String("ss"))
                return true;
            i = close;
        } else if (QStringLiteral("dmyhsDMYHS").contains(c)) {
            return true;
        }
    }
    return false;
}

// A date serial as the .xls reader gives dates: the day, the day and time,
// or the time of day alone.
QString dateSerialText(double serial, bool base1904)
{
    // A serial outside the range of dates is shown as the plain number it is.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958465.0)
        return NumberCellText(serial);
    // Rounding to whole seconds comes before the split, so a time just short of midnight carries
    // into the next day instead of losing a second. For example, 45000.5 gives day 45000 and 43200
    // seconds, which is 2023-03-15 12:00:00.
    const qint64 seconds = std::llround(serial * 86400.0);
    const qint64 days = seconds / 86400;
    const qint64 rest = seconds % 86400;
    const QTime time = QTime(0, 0).addSecs(static_cast<int>(rest));
    // In the 1900 system a serial below 1 has no day: 0.25 is 06:00:00. In the 1904 system day 0
    // is a real date, 1904-01-01. Below, one day is taken off from day 60 on, so day 61 falls on
    // 1900-03-01.
    if (days == 0 && !base1904)
        return time.toString(QStringLiteral("HH:mm:ss"));
    // Day 1 is 1900-01-01; day 60 is the 29th of February 1900 that never was.
    const QDate day =
        base1904 ? QDate(1904, 1, 1).addDays(days) : QDate(1899, 12, 31).addDays(days < 60 ? days : days - 1);
    if (rest == 0)
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    return day.toString(QStringLiteral("yyyy-MM-dd ")) + time.toString(QStringLiteral("HH:mm:ss"));
}

// "BC12" -> column 54 (0-based) and row 12; false when it is no reference.
bool cellReference(QStringView ref, int &column, int &row)
{
    // Letters are read as base-26 digits running from 1 to 26: BC is 2*26+3 = 55, and one less
    // gives the 0-based 54.
    int col = 0;
    qsizetype i = 0;
    for (; i < ref.size() && ref[i].isLetter(); ++i) {
        const char16_t c = ref[i].toUpper().unicode();
        // The bound is checked before each multiplication, so a long run of letters cannot
        // overflow the column.
        if (c < u'A' || c > u'Z' || col > 100000)
            return false;
        col = col * 26 + (c - u'A' + 1);
    }
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (i == 0 || !ok || r < 1)
        return false;
    // The outputs are set only on success, so a caller's preset values survive a malformed
    // reference.
    column = col - 1;
    row = r;
    return true;
}

struct XlsxStyles {
    QList<bool> dateXf; // cellXfs index -> shows a date
    bool base1904 = false;
};

XlsxStyles readStyles(const QByteArray &xml)
{
    XlsxStyles s;
    QHash<int, QString> codes;
    QList<int> xfFormats;
    QXmlStreamReader x(xml);
    // The styles part also has xf elements outside cellXfs. Counting those would shift the indexes
    // that the cells refer to.
    bool inXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            if (isElement(x, "numFmt"))
                codes.insert(x.attributes().value(QLatin1String("numFmtId")).toInt(),
                             x.attributes().value(QLatin1String("formatCode")).toString());
            else if (isElement(x, "cellXfs"))
                inXfs = true;
            else if (inXfs && isElement(x, "xf"))
                xfFormats << x.attributes().value(QLatin1String("numFmtId")).toInt();
        } else if (x.isEndElement() && isElement(x, "cellXfs")) {
            inXfs = false;
        }
    }
    // Resolved after the whole part is read, so the order of its sections does not matter. A code
    // defined in the file takes precedence over the built-in meaning of its id.
    for (int id : std::as_const(xfFormats))
        s.dateXf << (codes.contains(id) ? dateFormatCode(codes.value(id)) : builtinDateFormat(id));
    return s;
}

Worksheet readXlsx(const QString &path)
{
    const Zip zip(path);
    const std::optional<QByteArray> workbook = zip.part(QStringLiteral("xl/workbook.xml"));
    if (!workbook)
        throw UserError(notReadable(path));

    Worksheet sheet;
    QString sheetRel;
    bool base1904 = false;
    {
        QXmlStreamReader x(*workbook);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement())
                continue;
            if (isElement(x, "workbookPr")) {
                const QStringView d = x.attributes().value(QLatin1String("date1904"));
                // XML booleans may be written either way.
                base1904 = d == QLatin1String("1") || d == QLatin1String("true");
            } else if (isElement(x, "sheet") && sheetRel.isEmpty()) {
                sheet.name = x.attributes().value(QLatin1String("name")).toString();
                // The attribute is matched by its local name, so the namespace prefix is free.
                // Once sheetRel is filled, later sheets are passed over, which makes this the
                // first one listed.
                for (const QXmlStreamAttribute &a : x.attributes())
                    if (a.name() == QLatin1String("id"))
                        sheetRel = a.value().toString();
            }
        }
        if (x.hasError())
            throw UserError(notReadable(path));
    }
    if (sheetRel.isEmpty())
        throw UserError(QStringLiteral("该EXCEL文件中没有工作表！"));

    QString sheetPart;
    // These usual names serve when the relationships do not mention the parts.
    QString stringsPart = QStringLiteral("xl/sharedStrings.xml");
    QString stylesPart = QStringLiteral("xl/styles.xml");
    if (const auto rels = zip.part(QStringLiteral("xl/_rels/workbook.xml.rels"))) {
        QXmlStreamReader x(*rels);
        while (!x.atEnd()) {
            x.readNext();
            if (!x.isStartElement() || !isElement(x, "Relationship"))
                continue;
            const QString target =
                resolveTarget(QStringLiteral("xl"), x.attributes().value(QLatin1String("Target")).toString());
            const QStringView type = x.attributes().value(QLatin1String("Type"));
            if (x.attributes().value(QLatin1String("Id")) == sheetRel)
                sheetPart = target;
            else if (type.endsWith(QLatin1String("/sharedStrings")))
                stringsPart = target;
            else if (type.endsWith(QLatin1String("/styles")))
                stylesPart = target;
        }
    }
    // Without its relationship the sheet's part is unknown, and reading some other sheet instead
    // would import the wrong data.
    if (sheetPart.isEmpty())
        throw UserError(notReadable(path));

    QStringList shared;
    if (const auto strings = zip.part(stringsPart)) {
        QXmlStreamReader x(*strings);
        while (!x.atEnd()) {
            x.readNext();
            // Each item is appended even when its text is empty, because cells refer to strings by
            // position.
            if (x.isStartElement() && isElement(x, "si"))
                shared << stringItem(x);
        }
    }
    XlsxStyles styles;
    // Without a styles part the list stays empty, and date cells then come out as plain numbers.
    if (const auto xml = zip.part(stylesPart))
        styles = readStyles(*xml);
    // Must follow the assignment above, which replaces the whole structure.
    styles.base1904 = base1904;

    const std::optional<QByteArray> xml = zip.part(sheetPart);
    if (!xml)
        throw UserError(notReadable(path));
    QXmlStreamReader x(*xml);
    SheetRow row;
    bool inRow = false;
    int lastRow = 0;
    int lastColumn = -1;
    // Called when a row starts, when it ends and after the loop; inRow ensures that a row is added
    // once.
    const auto endRow = [&] {
        if (inRow && !row.isBlank())
            sheet.rows.append(row);
        inRow = false;
    };
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && isElement(x, "row")) {
            endRow();
            row = SheetRow();
            bool ok = false;
            const int n = x.attributes().value(QLatin1String("r")).toInt(&ok);
            // Row numbers always rise. A missing, repeated or smaller number becomes the last one
            // plus 1: after row 5, a row marked 3 is numbered 6.
            row.number = ok && n > lastRow ? n : lastRow + 1;
            lastRow = row.number;
            lastColumn = -1;
            inRow = true;
        } else if (x.isStartElement() && isElement(x, "c") && inRow) {
            // A cell without a usable reference goes right after the previous one. Whatever row a
            // reference names, the cell stays in the row that encloses it.
            int column = lastColumn + 1;
            int rowNumber = row.number;
            const QStringView ref = x.attributes().value(QLatin1String("r"));
            if (!ref.isEmpty() && !cellReference(ref, column, rowNumber))
                column = lastColumn + 1;
            // Advanced before the value is read, so an empty cell still takes up its column for
            // the cells after it.
            lastColumn = column;
            const QString type = x.attributes().value(QLatin1String("t")).toString();
            const int style = x.attributes().value(QLatin1String("s")).toInt();
            QString value;
            bool hasValue = false;
            // Reads on to the end of the cell. A formula's own text is passed over and its stored
            // result is used.
            while (!x.atEnd()) {
                x.readNext();
                if (x.isStartElement() && isElement(x, "v")) {
                    value = x.readElementText();
                    hasValue = true;
                } else if (x.isStartElement() && isElement(x, "is")) {
                    value = stringItem(x);
                    hasValue = true;
                } else if (x.isEndElement() && isElement(x, "c")) {
                    break;
                }
            }
            if (!hasValue)
                continue;
            SheetCell cell;
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.trimmed().toInt(&ok);
                // An index outside the string table refuses the file, since any substitute text
                // would be wrong data.
                if (!ok || index < 0 || index >= shared.size())
                    throw UserError(notReadable(path));
                cell = textCell(shared[index]);
            } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str") ||
                       type == QLatin1String("e") || type == QLatin1String("d")) {
                // Formula strings, error values and ISO dates already hold their text and are kept
                // as written.
                cell = textCell(value);
            } else if (type == QLatin1String("b")) {
                cell = value.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
            } else {
                bool ok = false;
                const double number = value.trimmed().toDouble(&ok);
                // Text that is no number is kept rather than dropped.
                if (!ok)
                    cell = textCell(value);
                else if (style >= 0 && style < styles.dateXf.size() && styles.dateXf[style])
                    cell = dateSerialText(number, styles.base1904);
                else
                    cell = NumberCellText(number);
            }
            putCell(row, column, cell);
        } else if (x.isEndElement() && isElement(x, "row")) {
            endRow();
        }
    }
    // Takes in a row still open when the reader stops; after a closed row it does nothing.
    endRow();
    // The loop also ends on a parse error, so this check is what separates a complete sheet from
    // one that broke off.
    if (x.hasError()) {
        qCWarning(lcPoints) << "worksheet of" << path << "is not well formed:" << x.errorString();
        throw UserError(notReadable(path));
    }
    return sheet;
}

} // namespace

bool SheetRow::isBlank() const
{
    for (const SheetCell &c : cells)
        if (c)
            return false;
    return true;
}

QString NumberCellText(double value)
{
    // A whole number gets no decimal point: 12.0 becomes 12. The bound keeps the cast within the
    // range of qint64.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    // Fifteen significant digits hide binary rounding noise: 0.1+0.2 comes out as 0.3.
    return QString::number(value, 'g', 15);
}

Worksheet ReadFirstWorksheet(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw UserError(QStringLiteral("找不到要导入的EXCEL文件：%1").arg(QDir::toNativeSeparators(path)));
    if (!file.open(QIODevice::ReadOnly))
        throw UserError(notReadable(path));
    // The content decides the format, not the extension, so a renamed workbook is still read. A
    // file shorter than a signature matches neither.
    const QByteArray head = file.read(8);
    // Closed before a reader opens the same path through its own library.
    file.close();
    // An Excel 97-2003 workbook is a compound document; an .xlsx is a zip package.
    static const QByteArray compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == compound)
        return readXls(path);
    if (head.startsWith("PK\x03\x04"))
        return readXlsx(path);
    throw UserError(notReadable(path));
}

} // namespace zv::points
