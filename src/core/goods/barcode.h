#pragma once
#include "core/util/errors.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Barcodes of the label sheet, encoded by libzint and drawn with QPainter from
// its vector output.
namespace zv::goods
{

// The entries of the label window's symbology list, in its order.
enum class BarcodeEntry {
    Code39,
    Code128A,
    Code128B,
    Code128C,
    Code39Extended,
    EAN128A,
    EAN128B,
    EAN128C,
};

// "bcCode39", "bcCode128A", ...: the list's items, in BarcodeEntry order.
const QStringList &BarcodeEntryNames();
QString BarcodeEntryName(BarcodeEntry entry);

// A text the chosen symbology cannot carry; the text says why.
class BarcodeError : public UserError
{
public:
    using UserError::UserError;
};

// One encoded symbol.
class Barcode
{
public:
    // Encodes text in the symbology the entry names: Code 39 (digits,
    // capitals, blank and - . $ / + %), extended Code 39 (ASCII), Code 128
    // over the characters of its set A (no small letters), B (printable
    // ASCII) or C (digits), with code set C kept out of A and B and used for
    // C; the EAN128 entries print GS1-128 when the text is written with
    // application identifiers, "(01)06901234567892", and Code 128 of their
    // set otherwise. Throws BarcodeError naming the reason.
    static Barcode encode(BarcodeEntry entry, const QString &text);

    QString text() const { return m_text; }
    // libzint's symbology number (BARCODE_CODE39, BARCODE_GS1_128, ...).
    int symbology() const { return m_symbology; }
    // Width in modules (narrow bar widths), quiet zones not included.
    int modules() const { return m_modules; }
    // libzint's encoding as it sets modules: '1' bar, '0' space.
    QString modulePattern() const { return m_pattern; }
    // The human-readable line libzint puts under the bars.
    QString humanReadable() const { return m_hrt; }

    // Draws the symbol into area (painter coordinates, one unit = one device
    // pixel), bars above and the human-readable line below, left-aligned.
    // A module is preferredModule device pixels wide, or as much as lets the
    // whole symbol fit the width; where a module spans a whole number of
    // pixels the bars land on pixel edges, so they print crisp. textHeight is
    // the height of the line under the bars (0: none). Returns the area drawn.
    QRectF paint(QPainter &painter, const QRectF &area, qreal preferredModule, qreal textHeight) const;

private:
    struct Bar {
        qreal start; // in modules
        qreal width; // in modules
    };
    QString m_text;
    int m_symbology = 0;
    int m_modules = 0;
    QString m_pattern;
    QString m_hrt;
    qreal m_hrtCentre = 0; // in modules from the left
    QList<Bar> m_bars;
};

} // namespace zv::goods
