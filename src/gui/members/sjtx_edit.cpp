/*
 * Changes one stored reminder. The constructor keeps a copy of it and fills the member's labels,
 * contact state and result, while the shared reminder panels are filled when the form is shown,
 * measured against today's date. Saving reads the panels back, encodes them and writes the outcome
 * under the stored id. A refusal or a failed write leaves the form open with what was typed.
 */
#include "gui/members/sjtx_edit.h"

#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_sjtx_edit.h"

namespace zv::members
{

Tfrmsjtx_edit::Tfrmsjtx_edit(const StoredReminder &reminder, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmsjtx_edit>()), m_reminder(reminder)
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmsjtx_edit"));
    m_panels = ReminderPanels::of(*m_ui);
    m_panels.setUp(this);
    LimitToColumn(m_ui->Edtlxjg, QStringLiteral("lxjg"));

    m_ui->Lblhykh->setText(reminder.hykh);
    m_ui->Lblhyname->setText(reminder.hyxm);
    m_ui->Lblmobile->setText(reminder.mobile);
    // A birthday text that is no valid date is not shown; the label keeps what setupUi gave it.
    if (DateFromText(reminder.birthday).isValid())
        m_ui->Lblbirthday->setText(reminder.birthday);
    // The index doubles as the stored state: BtnOKClick hands it to ModifyReminder, so the
    // entries' order matters.
    m_ui->Cmbsflx->setCurrentIndex(reminder.txzt == 1 ? 1 : 0);
    m_ui->Edtlxjg->setText(reminder.lxjg);

    connect(m_ui->BtnOK, &QPushButton::clicked, this, &Tfrmsjtx_edit::BtnOKClick);
    connect(m_ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmsjtx_edit::~Tfrmsjtx_edit() = default;

void Tfrmsjtx_edit::FormShow()
{
    m_panels.fill(ReminderInputOf(m_reminder, Clock::today()));
    // A birthday reminder keeps its kind.
    m_ui->Cmbtxfs->setEnabled(m_reminder.txfs != static_cast<int>(ReminderKind::Birthday));
}

void Tfrmsjtx_edit::BtnOKClick()
{
    const ReminderEncoding reminder = EncodeReminder(m_panels.read(m_reminder.hykh));
    if (!reminder.ok()) {
        ShowRefusal(*reminder.refusal);
        m_panels.focus(reminder.refusal->field);
        return;
    }
    try {
        ModifyReminder(DM->ADOC1(), m_reminder.id, reminder, m_ui->Cmbsflx->currentIndex(), m_ui->Edtlxjg->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv::members
