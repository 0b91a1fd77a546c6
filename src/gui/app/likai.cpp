#include "app/likai.h"

#include "app/login.h"
#include "app/operators.h"
#include "util/msgbox.h"
#include "util/share.h"
#include "util/texts.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv
{

Tfrmlikai::Tfrmlikai(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmlikai"));
    setWindowTitle(QStringLiteral("暂时离开锁定"));
    // A title bar without any button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *group = new QGroupBox(QStringLiteral("请输入登陆密码以解除锁定"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *passLabel = new QLabel(QStringLiteral("密    码："), group);
    Edtpass = new QLineEdit(group);
    Edtpass->setObjectName(QStringLiteral("Edtpass"));
    MaskWithAsterisks(Edtpass);
    auto *hint = new QLabel(QStringLiteral("系统管理员的初始密码为%1").arg(texts::InitialAdminPassword), group);
    hint->setObjectName(QStringLiteral("Lblhint"));
    hint->setStyleSheet(QStringLiteral("color: red;"));

    auto *fields = new QGridLayout(group);
    fields->addWidget(passLabel, 0, 0);
    fields->addWidget(Edtpass, 0, 1);
    fields->addWidget(hint, 1, 0, 1, 2);

    BitBtn1 = new QPushButton(QStringLiteral("确定(&O)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmlikai::BitBtn1Click);
    Edtpass->setFocus();
}

void Tfrmlikai::BitBtn1Click()
{
    bool matches = false;
    try {
        matches = CheckOperatorPassword(DM->ADOC1(), share::CurrentOperator, Edtpass->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (!matches) {
        Msg::error(QStringLiteral("请输入正确的登陆密码解除锁定！"), QStringLiteral("密码错误"));
        Edtpass->setFocus();
        Edtpass->selectAll();
        return;
    }
    m_unlocked = true;
    accept();
}

void Tfrmlikai::reject()
{
    if (m_unlocked)
        QDialog::reject();
}

void Tfrmlikai::closeEvent(QCloseEvent *event)
{
    if (m_unlocked)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

} // namespace zv
