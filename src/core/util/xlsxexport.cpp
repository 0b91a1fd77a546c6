/*
 * Writes a grid of values to an Excel workbook, splitting long lists over several sheets. The
 * writer library is loaded on first use, and the calls to it go through one table of function
 * pointers. An export prepares a partial file beside the target, builds the cell formats, writes
 * header and data row by row, closes the workbook and only then renames the file over the target.
 * Failures of the library or the file become a UserError, and unwinding then frees the workbook
 * and removes the partial file.
 */
#include "core/util/xlsxexport.h"

#include "core/util/currency.h"
#include "core/util/errors.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <dlfcn.h>
#include <filesystem>
#include <optional>
#include <system_error>
#include <type_traits>

namespace zv::xlsx
{
namespace
{

// The Excel writer library is loaded the first time a workbook is written,
// not with the program: it brings OpenSSL's crypto library along, which the
// program's start would otherwise pay for.
struct WriterLibrary {
    // Each member takes its exact type from the library's header; decltype does not evaluate the
    // name, so this creates no link-time need for the function.
    decltype(&::workbook_new_opt) workbook_new_opt;
    decltype(&::lxw_workbook_free) lxw_workbook_free;
    decltype(&::workbook_close) workbook_close;
    decltype(&::workbook_add_format) workbook_add_format;
    decltype(&::format_set_font_name) format_set_font_name;
    decltype(&::format_set_font_size) format_set_font_size;
    decltype(&::format_set_border) format_set_border;
    decltype(&::format_set_bold) format_set_bold;
    decltype(&::format_set_align) format_set_align;
    decltype(&::format_set_num_format) format_set_num_format;
    decltype(&::lxw_strerror) lxw_strerror;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet;
    decltype(&::worksheet_set_column) worksheet_set_column;
    decltype(&::worksheet_write_string) worksheet_write_string;
    decltype(&::worksheet_write_blank) worksheet_write_blank;
    decltype(&::worksheet_write_number) worksheet_write_number;
    decltype(&::worksheet_write_datetime) worksheet_write_datetime;
};

// Gives the table of loaded functions, or throws UserError. The static is initialised once, even
// with several threads calling, and a failed load is remembered as well: later calls throw the
// same error without trying again.
const WriterLibrary &writer()
{
    // Declared before library because the loading below writes the reason into it.
    static QString problem;
    static const std::optional<WriterLibrary> library = []() -> std::optional<WriterLibrary> {
        void *handle = dlopen(ZV_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            problem = QString::fromLocal8Bit(dlerror());
            return std::nullopt;
        }
        WriterLibrary w{};
        bool complete = true;
        // Looks up one function and casts it to the type of the member passed in. A missing one
        // does not stop the loop of lookups, so problem ends up naming the last one not found.
        const auto resolve = [&](auto &entry, const char *name) {
            entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(handle, name));
            if (!entry) {
                complete = false;
                problem = QStringLiteral("%1 not found").arg(QLatin1String(name));
            }
        };
        // Every member of WriterLibrary needs its line here: one left out would stay null without
        // clearing complete, and crash at its first call.
        resolve(w.workbook_new_opt, "workbook_new_opt");
        resolve(w.lxw_workbook_free, "lxw_workbook_free");
        resolve(w.workbook_close, "workbook_close");
        resolve(w.workbook_add_format, "workbook_add_format");
        resolve(w.format_set_font_name, "format_set_font_name");
        resolve(w.format_set_font_size, "format_set_font_size");
        resolve(w.format_set_border, "format_set_border");
        resolve(w.format_set_bold, "format_set_bold");
        resolve(w.format_set_align, "format_set_align");
        resolve(w.format_set_num_format, "format_set_num_format");
        resolve(w.lxw_strerror, "lxw_strerror");
        resolve(w.workbook_add_worksheet, "workbook_add_worksheet");
        resolve(w.worksheet_set_column, "worksheet_set_column");
        resolve(w.worksheet_write_string, "worksheet_write_string");
        resolve(w.worksheet_write_blank, "worksheet_write_blank");
        resolve(w.worksheet_write_number, "worksheet_write_number");
        resolve(w.worksheet_write_datetime, "worksheet_write_datetime");
        if (!complete)
            return std::nullopt;
        // Kept loaded for the rest of the run.
        return w;
    }();
    if (!library)
        throw UserError(QStringLiteral("无法载入 Excel 文件写入组件“%1”，无法导出：%2")
                            .arg(QLatin1String(ZV_XLSXWRITER_SONAME), problem));
    return *library;
}

const QString CannotWrite = QStringLiteral("路径不存在或者文件不可写(其它程序已经打开了此文件！)");
// The fonts of the printed lists: 宋体, 12 pixels (9 points).
const char *const SheetFont = "宋体";
constexpr double SheetFontSize = 9;
// A sheet cell holds at most this many characters.
constexpr int MaxCellChars = 32767;

// Owns the library's workbook for the length of an export. Formats and sheets made from it belong
// to it and are freed with it, so their pointers must not be used after close() or the destructor.
// Copying is deleted because two owners would free the same workbook twice.
class Workbook
{
public:
    explicit Workbook(const QByteArray &file)
    {
        // With constant_memory only the current row is held, so rows must be written from top to
        // bottom; a finished row cannot be gone back to. ZIP64 lets the packed file pass the 4 GB
        // limit of a plain zip.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE; // rows go to disk as they are written
        options.use_zip64 = LXW_TRUE;
        m_wb = writer().workbook_new_opt(file.constData(), &options);
        if (!m_wb)
            throw UserError(CannotWrite);
    }
    ~Workbook()
    {
        // A workbook abandoned by an error is freed without being written.
        if (m_wb)
            writer().lxw_workbook_free(m_wb);
    }
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    lxw_workbook *get() const { return m_wb; }
    lxw_error close()
    {
        // workbook_close frees the workbook whether or not it succeeds, so the pointer is cleared
        // at once to keep the destructor from freeing it again.
        lxw_error e = writer().workbook_close(m_wb);
        m_wb = nullptr;
        return e;
    }

private:
    lxw_workbook *m_wb = nullptr;
};

// Makes a new format with the font and thin border shared by header and data cells. Each call
// gives a separate object, so callers can add bold or a number format without changing other
// cells.
lxw_format *baseFormat(lxw_workbook *wb)
{
    lxw_format *f = writer().workbook_add_format(wb);
    writer().format_set_font_name(f, SheetFont);
    writer().format_set_font_size(f, SheetFontSize);
    writer().format_set_border(f, LXW_BORDER_THIN);
    return f;
}

QString defaultFormat(CellKind kind)
{
    return kind == CellKind::DateTime ? QStringLiteral("yyyy-MM-dd HH:mm:ss") : QStringLiteral("yyyy-MM-dd");
}

struct DayAndTime {
    QDate date;
    QTime time;
};

// Reads "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss" by hand: the stored texts are
// fixed, and a parse through the local time zone for every cell of a large
// list costs more than writing the workbook.
std::optional<DayAndTime> parseStored(const QString &s)
{
    // Reads n ASCII digits starting at at into out, and leaves out untouched on a failure. It does
    // not check the length of s; the size test below must come first.
    auto digits = [&](qsizetype at, int n, int *out) {
        int v = 0;
        for (int i = 0; i < n; ++i) {
            const QChar c = s[at + i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            v = v * 10 + (c.unicode() - '0');
        }
        *out = v;
        return true;
    };
    // Just the two full lengths pass, which keeps every index below inside the text. A
    // 10-character date leaves the time at 00:00:00.
    if (s.size() != 10 && s.size() != 19)
        return std::nullopt;
    int y = 0, m = 0, d = 0, hh = 0, mm = 0, ss = 0;
    if (!digits(0, 4, &y) || s[4] != QLatin1Char('-') || !digits(5, 2, &m) || s[7] != QLatin1Char('-') ||
        !digits(8, 2, &d))
        return std::nullopt;
    if (s.size() == 19 && (s[10] != QLatin1Char(' ') || !digits(11, 2, &hh) || s[13] != QLatin1Char(':') ||
                           !digits(14, 2, &mm) || s[16] != QLatin1Char(':') || !digits(17, 2, &ss)))
        return std::nullopt;
    const QDate date(y, m, d);
    const QTime time(hh, mm, ss);
    // Digits in the right places are not enough: "2024-02-30" gets this far and is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return DayAndTime{date, time};
}

// Takes a date from a QDate, a QDateTime or stored text. Gives none when it is no valid date or
// its year lies outside 1900 to 9999; the caller then writes the value as text.
std::optional<DayAndTime> dateValue(const QVariant &v)
{
    std::optional<DayAndTime> t;
    switch (v.typeId()) {
    case QMetaType::QDate:
        t = DayAndTime{v.toDate(), QTime(0, 0)};
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        t = DayAndTime{dt.date(), dt.time()};
        break;
    }
    default:
        t = parseStored(v.toString().trimmed());
    }
    // Sheets count days from 1900; anything earlier stays text.
    if (!t || !t->date.isValid() || t->date.year() < 1900 || t->date.year() > 9999)
        return std::nullopt;
    return t;
}

// Cuts over-long text, because the library refuses a longer string with an error and that would
// end the whole export.
QByteArray cellText(const QString &s)
{
    return (s.size() > MaxCellChars ? s.left(MaxCellChars) : s).toUtf8();
}

// The formats of one column, at the same index as the column itself. A null column format leaves
// the sheet column at its default; fallbackText serves values that do not fit the column's kind.
struct ColumnFormats {
    lxw_format *cell = nullptr;
    lxw_format *column = nullptr; // default format of the whole sheet column
    lxw_format *fallbackText = nullptr;
};

} // namespace

