#pragma once
#include "gui/util/form.h"

#include <QImage>
#include <QWidget>
#include <memory>

namespace zv::members
{

// A photo drawn centred and as large as the widget allows, its proportions
// kept; an empty picture shows the widget's text instead. A click is reported.
class MemberPhotoImage : public QWidget
{
    Q_OBJECT
public:
    explicit MemberPhotoImage(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    const QImage &picture() const { return m_picture; }
    bool hasPicture() const { return !m_picture.isNull(); }
    void clear() { setPicture(QImage()); }

    // What an empty picture shows, e.g. the caption of the panel behind it.
    void setEmptyText(const QString &text);
    QString emptyText() const { return m_emptyText; }

    // Where the picture is drawn inside the widget (empty when there is none).
    QRect pictureRect() const;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QImage m_picture;
    QString m_emptyText;
};

namespace Ui
{
class Tfrmviewmemberphoto;
}

// "会员照片大图": a member's photo enlarged; a click on it or Esc closes it.
class Tfrmviewmemberphoto : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmviewmemberphoto(const QImage &picture, QWidget *parent = nullptr);
    ~Tfrmviewmemberphoto() override;

private:
    void Image1Click() { close(); }

    const std::unique_ptr<Ui::Tfrmviewmemberphoto> m_ui;
};

} // namespace zv::members
