/*
 * Holds the screen until the current operator's password has been typed. BitBtn1Click() checks it
 * and sets m_unlocked, the one flag that both reject() and closeEvent() test before they let the
 * dialog close. A wrong password or a database error leaves the flag false and the lock in place.
 */
#include "gui/app/likai.h"

#include "core/app/operators.h"
#include "core/util/texts.h"
#include "gui/app/login.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_likai.h"

#include <QCloseEvent>

namespace zv
{

Tfrmlikai::Tfrmlikai(QWidget *parent) : QDialog(parent), m_ui(std::make_unique<Ui::Tfrmlikai>())
{
    m_ui->setupUi(this);
    // A title bar without any button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    MaskWithAsterisks(m_ui->Edtpass);
    m_ui->Lblhint->setText(QStringLiteral("系统管理员的初始密码为%1").arg(texts::InitialAdminPassword));

    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Tfrmlikai::BitBtn1Click);
    m_ui->Edtpass->setFocus();
}

Tfrmlikai::~Tfrmlikai() = default;

void Tfrmlikai::BitBtn1Click()
{
    bool matches = false;
    try {
        matches = CheckOperatorPassword(DM->ADOC1(), share::CurrentOperator, m_ui->Edtpass->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (!matches) {
        Msg::error(QStringLiteral("请输入正确的登陆密码解除锁定！"), QStringLiteral("密码错误"));
        // The wrong text is selected, so the next try overwrites it.
        m_ui->Edtpass->setFocus();
        m_ui->Edtpass->selectAll();
        return;
    }
    // Must be set before accept(), because closeEvent() refuses to close while it is false.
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
