#include "gui/app/zdsz_edit.h"

#include "core/util/errors.h"
#include "core/util/fieldlabels.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_zdsz_edit.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace zv
{

Tfrmzdsz_edit::Tfrmzdsz_edit(qint64 id, const QString &oldName, const QString &newName, QWidget *parent)
    : TForm(parent), m_id(id), m_oldName(oldName), m_newName(newName), m_ui(std::make_unique<Ui::Tfrmzdsz_edit>())
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->NewNameEdt, QStringLiteral("new_name"));

    m_ui->NewNameEdt->installEventFilter(this);
    m_ui->SureBtn->installEventFilter(this);
    m_ui->CancelBtn->installEventFilter(this);
    connect(m_ui->SureBtn, &QPushButton::clicked, this, &Tfrmzdsz_edit::SureBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &Tfrmzdsz_edit::CancelBtnClick);
}

Tfrmzdsz_edit::~Tfrmzdsz_edit() = default;

bool Tfrmzdsz_edit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->NewNameEdt && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_ui->SureBtn->setFocus(); // the button is reached, not pressed
            return true;
        }
    }
    // Enter on a focused button presses it, as Space does, so that Enter twice
    // confirms a typed name. The buttons are no default buttons: Enter in the
    // box must never press one.
    if ((watched == m_ui->SureBtn || watched == m_ui->CancelBtn) && event->type() == QEvent::KeyPress) {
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
    m_ui->NewNameEdt->setText(m_newName);
    m_ui->OldNameLbl->setText(m_oldName);
}

void Tfrmzdsz_edit::SureBtnClick()
{
    try {
        if (const std::optional<Refusal<>> refused = RenameCustomField(DM->ADOC1(), m_id, m_ui->NewNameEdt->text())) {
            ShowRefusal(*refused);
            m_ui->NewNameEdt->setFocus();
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("新字段名称修改成功！"));
    accept();
}

} // namespace zv
