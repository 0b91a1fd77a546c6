/*
 * Shows a member's photo in a window of its own. The image widget scales the picture to its
 * contents at paint time, so resizing needs no further work, and reports a left click, on which
 * the window closes. The window takes its first size from the picture, within bounds.
 */
#include "gui/members/viewmemberphoto.h"

#include "ui_viewmemberphoto.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace zv::members
{

MemberPhotoImage::MemberPhotoImage(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MemberPhotoImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void MemberPhotoImage::setEmptyText(const QString &text)
{
    m_emptyText = text;
    update();
}

QRect MemberPhotoImage::pictureRect() const
{
    if (m_picture.isNull())
        return {};
    const QSize size = m_picture.size().scaled(contentsRect().size(), Qt::KeepAspectRatio);
    QRect r(QPoint(0, 0), size);
    r.moveCenter(contentsRect().center());
    return r;
}

void MemberPhotoImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_picture.isNull()) {
        p.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(pictureRect(), m_picture);
}

void MemberPhotoImage::mousePressEvent(QMouseEvent *event)
{
    // The widget is still used after the signal, so a slot connected directly must not delete it.
    if (event->button() == Qt::LeftButton)
        Q_EMIT clicked();
    QWidget::mousePressEvent(event);
}

Tfrmviewmemberphoto::Tfrmviewmemberphoto(const QImage &picture, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmviewmemberphoto>())
{
    m_ui->setupUi(this);
    m_ui->Image1->setPicture(picture);
    connect(m_ui->Image1, &MemberPhotoImage::clicked, this, &Tfrmviewmemberphoto::Image1Click);

    // Large enough to be worth enlarging, never larger than the screen.
    QSize size = picture.isNull() ? QSize(480, 360) : picture.size();
    // With 1920x1080 available, a 4000x3000 photo opens in 1536x864; pictureRect then keeps its
    // proportions inside that.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableSize() * 0.8);
    // Applied last, so a 100x80 photo still gets a 320x240 window.
    resize(size.expandedTo(QSize(320, 240)));
}

Tfrmviewmemberphoto::~Tfrmviewmemberphoto() = default;

} // namespace zv::members