QString excelDateFormat(const QString &qtFormat)
{
    // Qt's M (month) and H (hour) are lower case in a sheet; a sheet tells
    // minutes from months by their place after an hour.
    QString f = qtFormat;
    // The replacement is case-sensitive and goes over the whole text, so quoted literal parts
    // change too.
    f.replace(QLatin1Char('M'), QLatin1Char('m'));
    f.replace(QLatin1Char('H'), QLatin1Char('h'));
    return f;
}

Result writeWorkbook(const QString &path, const QList<Column> &columns, qsizetype rowCount, const CellSource &cell,
                     const Progress &progress, const Options &options)
{
    // Checked before anything is created, so a refused grid leaves no file behind.
    if (columns.size() > MaxColumns)
        throw UserError(TooManyColumns);
    // Limits out of range are corrected, not refused. At least 2 leaves room for the header and
    // one data row, without which no row would ever fit.
    const int maxSheetRow = std::clamp(options.maxSheetRow, 2, static_cast<int>(LXW_ROW_MAX));
    const int chunk = std::max(1, options.chunkRows);
    const int perSheet = dataRowsPerSheet(maxSheetRow);

    // Written beside the target and moved over it at the end, so a failed
    // export never leaves a broken file in place of one the user had.
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        throw UserError(CannotWrite);
    QString partial;
    {
        // The temporary file only reserves a unique name. It lies in the target's folder so that
        // the final rename stays within one file system, and auto-removal is off because the file
        // must outlive this block, which closes it before the library opens it by name.
        QTemporaryFile tmp(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(target.fileName())));
        tmp.setAutoRemove(false);
        if (!tmp.open())
            throw UserError(CannotWrite);
        partial = tmp.fileName();
    }
    // Removes the partial file on every way out until its name is cleared. Declared before the
    // workbook, it is destroyed after it, so the workbook is freed first.
    struct RemovePartial {
        QString file;
        ~RemovePartial()
        {
            if (!file.isEmpty())
                QFile::remove(file);
        }
    } cleanup{partial};

    Workbook book(QFile::encodeName(partial));
    lxw_workbook *wb = book.get();

    lxw_format *head = baseFormat(wb);
    writer().format_set_bold(head);
    writer().format_set_align(head, LXW_ALIGN_VERTICAL_CENTER);

    lxw_format *text = baseFormat(wb);
    writer().format_set_num_format(text, "@");
    // Applies to the whole sheet column, beyond the data too, so it is made without baseFormat:
    // its border would otherwise be drawn down every empty row.
    lxw_format *textColumn = writer().workbook_add_format(wb);
    writer().format_set_num_format(textColumn, "@");
    lxw_format *number = baseFormat(wb);
    lxw_format *money = baseFormat(wb);
    writer().format_set_num_format(money, "\"￥\"###0.00");
    QHash<QString, lxw_format *> dateFormats;

    QList<ColumnFormats> formats;
    for (const Column &c : columns) {
        ColumnFormats f;
        f.fallbackText = text;
        switch (c.kind) {
        case CellKind::Text:
            f.cell = text;
            f.column = textColumn;
            break;
        case CellKind::Number:
        case CellKind::Fixed:
            f.cell = number;
            break;
        case CellKind::Money:
            f.cell = money;
            break;
        case CellKind::Date:
        case CellKind::DateTime: {
            const QString fmt = excelDateFormat(c.displayFormat.isEmpty() ? defaultFormat(c.kind) : c.displayFormat);
            // Date columns with the same display format share one format object.
            if (!dateFormats.contains(fmt)) {
                lxw_format *d = baseFormat(wb);
                writer().format_set_num_format(d, fmt.toUtf8().constData());
                dateFormats.insert(fmt, d);
            }
            f.cell = dateFormats.value(fmt);
            break;
        }
        }
        formats.append(f);
    }

    // Turns an error code of the library into a UserError with the library's own text, so the
    // first failed call ends the export.
    auto check = [](lxw_error e) {
        if (e != LXW_NO_ERROR)
            throw UserError(QString::fromUtf8(writer().lxw_strerror(e)));
    };

    // Adds a sheet, sets its column widths and writes the header into row 0. The header has to
    // come before the data because rows can only be written downwards.
    auto startSheet = [&]() {
        lxw_worksheet *ws = writer().workbook_add_worksheet(wb, nullptr);
        if (!ws)
            throw UserError(CannotWrite);
        for (int c = 0; c < columns.size(); ++c)
            check(writer().worksheet_set_column(ws, c, c, std::clamp(columns[c].width, 0, 255), formats[c].column));
        for (int c = 0; c < columns.size(); ++c)
            check(writer().worksheet_write_string(ws, 0, c, cellText(columns[c].caption).constData(), head));
        return ws;
    };

    auto writeCell = [&](lxw_worksheet *ws, lxw_row_t r, lxw_col_t c, const QVariant &v) {
        const ColumnFormats &f = formats[c];
        if (!v.isValid() || v.isNull()) {
            // A blank written with a format keeps its border, so empty cells do not leave gaps in
            // the grid.
            check(writer().worksheet_write_blank(ws, r, c, f.cell));
            return;
        }
        switch (columns[c].kind) {
        case CellKind::Text:
            break;
        case CellKind::Number: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // Text is left out here even when it converts, and goes through Currency::parse below.
            // Text that does not parse either is written as text.
            if (ok && v.typeId() != QMetaType::QString) {
                check(writer().worksheet_write_number(ws, r, c, d, f.cell));
                return;
            }
            if (const auto parsed = Currency::parse(v.toString())) {
                check(writer().worksheet_write_number(ws, r, c, parsed->toDouble(), f.cell));
                return;
            }
            break;
        }
        case CellKind::Money:
        case CellKind::Fixed: {
            // A Currency is taken as it is; other values are read as stored ten-thousandths, so
            // 125000 becomes 12.5 and a money cell shows ￥12.50.
            const Currency amount =
                v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>() : Currency::fromDb(v);
            check(writer().worksheet_write_number(ws, r, c, amount.toDouble(), f.cell));
            return;
        }
        case CellKind::Date:
        case CellKind::DateTime:
            if (const auto t = dateValue(v)) {
                const QDate d = t->date;
                const QTime tm = t->time;
                // Milliseconds become a fraction of the second: 9 s and 250 ms give 9.25.
                lxw_datetime dt{d.year(), d.month(), d.day(), tm.hour(), tm.minute(), tm.second() + tm.msec() / 1000.0};
                check(writer().worksheet_write_datetime(ws, r, c, &dt, f.cell));
                return;
            }
            break;
        }
        // Reached by text columns and by numbers or dates that could not be read. The text format
        // keeps such a value as it was, where the column's own format would not suit it.
        check(writer().worksheet_write_string(ws, r, c, cellText(v.toString()).constData(), f.fallbackText));
    };

    Result result;
    lxw_worksheet *ws = startSheet();
    result.sheets = 1;
    int sheetRow = 1; // 0-based row of the next data row on the current sheet
    qsizetype sinceReport = 0;
    // The source is asked for each cell once, row by row and from left to right.
    for (qsizetype row = 0; row < rowCount; ++row) {
        // A new sheet starts only when another row is waiting, so a full last sheet is not
        // followed by an empty one. With maxSheetRow 3, perSheet is 2 and five rows fill sheets of
        // 2, 2 and 1.
        if (sheetRow > perSheet) {
            ws = startSheet();
            ++result.sheets;
            sheetRow = 1;
        }
        for (int c = 0; c < columns.size(); ++c)
            writeCell(ws, static_cast<lxw_row_t>(sheetRow), static_cast<lxw_col_t>(c), cell(row, c));
        ++sheetRow;
        ++result.rows;
        if (++sinceReport >= chunk) {
            sinceReport = 0;
            if (progress)
                progress(result.rows);
        }
    }
    // Reports the rows since the last full chunk. With chunks of 1000, 2500 rows report 1000, 2000
    // and 2500, while 2000 rows do not report 2000 twice; an empty list still reports 0 once.
    if (progress && (sinceReport > 0 || rowCount == 0))
        progress(result.rows);

    lxw_error e = LXW_NO_ERROR;
    // The closure refers to e and book on this stack, and e is read right afterwards. runClose
    // must therefore return only after close has finished, even when it uses another thread.
    const std::function<void()> close = [&] { e = book.close(); };
    if (options.runClose)
        options.runClose(close);
    else
        close();
    // A file that cannot be created gets the message about the path; other errors keep the
    // library's text.
    if (e == LXW_ERROR_CREATING_XLSX_FILE)
        throw UserError(CannotWrite);
    check(e);

    std::error_code ec;
    // The rename replaces an existing target in one step. With ec it reports a failure without
    // throwing a filesystem exception, so the user gets a UserError and cleanup still removes the
    // partial file.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(partial).toStdString()),
                            std::filesystem::path(QFile::encodeName(target.absoluteFilePath()).toStdString()), ec);
    if (ec)
        throw UserError(CannotWrite);
    // The partial file is now the target, so its removal is called off.
    cleanup.file.clear();
    // The workbook is the user's own file: readable like any other document.
    QFile::setPermissions(target.absoluteFilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return result;
}

} // namespace zv::xlsx
