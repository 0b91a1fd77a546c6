/*
 * Takes the old password once and the new one twice, and has ChangeOperatorPassword() check and
 * store them. Enter walks through the three boxes to the OK button by way of the event filter and
 * moveOnEnter(). A refusal shows its message, puts the focus on the box concerned and leaves the
 * dialog open; only PasswordChangeResult::Changed leads to accept().
 */
#include "gui/app/setquanxian_edit.h"

#include "core/app/operators.h"
#include "gui/app/login.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_setquanxian_edit.h"

#include <QKeyEvent>

namespace zv
{

namespace
{
// Returns true when the key was Enter and is used up, which eventFilter() hands back to stop the
// key there; other keys return false and go on to the box.
bool moveOnEnter(QKeyEvent *event, QWidget *next)
{
    if (!IsEnterKey(event))
        return false;
    next->setFocus();
    return true;
}
} // namespace

Tfrmsetquanxian_edit::Tfrmsetquanxian_edit(QWidget *parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::Tfrmsetquanxian_edit>())
{
    m_ui->setupUi(this);
    m_ui->EdtName->setText(share::CurrentOperator);
    for (QLineEdit *box : {m_ui->Edtoldpass, m_ui->Edtnewpass1, m_ui->Edtnewpass2}) {
        MaskWithAsterisks(box);
        box->installEventFilter(this);
    }
    // The old password is only compared, so one set before there was a limit
    // can still be typed; the new one is stored and keeps to the column.
    LimitToColumn(m_ui->Edtnewpass1, QStringLiteral("pass"));
    LimitToColumn(m_ui->Edtnewpass2, QStringLiteral("pass"));

    connect(m_ui->BtnOk, &QPushButton::clicked, this, &Tfrmsetquanxian_edit::BtnOkClick);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tfrmsetquanxian_edit::BitBtn2Click);
    // Done here because this class is a plain QDialog without the FormShow() of TForm; the box
    // gets the focus once the window is shown.
    m_ui->Edtoldpass->setFocus();
}

Tfrmsetquanxian_edit::~Tfrmsetquanxian_edit() = default;

QString Tfrmsetquanxian_edit::operatorName() const
{
    return m_ui->EdtName->text();
}

bool Tfrmsetquanxian_edit::EdtoldpassKeyPress(QKeyEvent *event)
{
    return moveOnEnter(event, m_ui->Edtnewpass1);
}
bool Tfrmsetquanxian_edit::Edtnewpass1KeyPress(QKeyEvent *event)
{
    return moveOnEnter(event, m_ui->Edtnewpass2);
}
// The button takes the focus; it is not pressed.
bool Tfrmsetquanxian_edit::Edtnewpass2KeyPress(QKeyEvent *event)
{
    return moveOnEnter(event, m_ui->BtnOk);
}

bool Tfrmsetquanxian_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_ui->Edtoldpass)
            return EdtoldpassKeyPress(key);
        if (watched == m_ui->Edtnewpass1)
            return Edtnewpass1KeyPress(key);
        if (watched == m_ui->Edtnewpass2)
            return Edtnewpass2KeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmsetquanxian_edit::BtnOkClick()
{
    PasswordChangeResult result;
    try {
        // The name is read from the box, not from share::CurrentOperator, so a name set later by
        // the opener counts.
        result = ChangeOperatorPassword(DM->ADOC1(), m_ui->EdtName->text(), m_ui->Edtoldpass->text(),
                                        m_ui->Edtnewpass1->text(), m_ui->Edtnewpass2->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    switch (result) {
    case PasswordChangeResult::WrongOldPassword:
        Msg::warning(QStringLiteral("输入的旧密码错误，您无权修改！"), QStringLiteral("出错了"));
        m_ui->Edtoldpass->setFocus();
        return;
    case PasswordChangeResult::NewPasswordMissing:
        Msg::information(QStringLiteral("请输入要修改的新密码！"));
        m_ui->Edtnewpass1->setFocus();
        return;
    case PasswordChangeResult::ConfirmationMissing:
        Msg::information(QStringLiteral("请输入确认密码！"));
        m_ui->Edtnewpass2->setFocus();
        return;
    case PasswordChangeResult::Mismatch:
        Msg::warning(QStringLiteral("两次输入的密码不一致！"));
        // Either entry may be the mistyped one; typing resumes at the first, and Enter leads on to
        // the second.
        m_ui->Edtnewpass1->setFocus();
        return;
    case PasswordChangeResult::Changed:
        break;
    }
    Msg::information(QStringLiteral("操作员密码修改成功！请牢记新密码。"));
    // Ends the dialog as Accepted, while BitBtn2 uses close(), which ends it as Rejected; the
    // opener can tell a change from a cancel by that.
    accept();
}

} // namespace zv
