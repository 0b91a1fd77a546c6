#pragma once
// A printable area that keeps the texts painted on it instead of pixels, for
// tests that read a printed page back as a printer receives it.
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QTextItem>

#include <climits>
#include <utility>

namespace zv::test
{

// A piece of text as drawn on a page.
struct Drawn {
    QString text;
    QRectF ink;         // device pixels of the page's printable area
    bool onPage = true; // some of it inside what the page shows (a PDF keeps the rest's text too)
    bool whole = true;  // all of it inside
};

class TextPage : public QPaintDevice
{
public:
    TextPage(const QSize &size, int dpi) : m_size(size), m_dpi(dpi) {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    // Every text drawn since the last take, blanks left out.
    QList<Drawn> take() { return std::exchange(m_engine.drawn, {}); }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return qRound(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return qRound(m_size.height() * 25.4 / m_dpi);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override {}
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
        void drawPath(const QPainterPath &) override {}
        Type type() const override { return QPaintEngine::User; }

        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            const QString text = item.text();
            if (text.trimmed().isEmpty())
                return;
            QPainter *p = painter();
            const QTransform t = p->combinedTransform();
            const QRectF ink =
                t.mapRect(QFontMetricsF(item.font(), p->device()).tightBoundingRect(text).translated(at));
            QRectF shown(0, 0, p->device()->width(), p->device()->height());
            if (p->hasClipping())
                shown &= t.mapRect(p->clipBoundingRect());
            // A hair of tolerance for the rounding of glyph boxes.
            drawn.append({text, ink, ink.intersects(shown), shown.adjusted(-1, -1, 1, 1).contains(ink)});
        }

        QList<Drawn> drawn;
    };

    QSize m_size;
    int m_dpi;
    mutable Engine m_engine;
};

} // namespace zv::test
