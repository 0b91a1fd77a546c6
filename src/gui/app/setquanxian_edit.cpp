#include "app/setquanxian_edit.h"

#include "app/login.h"
#include "app/operators.h"
#include "util/msgbox.h"
#include "util/share.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv
{

namespace
{
bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

QLineEdit *passwordBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    MaskWithAsterisks(box);
    return box;
}

bool moveOnEnter(QKeyEvent *event, QWidget *next)
{
    if (!isEnter(event))
        return false;
    next->setFocus();
    return true;
}
} // namespace

Tfrmsetquanxian_edit::Tfrmsetquanxian_edit(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmsetquanxian_edit"));
    setWindowTitle(QStringLiteral("修改操作员口令"));

    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    EdtName->setEnabled(false);
    EdtName->setText(share::CurrentOperator);
    Edtoldpass = passwordBox(QStringLiteral("Edtoldpass"), this);
    Edtnewpass1 = passwordBox(QStringLiteral("Edtnewpass1"), this);
    Edtnewpass2 = passwordBox(QStringLiteral("Edtnewpass2"), this);

    BtnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BitBtn2 = new QPushButton(QStringLiteral("取消(&C)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("操作员名称："), this), 0, 0);
    fields->addWidget(EdtName, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("原 密 码："), this), 1, 0);
    fields->addWidget(Edtoldpass, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("新 密 码："), this), 2, 0);
    fields->addWidget(Edtnewpass1, 2, 1);
    fields->addWidget(new QLabel(QStringLiteral("确认密码："), this), 3, 0);
    fields->addWidget(Edtnewpass2, 3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Edtoldpass->installEventFilter(this);
    Edtnewpass1->installEventFilter(this);
    Edtnewpass2->installEventFilter(this);
    connect(BtnOk, &QPushButton::clicked, this, &Tfrmsetquanxian_edit::BtnOkClick);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmsetquanxian_edit::BitBtn2Click);
    Edtoldpass->setFocus();
}

void Tfrmsetquanxian_edit::setOperatorName(const QString &name)
{
    EdtName->setText(name);
}

QString Tfrmsetquanxian_edit::operatorName() const
{
    return EdtName->text();
}

bool Tfrmsetquanxian_edit::EdtoldpassKeyPress(QKeyEvent *event)
{
    return moveOnEnter(event, Edtnewpass1);
}
bool Tfrmsetquanxian_edit::Edtnewpass1KeyPress(QKeyEvent *event)
{
    return moveOnEnter(event, Edtnewpass2);
}
// The button takes the focus; it is not pressed.
bool Tfrmsetquanxian_edit::Edtnewpass2KeyPress(QKeyEvent *event)
{
    return moveOnEnter(event, BtnOk);
}

bool Tfrmsetquanxian_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == Edtoldpass)
            return EdtoldpassKeyPress(key);
        if (watched == Edtnewpass1)
            return Edtnewpass1KeyPress(key);
        if (watched == Edtnewpass2)
            return Edtnewpass2KeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmsetquanxian_edit::BtnOkClick()
{
    PasswordChangeResult result;
    try {
        result = ChangeOperatorPassword(DM->ADOC1(), EdtName->text(), Edtoldpass->text(), Edtnewpass1->text(),
                                        Edtnewpass2->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    switch (result) {
    case PasswordChangeResult::WrongOldPassword:
        Msg::warning(QStringLiteral("输入的旧密码错误，您无权修改！"), QStringLiteral("出错了"));
        Edtoldpass->setFocus();
        return;
    case PasswordChangeResult::NewPasswordMissing:
        Msg::information(QStringLiteral("请输入要修改的新密码！"));
        Edtnewpass1->setFocus();
        return;
    case PasswordChangeResult::ConfirmationMissing:
        Msg::information(QStringLiteral("请输入确认密码！"));
        Edtnewpass2->setFocus();
        return;
    case PasswordChangeResult::Mismatch:
        Msg::warning(QStringLiteral("两次输入的密码不一致！"));
        Edtnewpass1->setFocus();
        return;
    case PasswordChangeResult::Changed:
        break;
    }
    Msg::information(QStringLiteral("操作员密码修改成功！请牢记新密码。"));
    accept();
}

} // namespace zv
