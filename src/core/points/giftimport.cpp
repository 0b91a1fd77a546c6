/*
 * Loads the rows of a worksheet into the gift table dhsp. The import reads the sheet, finds each
 * column by its title, then checks and inserts row after row inside one transaction. The only
 * commit comes after the last row, so each refusal on the way returns without it, and that is what
 * keeps an import whole or absent. Number parsing is shared with the gift dialog through
 * ParseGiftNumber.
 */
#include "core/points/giftimport.h"

#include "core/points/gifts.h"
#include "core/points/xlsreader.h"
#include "core/util/errors.h"
#include "core/util/pinyin.h"
#include "core/util/sql.h"
#include "core/util/textlimits.h"

#include <QSqlQuery>
#include <array>

namespace zv::points
{
namespace
{

// These values index both GiftImportTitles() and the array of found columns, so their order must
// match the titles' order. Swapping Stock and Points in one place only would import stock as
// points.
enum Column { Number, Name, Barcode, Stock, Points, Remark, ColumnCount };

// The row is filled in before what is appended, so a percent sign in what is not taken for a
// placeholder.
GiftImportRefusal rowRefusal(int row, const QString &what)
{
    return GiftImportRefusal{QStringLiteral("要导入的EXCEL数据中，第%1行").arg(row) + what, texts::CaptionHint,
                             RefusalIcon::Warning, GiftImportProblem::Row};
}

} // namespace

const QStringList &GiftImportTitles()
{
    static const QStringList titles = {QStringLiteral("商品编号"), QStringLiteral("商品名称"), QStringLiteral("条形码"),
                                       QStringLiteral("库存数量"), QStringLiteral("兑换积分"), QStringLiteral("备注")};
    return titles;
}

GiftImportResult ImportGifts(const QSqlDatabase &db, const QString &path, const GiftImportProgress &progress)
{
    GiftImportResult r;
    Worksheet sheet;
    // Only a UserError becomes a refusal; other exceptions pass on to the caller.
    try {
        sheet = ReadFirstWorksheet(path);
    } catch (const UserError &e) {
        r.refusal = GiftImportRefusal{e.text(), texts::CaptionHint, RefusalIcon::Error, GiftImportProblem::Workbook};
        return r;
    }

    // The first row holding anything carries the titles.
    std::array<int, ColumnCount> at;
    // -1 marks a title not found yet.
    at.fill(-1);
    const int headerRow = sheet.rows.isEmpty() ? 1 : sheet.rows.first().number;
    if (!sheet.rows.isEmpty()) {
        const SheetRow &header = sheet.rows.first();
        for (int c = 0; c < header.cells.size(); ++c) {
            const QString title = header.cell(c).value_or(QString()).trimmed();
            const qsizetype i = GiftImportTitles().indexOf(title);
            // Titles that are not in the list are skipped, and of a repeated title the leftmost
            // column counts.
            if (i >= 0 && at[i] < 0)
                at[i] = c;
        }
    }
    QStringList missing;
    for (int i = 0; i < ColumnCount; ++i)
        if (at[i] < 0)
            missing << QStringLiteral("“") + GiftImportTitles()[i] + QStringLiteral("”");
    if (!missing.isEmpty()) {
        r.refusal = GiftImportRefusal{QStringLiteral("要导入的EXCEL数据中，第%1行没有%2列标题，不能导入！")
                                          .arg(headerRow)
                                          .arg(missing.join(QStringLiteral("、"))),
                                      texts::CaptionHint, RefusalIcon::Error, GiftImportProblem::Titles};
        return r;
    }

    // Not negative here: a sheet without rows lacks every title and was refused above.
    const int total = static_cast<int>(sheet.rows.size()) - 1;
    Transaction t(db);
    QSqlQuery count = prepareQuery(db, QStringLiteral("select count(ID) from dhsp where spid=?"));
    // Qt binds a null QString as NULL; coalesce stores '' instead for the optional texts.
    QSqlQuery insert = prepareQuery(db, QStringLiteral("insert into dhsp (spid, spmc, sptm, pyjm, kcsl, dhjf, bz) "
                                                       "values (?, ?, coalesce(?, ''), coalesce(?, ''), ?, ?, "
                                                       "coalesce(?, ''))"));
    int done = 0;
    for (qsizetype i = 1; i < sheet.rows.size(); ++i) {
        const SheetRow &row = sheet.rows[i];
        const auto cell = [&](Column c) { return row.cell(at[c]); };
        const SheetCell spid = cell(Number);
        if (!spid) {
            r.refusal = rowRefusal(row.number, QStringLiteral("的商品编号为空，不能导入！"));
            return r;
        }
        // Texts are kept within their columns, as the gift dialog's boxes keep them.
        const auto kept = [](const QString &text, const char *column) {
            return CutToColumn(text, QString::fromLatin1(column));
        };
        // Cut before the look-up, so that the number compared is the one stored. Two long numbers
        // that differ only past the column's limit therefore count as the same.
        const QString number = kept(*spid, "spid");
        // Inside the transaction: a number repeated in the workbook is refused at its second row.
        count.bindValue(0, number);
        execQuery(count);
        const bool taken = count.next() && count.value(0).toLongLong() > 0;
        // Ends the select before the insert runs and before the next row binds its number.
        count.finish();
        if (taken) {
            r.refusal = rowRefusal(row.number, QStringLiteral("的商品编号在数据库中重复，请检查！"));
            return r;
        }
        const SheetCell spmc = cell(Name);
        if (!spmc) {
            r.refusal = rowRefusal(row.number, QStringLiteral("的商品名称为空，不能导入！"));
            return r;
        }
        // "12.5" fails at the point and "-3" at the sign; a number above MaxGiftNumber gets the
        // same message.
        const std::optional<qint64> kcsl = ParseGiftNumber(cell(Stock).value_or(QString()));
        if (!kcsl) {
            r.refusal = rowRefusal(row.number, QStringLiteral("的库存数量数据格式不是整数型，不能导入！"));
            return r;
        }
        const std::optional<qint64> dhjf = ParseGiftNumber(cell(Points).value_or(QString()));
        if (!dhjf) {
            r.refusal = rowRefusal(row.number, QStringLiteral("兑换积分的数据格式不是整数型，不能导入！"));
            return r;
        }
        // In the order of the insert's columns, since the values are bound by position. The
        // initials are taken from the full name and cut afterwards.
        const QVariantList values = {number,
                                     kept(*spmc, "spmc"),
                                     kept(cell(Barcode).value_or(QString()), "sptm"),
                                     kept(GetPinyinCode(*spmc, PinyinInitial), "pyjm"),
                                     *kcsl,
                                     *dhjf,
                                     kept(cell(Remark).value_or(QString()), "bz")};
        for (int v = 0; v < values.size(); ++v)
            insert.bindValue(v, values[v]);
        execQuery(insert);
        ++done;
        // Reported before the commit: a row counted here is still dropped when a later one is
        // refused. Calling an empty std::function would throw, hence the test.
        if (progress)
            progress(done, total);
    }
    t.commit();
    // Set only after the commit, so a refused result keeps 0. A sheet with nothing below its
    // titles is no refusal and also reports 0.
    r.imported = done;
    return r;
}

} // namespace zv::points
