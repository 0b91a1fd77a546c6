/*
 * Lists the operators in a grid and adds or deletes them through the functions of
 * core/app/operators.h, which answer a refusal with a result code. The event filter sends Enter
 * from the name box to the password box and on to the add button. After a change the grid is read
 * again with reload() rather than patched row by row.
 */
#include "gui/app/setquanxian_add.h"

#include "core/app/operators.h"
#include "core/util/texts.h"
#include "gui/app/setquanxian.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_setquanxian_add.h"

#include <QKeyEvent>

namespace zv
{

Tfrmsetquanxian_add::Tfrmsetquanxian_add(QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmsetquanxian_add>())
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->UserEdt, QStringLiteral("czy"));
    LimitToColumn(m_ui->PassEdt, QStringLiteral("pass"));

    // Key presses of both boxes pass through eventFilter() before the boxes see them.
    m_ui->UserEdt->installEventFilter(this);
    m_ui->PassEdt->installEventFilter(this);
    connect(m_ui->AddBtn, &QPushButton::clicked, this, &Tfrmsetquanxian_add::AddBtnClick);
    connect(m_ui->DeleteBtn, &QPushButton::clicked, this, &Tfrmsetquanxian_add::DeleteBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &Tfrmsetquanxian_add::CancelBtnClick);
}

Tfrmsetquanxian_add::~Tfrmsetquanxian_add() = default;

void Tfrmsetquanxian_add::FormShow()
{
    m_ui->DBGrid1->reload();
    m_ui->UserEdt->setFocus();
}

bool Tfrmsetquanxian_add::UserEdtKeyPress(QKeyEvent *event)
{
    if (!IsEnterKey(event))
        return false;
    m_ui->PassEdt->setFocus();
    // True swallows the key; passed on, Enter would reach the dialog, which may press a default
    // button.
    return true;
}

bool Tfrmsetquanxian_add::PassEdtKeyPress(QKeyEvent *event)
{
    if (!IsEnterKey(event))
        return false;
    // The button takes the focus; it is not pressed.
    m_ui->AddBtn->setFocus();
    return true;
}

bool Tfrmsetquanxian_add::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_ui->UserEdt)
            return UserEdtKeyPress(key);
        if (watched == m_ui->PassEdt)
            return PassEdtKeyPress(key);
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmsetquanxian_add::AddBtnClick()
{
    AddOperatorResult result;
    try {
        // A refusal comes back as a result code, a failure as an exception; in both cases the
        // typed text stays for another try.
        result = AddOperator(DM->ADOC1(), m_ui->UserEdt->text(), m_ui->PassEdt->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    switch (result) {
    case AddOperatorResult::NameMissing:
        Msg::information(QStringLiteral("请填写操作员名！"));
        m_ui->UserEdt->setFocus();
        return;
    case AddOperatorResult::PasswordMissing:
        Msg::information(QStringLiteral("请填写该操作员的登陆密码！"));
        m_ui->PassEdt->setFocus();
        return;
    case AddOperatorResult::DuplicateName:
        Msg::error(QStringLiteral("操作员名称重复，请检查！"), texts::CaptionRemind);
        m_ui->UserEdt->setFocus();
        return;
    case AddOperatorResult::Added:
        break;
    }
    // Must run before the boxes are cleared, because the new row is found by the name still in
    // UserEdt.
    m_ui->DBGrid1->reload(TrimTyped(m_ui->UserEdt->text()));
    Msg::information(QStringLiteral("操作员添加成功！"));
    m_ui->UserEdt->clear();
    m_ui->PassEdt->clear();
    m_ui->UserEdt->setFocus();
}

void Tfrmsetquanxian_add::DeleteBtnClick()
{
    if (m_ui->DBGrid1->isEmpty()) {
        Msg::information(QStringLiteral("没有要删除的操作员！"));
        return;
    }
    const QString name = m_ui->DBGrid1->currentName();
    // Asked before the confirmation, so a refused name never gets as far as the question.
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
    // Taken before reload(), which moves the selection to the first row.
    const int row = m_ui->DBGrid1->currentRow();
    try {
        DeleteOperator(DM->ADOC1(), name, share::CurrentOperator);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // Stay near the deleted row.
    m_ui->DBGrid1->reload();
    // Deleting row 4 of rows 0 to 4 leaves four rows, and qMin(4, 3) selects the new last row;
    // deleting row 1 selects row 1 again, now the one that moved up. An emptied list has no row to
    // select.
    if (m_ui->DBGrid1->rowCount() > 0)
        m_ui->DBGrid1->setCurrentCell(qMin(row, m_ui->DBGrid1->rowCount() - 1), 0);
}

} // namespace zv
