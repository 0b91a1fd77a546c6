#pragma once
#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>
#include <QVideoSink>
#include <QVideoWidget>
#include <cstdlib>
#include <cstring>

// Failures show texts as text.
#include "qtprint.h"

// Pictures for the photo tests, and a still picture shown in a video preview
// as if a camera had delivered it.
namespace zv::test
{

inline QImage stillImage(const QColor &color, int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

inline QByteArray imageBytes(const QImage &image, const char *format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// Lossy formats move colours a little.
inline bool nearColor(const QColor &a, const QColor &b, int tolerance = 12)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

// Hands the preview's sink one frame holding image.
inline void pushFrame(QVideoWidget *preview, const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // Format_ARGB32 lies in memory as B, G, R, A on the little-endian machines this runs on.
    QVideoFrame frame(QVideoFrameFormat(image.size(), QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(frame.bits(0) + y * frame.bytesPerLine(0), image.constScanLine(y), size_t(image.width()) * 4);
    frame.unmap();
    preview->videoSink()->setVideoFrame(frame);
}

} // namespace zv::test
