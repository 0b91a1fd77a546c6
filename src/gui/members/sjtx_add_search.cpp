/*
 * Shows the members a given statement finds and hands back the one chosen. The statement is kept
 * at construction and run when the window shows. The OK button, a double click, Enter and F5 all
 * end in BtnOKClick, which copies the current row into m_picked and accepts; the caller reads
 * picked() afterwards.
 */
#include "gui/members/sjtx_add_search.h"

#include "core/util/texts.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_sjtx_add_search.h"

#include <QKeyEvent>

namespace zv::members
{

// The statement is copied into a member, so the caller may pass a temporary, as the add dialog
// does.
Tfrmsjtx_add_search::Tfrmsjtx_add_search(const criteria::SqlText &statement, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmsjtx_add_search>()), m_statement(statement)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmsjtx_add_search"));
    GridColumn card{QStringLiteral("hykh"), QStringLiteral("会员卡号"), 90,
                    ColumnKind::Text,       FooterKind::Label,          QStringLiteral("会员合计：")};
    m_ui->DBGridEh1->setColumns({
        card,
        {QStringLiteral("hyxm"), QStringLiteral("会员姓名"), 80, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("mobile"), QStringLiteral("手机"), 100},
        {QStringLiteral("birthday"), QStringLiteral("会员生日"), 80},
    });
    connect(m_ui->DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtnOKClick();
    });
    connect(m_ui->BtnOK, &QPushButton::clicked, this, &Tfrmsjtx_add_search::BtnOKClick);
    connect(m_ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmsjtx_add_search::~Tfrmsjtx_add_search()
{
    // Closes the grid while m_ui still exists; members are destroyed only after this body.
    m_ui->DBGridEh1->close();
}

void Tfrmsjtx_add_search::FormShow()
{
    // Drops an earlier pick, so that a cancel after showing again returns nothing.
    m_picked.reset();
    try {
        // Every member may be listed: the rows are read as they are shown.
        withBusyCursor([this] {
            m_ui->DBGridEh1->openKeyed(DM->ADOC1(), m_statement.sql, QStringLiteral("id"), m_statement.binds);
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    m_ui->DBGridEh1->setFocus();
}

// Handled keys return without reaching TForm::keyPressEvent, so Enter picks the member and does
// not also trigger a default button.
void Tfrmsjtx_add_search::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F5:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BtnOKClick();
        return;
    case Qt::Key_F4:
        reject();
        return;
    default:
        TForm::keyPressEvent(event);
    }
}

void Tfrmsjtx_add_search::BtnOKClick()
{
    DBGridEh *grid = m_ui->DBGridEh1;
    if (!grid->isOpen() || grid->currentRow() < 0) {
        Msg::information(QStringLiteral("没有会员信息，无法选择！"), texts::CaptionRemind);
        return;
    }
    // The values follow the field order of ReminderMember, with birthday before mobile, while the
    // grid shows them the other way round. All four are strings, so a swap would compile
    // unnoticed.
    m_picked = ReminderMember{grid->currentValue(QStringLiteral("hykh")).toString(),
                              grid->currentValue(QStringLiteral("hyxm")).toString(),
                              grid->currentValue(QStringLiteral("birthday")).toString(),
                              grid->currentValue(QStringLiteral("mobile")).toString()};
    accept();
}

} // namespace zv::members
