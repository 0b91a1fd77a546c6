#pragma once
#include "core/goods/barcode.h"
#include "core/util/criteria.h"

#include <QList>
#include <QRectF>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class QPainter;

// Sheets of goods labels: the marks that choose the goods (kcxx.tmselect),
// the print data, and the A4 sheet itself, painted page by page with a
// QPainter on a printer or an image.
namespace zv::goods
{

// What the barcode carries: the goods' barcode ("条形码") or its number ("商品编号").
enum class LabelContent { Barcode, GoodsNumber };

// ---- marks

// The label window's list: every goods item, those of one category, or those
// whose number, name, initials or barcode contain the typed text (an empty
// text lists every goods item). Values bound.
criteria::SqlText LabelListStatement(std::optional<qint64> category = std::nullopt);
criteria::SqlText LabelSearchStatement(const QString &typed);

void SetGoodsMark(const QSqlDatabase &db, const QString &bh, bool marked);
// Marks or unmarks the listed goods, in one transaction.
void SetGoodsMarks(const QSqlDatabase &db, const QStringList &numbers, bool marked);
// Unmarks every goods item.
void ClearAllMarks(const QSqlDatabase &db);
// Marked goods, under any category or search.
int MarkedGoodsCount(const QSqlDatabase &db);

// ---- print data

struct LabelGoods {
    QString bh;
    QString sptm;
    QString spmc;
};

// The marked goods in table order; with the barcode as content, only those
// that have one.
QList<LabelGoods> MarkedGoods(const QSqlDatabase &db, LabelContent content);

struct Label {
    LabelGoods goods;
    Barcode barcode;
};

// A goods item whose text the chosen symbology cannot carry.
struct RefusedLabel {
    LabelGoods goods;
    QString text;
    QString reason;
};

struct LabelSheet {
    BarcodeEntry entry = BarcodeEntry::Code39;
    LabelContent content = LabelContent::Barcode;
    QList<Label> labels;
    QList<RefusedLabel> refused;

    int pageCount() const;
    // One message naming every refused goods item; empty when none was refused.
    QString refusalMessage() const;
};

// Encodes every goods item's text (its barcode or its number) in the
// symbology of the entry; an item that cannot be encoded gets no label and is
// listed as refused.
LabelSheet BuildLabelSheet(const QList<LabelGoods> &goods, BarcodeEntry entry, LabelContent content);

// ---- the sheet

// Millimetres from the paper's top-left corner. Three columns of 70 mm, filled
// downwards; bands of 29 mm from 5 mm below the top.
namespace labellayout
{
constexpr qreal PageWidth = 210;
constexpr qreal PageHeight = 297;
constexpr int Columns = 3;
constexpr qreal ColumnWidth = 70;
constexpr qreal BandHeight = 29;
constexpr qreal Top = 5;
constexpr int RowsPerColumn = 10; // bands that fit down an A4 page
constexpr int PerPage = Columns * RowsPerColumn;
// Places inside a band.
constexpr qreal BarcodeLeft = 10;
constexpr qreal BarcodeTop = 3;
constexpr qreal BarcodeHeight = 18;
constexpr qreal BarcodeMaxWidth = 56; // keeps a quiet zone before the next column
constexpr qreal MemoLeft = 10;
constexpr qreal MemoTop = 21;
constexpr qreal MemoWidth = 51;
constexpr qreal MemoHeight = 5;
// The name's font: 13 pixels of a 96-dpi screen.
constexpr qreal FontPixels96 = 13;
// A module as the label was laid out: one pixel of a 96-dpi screen.
constexpr qreal PreferredModule = 25.4 / 96;
} // namespace labellayout

// Where label number index (0-based, over the whole sheet) goes: its page,
// and its band on the page in millimetres.
struct LabelPlace {
    int page = 0;
    int column = 0;
    int row = 0;
    QRectF band;
};
LabelPlace LabelPlaceOf(int index);

// Paints one page (0-based) of the sheet. The painter's origin must be the
// paper's top-left corner (a printer in full-page mode, or an image of the
// whole page); its device's resolution sets the scale.
void PaintLabelPage(QPainter &painter, const LabelSheet &sheet, int page);

} // namespace zv::goods
