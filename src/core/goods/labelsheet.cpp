/*
 * Turns marks on kcxx rows into printed label pages. The chosen goods are the rows with tmselect
 * other than 0; they are read in ID order, encoded one by one into a LabelSheet, and painted page
 * by page. Goods that cannot be encoded go to a separate refused list, so they leave no gap on the
 * paper. A label's position in the labels list alone decides its page and band, so page counting,
 * placing and painting must all use the same PerPage.
 */
#include "core/goods/labelsheet.h"

#include "core/util/printfont.h"
#include "core/util/sql.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QSqlQuery>

namespace zv::goods
{
namespace
{

const QString ListSelect = QStringLiteral("select bh,spmc,sptm,spgg,dw,kcsl,tmselect from kcxx");

QFont labelFont()
{
    QFont font;
    // Arial where it is installed; the CJK face for the names' Chinese. In
    // their print copies, so that a sheet saved as a PDF reads back as printed.
    font.setFamilies(PrintFamilies(
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Noto Sans CJK SC")}));
    font.setStyleHint(QFont::SansSerif);
    // The sheet is painted beside the window: the first of a run waits there for the copies.
    AwaitPrintCopies();
    return font;
}

} // namespace

criteria::SqlText LabelListStatement(std::optional<qint64> category)
{
    if (!category)
        return {ListSelect, {}};
    // The category number is bound to the single placeholder; goods of other categories are not
    // listed, even when marked.
    return {ListSelect + QStringLiteral(" where lbid=?"), {*category}};
}

criteria::SqlText LabelSearchStatement(const QString &typed)
{
    const QString t = typed.trimmed();
    if (t.isEmpty())
        return {ListSelect, {}};
    // One pattern serves all four columns and is therefore bound four times, once for each
    // placeholder.
    const QString pattern = criteria::containing(t);
    return {ListSelect + QStringLiteral(" where (bh like ? escape '\\') or (spmc like ? escape '\\') or "
                                        "(pyjm like ? escape '\\') or (sptm like ? escape '\\')"),
            {pattern, pattern, pattern, pattern}};
}

void SetGoodsMark(const QSqlDatabase &db, const QString &bh, bool marked)
{
    runQuery(db, QStringLiteral("update kcxx set tmselect=? where bh=?"), {marked ? 1 : 0, bh});
}

void SetGoodsMarks(const QSqlDatabase &db, const QStringList &numbers, bool marked)
{
    // An exception from any update leaves before the commit, so the marks change for the whole
    // list or for none of it. The statement is prepared once and only its values change per
    // number.
    Transaction t(db);
    QSqlQuery q = prepareQuery(db, QStringLiteral("update kcxx set tmselect=? where bh=?"));
    for (const QString &bh : numbers) {
        q.bindValue(0, marked ? 1 : 0);
        q.bindValue(1, bh);
        execQuery(q);
    }
    t.commit();
}

void ClearAllMarks(const QSqlDatabase &db)
{
    runQuery(db, QStringLiteral("update kcxx set tmselect=0 where tmselect<>0"));
}

int MarkedGoodsCount(const QSqlDatabase &db)
{
    return scalar(db, QStringLiteral("select count(*) from kcxx where tmselect<>0")).toInt();
}

QList<LabelGoods> MarkedGoods(const QSqlDatabase &db, LabelContent content)
{
    // Both statements select the columns in the member order of LabelGoods, because the rows below
    // are filled by position. The barcode variant also drops rows whose sptm is null, as a
    // comparison with null is not true.
    const QString sql = content == LabelContent::Barcode
                            ? QStringLiteral("select bh,sptm,spmc from kcxx where sptm<>'' and tmselect<>0 order by ID")
                            : QStringLiteral("select bh,sptm,spmc from kcxx where tmselect<>0 order by ID");
    QSqlQuery q = runQuery(db, sql);
    QList<LabelGoods> out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

int LabelSheet::pageCount() const
{
    // Division rounded up: 30 labels give 59 / 30 = 1 page, 31 give 60 / 30 = 2, and none give 29
    // / 30 = 0.
    return static_cast<int>((labels.size() + labellayout::PerPage - 1) / labellayout::PerPage);
}

QString LabelSheet::refusalMessage() const
{
    if (refused.isEmpty())
        return {};
    QStringList lines;
    lines << QStringLiteral("下列商品的条码内容不能用%1打印，没有为它们生成标签：").arg(BarcodeEntryName(entry));
    for (const RefusedLabel &r : refused)
        lines << QStringLiteral("商品〖%1〗《%2》的“%3”：%4").arg(r.goods.bh, r.goods.spmc, r.text, r.reason);
    return lines.join(QLatin1Char('\n'));
}

LabelSheet BuildLabelSheet(const QList<LabelGoods> &goods, BarcodeEntry entry, LabelContent content)
{
    LabelSheet sheet;
    sheet.entry = entry;
    sheet.content = content;
    for (const LabelGoods &g : goods) {
        const QString text = content == LabelContent::Barcode ? g.sptm : g.bh;
        // Encoding throws before anything is appended, so an item lands in exactly one of the two
        // lists, and one bad text does not stop the rest.
        try {
            sheet.labels.append({g, Barcode::encode(entry, text)});
        } catch (const BarcodeError &e) {
            sheet.refused.append({g, text, e.text()});
        }
    }
    return sheet;
}

// Fills a column downwards before moving right. Index 42 is page 1, place 12 on it, hence column
// 1, row 2, and a band starting at 70 mm across and 5 + 2 * 29 = 63 mm down.
LabelPlace LabelPlaceOf(int index)
{
    using namespace labellayout;
    LabelPlace p;
    p.page = index / PerPage;
    const int onPage = index % PerPage;
    p.column = onPage / RowsPerColumn;
    p.row = onPage % RowsPerColumn;
    p.band = QRectF(p.column * ColumnWidth, Top + p.row * BandHeight, ColumnWidth, BandHeight);
    return p;
}

void PaintLabelPage(QPainter &painter, const LabelSheet &sheet, int page)
{
    using namespace labellayout;
    const QPaintDevice *device = painter.device();
    if (!device || page < 0)
        return;
    const qreal dpiX = device->logicalDpiX();
    const qreal dpiY = device->logicalDpiY();
    // Pixels per millimetre, kept apart for each axis because a device's horizontal and vertical
    // resolutions may differ.
    const qreal mmX = dpiX / 25.4;
    const qreal mmY = dpiY / 25.4;

    QFont nameFont = labelFont();
    // Scaled by resolution to keep the printed size: at 300 dpi, 13 * 300 / 96 = 40.6 becomes 41
    // pixels. The floor of 1 is there because a pixel size must be positive.
    nameFont.setPixelSize(std::max(1, qRound(FontPixels96 * dpiY / 96)));
    QFont codeFont = labelFont();

    painter.save();
    const int first = page * PerPage;
    // A last page may be partly filled: with 42 labels, page 1 paints indexes 30 to 41. A page
    // past the end paints nothing.
    const int last = std::min(static_cast<int>(sheet.labels.size()), first + PerPage);
    for (int i = first; i < last; ++i) {
        const Label &label = sheet.labels[i];
        const QRectF band = LabelPlaceOf(i).band;

        const QRectF barcodeArea((band.left() + BarcodeLeft) * mmX, (band.top() + BarcodeTop) * mmY,
                                 BarcodeMaxWidth * mmX, BarcodeHeight * mmY);
        painter.setFont(codeFont);
        label.barcode.paint(painter, barcodeArea, PreferredModule * mmX, 3.2 * mmY);

        // The name: centred under a barcode of the goods' barcode, left-aligned
        // under one of its number.
        const QRectF memo((band.left() + MemoLeft) * mmX, (band.top() + MemoTop) * mmY, MemoWidth * mmX,
                          MemoHeight * mmY);
        painter.setFont(nameFont);
        painter.setPen(Qt::black);
        const Qt::Alignment align =
            (sheet.content == LabelContent::Barcode ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
        // Shortened with the same font that draws it, so a long name ends in an ellipsis within
        // its box.
        const QString name = QFontMetricsF(nameFont).elidedText(label.goods.spmc, Qt::ElideRight, memo.width());
        painter.drawText(memo, align | Qt::TextSingleLine, name);
    }
    painter.restore();
}

} // namespace zv::goods
