#include "app/zdsz_edit.h"

#include "util/errors.h"
#include "util/fieldlabels.h"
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

Tfrmzdsz_edit::Tfrmzdsz_edit(qint64 id, const QString &oldName, const QString &newName, QWidget *parent)
    : TForm(parent), m_id(id), m_oldName(oldName), m_newName(newName)
{
    setObjectName(QStringLiteral("frmzdsz_edit"));
    setWindowTitle(QStringLiteral("自定义字段名称修改"));

    OldNameLbl = new QLabel(this);
    OldNameLbl->setObjectName(QStringLiteral("OldNameLbl"));
    NewNameEdt = new QLineEdit(this);
    NewNameEdt->setObjectName(QStringLiteral("NewNameEdt"));
    SureBtn = new QPushButton(QStringLiteral("确定(&O)"), this);
    SureBtn->setObjectName(QStringLiteral("SureBtn"));
    SureBtn->setAutoDefault(false);
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("原字段名称："), this), 0, 0);
    grid->addWidget(OldNameLbl, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("现字段名称："), this), 1, 0);
    grid->addWidget(NewNameEdt, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SureBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    NewNameEdt->installEventFilter(this);
    SureBtn->installEventFilter(this);
    CancelBtn->installEventFilter(this);
    connect(SureBtn, &QPushButton::clicked, this, &Tfrmzdsz_edit::SureBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmzdsz_edit::CancelBtnClick);
}

bool Tfrmzdsz_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NewNameEdt && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SureBtn->setFocus(); // the button is reached, not pressed
            return true;
        }
    }
    // Enter on a focused button presses it, as Space does, so that Enter twice
    // confirms a typed name. The buttons are no default buttons: Enter in the
    // box must never press one.
    if ((watched == SureBtn || watched == CancelBtn) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            static_cast<QPushButton *>(watched)->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmzdsz_edit::CancelBtnClick()
{
    reject();
}

void Tfrmzdsz_edit::FormShow()
{
    NewNameEdt->setText(m_newName);
    OldNameLbl->setText(m_oldName);
}

void Tfrmzdsz_edit::SureBtnClick()
{
    try {
        RenameCustomField(DM->ADOC1(), m_id, NewNameEdt->text());
    } catch (const UserError &e) {
        Msg::information(e.text());
        NewNameEdt->setFocus();
        return;
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("新字段名称修改成功！"));
    accept();
}

} // namespace zv
