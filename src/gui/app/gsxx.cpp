#include "app/gsxx.h"

#include "util/msgbox.h"
#include "util/settings.h"
#include "util/share.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv
{
namespace
{

QLineEdit *edit(QWidget *parent, const char *name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QString trimmed(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

} // namespace

Tfrmgsxx::Tfrmgsxx(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmgsxx"));
    setWindowTitle(QStringLiteral("公司信息修改"));

    GsNameEdt = edit(this, "GsNameEdt");
    FrEdt = edit(this, "FrEdt");
    PhoneEdt = edit(this, "PhoneEdt");
    AddressEdt = edit(this, "AddressEdt");
    SureBtn = button(this, "SureBtn", QStringLiteral("确定(&O)"));
    CancelBtn = button(this, "CancelBtn", QStringLiteral("取消(&C)"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("公司名称："), GsNameEdt);
    form->addRow(QStringLiteral("法人代表："), FrEdt);
    form->addRow(QStringLiteral("联系电话："), PhoneEdt);
    form->addRow(QStringLiteral("公司地址："), AddressEdt);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SureBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // The window sees Enter before its boxes and moves to the next control.
    for (QWidget *w :
         {static_cast<QWidget *>(GsNameEdt), static_cast<QWidget *>(FrEdt), static_cast<QWidget *>(PhoneEdt),
          static_cast<QWidget *>(AddressEdt), static_cast<QWidget *>(SureBtn), static_cast<QWidget *>(CancelBtn)})
        w->installEventFilter(this);

    connect(SureBtn, &QPushButton::clicked, this, &Tfrmgsxx::SureBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmgsxx::CancelBtnClick);
}

bool Tfrmgsxx::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmgsxx::FormShow()
{
    try {
        const BaseSet s = ReadBaseSet(DM->ADOC1());
        GsNameEdt->setText(s.gs_name);
        FrEdt->setText(s.gs_fr);
        PhoneEdt->setText(s.gs_dh);
        AddressEdt->setText(s.gs_dz);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmgsxx::SureBtnClick()
{
    const QString name = trimmed(GsNameEdt);
    if (name.isEmpty()) {
        Msg::warning(QStringLiteral("请输入公司名称！"), QStringLiteral("提醒"));
        GsNameEdt->setFocus();
        return;
    }
    try {
        WriteBaseSet(DM->ADOC1(), {{"gs_name", name},
                                   {"gs_fr", trimmed(FrEdt)},
                                   {"gs_dh", trimmed(PhoneEdt)},
                                   {"gs_dz", trimmed(AddressEdt)}});
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("公司信息修改成功！"), QStringLiteral("成功"));
    Q_EMIT captionChanged();
    accept();
}

void Tfrmgsxx::CancelBtnClick()
{
    reject();
}

} // namespace zv
