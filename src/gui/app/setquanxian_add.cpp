#include "app/setquanxian_add.h"

#include "app/operators.h"
#include "app/setquanxian.h"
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
} // namespace

Tfrmsetquanxian_add::Tfrmsetquanxian_add(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmsetquanxian_add"));
    setWindowTitle(QStringLiteral("添加或删除操作员"));

    UserEdt = new QLineEdit(this);
    UserEdt->setObjectName(QStringLiteral("UserEdt"));
    PassEdt = new QLineEdit(this);
    PassEdt->setObjectName(QStringLiteral("PassEdt"));
    DBGrid1 = new OperatorListGrid(QStringLiteral("操作员列表"), this);

    AddBtn = new QPushButton(QStringLiteral("添加(&A)"), this);
    AddBtn->setObjectName(QStringLiteral("AddBtn"));
    DeleteBtn = new QPushButton(QStringLiteral("删除(&D)"), this);
    DeleteBtn->setObjectName(QStringLiteral("DeleteBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("操作员名："), this), 0, 0);
    fields->addWidget(UserEdt, 0, 1);
    fields->addWidget(new QLabel(QStringLiteral("登陆密码："), this), 1, 0);
    fields->addWidget(PassEdt, 1, 1);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(AddBtn);
    buttons->addWidget(DeleteBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();

    auto *body = new QHBoxLayout;
    body->addWidget(DBGrid1, 1);
    body->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(body);
    setFixedSize(420, 360);

    UserEdt->installEventFilter(this);
    PassEdt->installEventFilter(this);
    connect(AddBtn, &QPushButton::clicked, this, &Tfrmsetquanxian_add::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &Tfrmsetquanxian_add::DeleteBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmsetquanxian_add::CancelBtnClick);
}

void Tfrmsetquanxian_add::FormShow()
{
    DBGrid1->reload();
    UserEdt->setFocus();
}

bool Tfrmsetquanxian_add::UserEdtKeyPress(QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    PassEdt->setFocus();
    return true;
}

bool Tfrmsetquanxian_add::PassEdtKeyPress(QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    // The button takes the focus; it is not pressed.
    AddBtn->setFocus();
    return true;
}

bool Tfrmsetquanxian_add::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == UserEdt)
            return UserEdtKeyPress(key);
        if (watched == PassEdt)
            return PassEdtKeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmsetquanxian_add::AddBtnClick()
{
    AddOperatorResult result;
    try {
        result = AddOperator(DM->ADOC1(), UserEdt->text(), PassEdt->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    switch (result) {
    case AddOperatorResult::NameMissing:
        Msg::information(QStringLiteral("请填写操作员名！"));
        UserEdt->setFocus();
        return;
    case AddOperatorResult::PasswordMissing:
        Msg::information(QStringLiteral("请填写该操作员的登陆密码！"));
        PassEdt->setFocus();
        return;
    case AddOperatorResult::DuplicateName:
        Msg::error(QStringLiteral("操作员名称重复，请检查！"), QStringLiteral("提醒"));
        UserEdt->setFocus();
        return;
    case AddOperatorResult::Added:
        break;
    }
    DBGrid1->reload(TrimTyped(UserEdt->text()));
    Msg::information(QStringLiteral("操作员添加成功！"));
    UserEdt->clear();
    PassEdt->clear();
    UserEdt->setFocus();
}

void Tfrmsetquanxian_add::DeleteBtnClick()
{
    if (DBGrid1->isEmpty()) {
        Msg::information(QStringLiteral("没有要删除的操作员！"));
        return;
    }
    const QString name = DBGrid1->currentName();
    switch (CheckOperatorDeletion(name, share::CurrentOperator)) {
    case DeleteOperatorResult::IsCurrentOperator:
        Msg::warning(QStringLiteral("不能删除当前登陆操作员！"));
        return;
    case DeleteOperatorResult::IsAdministrator:
        Msg::warning(QStringLiteral("不能删除超级用户——系统管理员！"));
        return;
    default:
        break;
    }
    if (Msg::question(QStringLiteral("确实要删除操作员〖") + name + QStringLiteral("〗吗？")) != Msg::Button::Yes)
        return;
    const int row = DBGrid1->currentRow();
    try {
        DeleteOperator(DM->ADOC1(), name, share::CurrentOperator);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // Stay near the deleted row.
    DBGrid1->reload();
    if (DBGrid1->rowCount() > 0)
        DBGrid1->setCurrentCell(qMin(row, DBGrid1->rowCount() - 1), 0);
}

} // namespace zv
