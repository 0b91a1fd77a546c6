/*
 * Collects a new reminder and saves it for one member; the ReminderPanels part is shared with the
 * edit dialog. A look-up by the typed text leads to chooseMember, directly or through the picker,
 * and sets m_hykh, which alone decides whose reminder it is. On OK the panels are read into a
 * ReminderInput, EncodeReminder checks and encodes it, and AddReminder stores it. Its key stays in
 * m_savedId for the caller.
 */
#include "gui/members/sjtx_add.h"

#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "gui/members/sjtx_add_search.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_sjtx_add.h"

namespace zv::members
{

// ---------------------------------------------------------------- panels

void ReminderPanels::setUp(QWidget *window)
{
    IntegerKeyFilter(Pan_birthday_day);
    // These boxes must be editable in the form, since QComboBox::lineEdit() is null otherwise. Two
    // characters are enough for a month such as 12 or a day such as 31.
    for (QComboBox *box : {Pan_meiyuetx_Cmbday, Pan_meiyear_month, Pan_meiyear_day}) {
        IntegerKeyFilter(box->lineEdit());
        box->lineEdit()->setMaxLength(2);
    }
    LimitToColumn(Edttxmemo, QStringLiteral("txnr"));
    // The lambda keeps the address of this struct, so it must not be moved or destroyed while the
    // window can still send the signal. Copying the struct after setUp would leave the connection
    // on the old one.
    QObject::connect(Cmbtxfs, &QComboBox::currentIndexChanged, window, [this](int kind) { showKind(kind); });
}

void ReminderPanels::showKind(int kind)
{
    // The order must match the entries of Cmbtxfs, whose index picks the page: 0 shows Pan_one, 2
    // shows Pan_meiweek.
    QWidget *const pages[] = {Pan_one, Pan_birthday, Pan_meiweek, Pan_meimonth, Pan_meiyear};
    if (kind < 0 || kind >= 5) {
        Panels->hide();
        return;
    }
    Panels->show();
    Panels->setCurrentWidget(pages[kind]);
}

void ReminderPanels::fill(const ReminderInput &in)
{
    Cmbtxfs->setCurrentIndex(in.kind);
    // Needed besides the signal: setCurrentIndex emits currentIndexChanged only when the index
    // changes, so a box already at this kind would leave the panel as it was.
    showKind(in.kind);
    Pan_ycxtx_DTDate->setDate(in.date);
    Pan_birthday_birthday->setText(in.birthday);
    Pan_birthday_day->setText(in.days);
    for (int i = 0; i < 7; ++i)
        weekdays[i]->setChecked(in.weekdays[i]);
    Pan_meiyuetx_Cmbday->setEditText(in.monthDay);
    Pan_meiyear_month->setEditText(in.yearMonth);
    Pan_meiyear_day->setEditText(in.yearDay);
    Edttxmemo->setText(in.content);
}

// Reads the boxes of the hidden panels too; kind tells which of them was showing.
ReminderInput ReminderPanels::read(const QString &hykh) const
{
    ReminderInput in;
    in.hykh = hykh;
    in.kind = Cmbtxfs->currentIndex();
    in.content = Edttxmemo->text();
    in.date = Pan_ycxtx_DTDate->date();
    in.birthday = Pan_birthday_birthday->text();
    in.days = Pan_birthday_day->text();
    for (int i = 0; i < 7; ++i)
        in.weekdays[i] = weekdays[i]->isChecked();
    in.monthDay = Pan_meiyuetx_Cmbday->currentText();
    in.yearMonth = Pan_meiyear_month->currentText();
    in.yearDay = Pan_meiyear_day->currentText();
    return in;
}

void ReminderPanels::focus(ReminderField field) const
{
    switch (field) {
    case ReminderField::Kind:
        Cmbtxfs->setFocus();
        break;
    case ReminderField::Days:
        Pan_birthday_day->setFocus();
        break;
    case ReminderField::Weekdays:
        weekdays[0]->setFocus();
        break;
    case ReminderField::MonthDay:
        Pan_meiyuetx_Cmbday->setFocus();
        break;
    case ReminderField::YearMonth:
        Pan_meiyear_month->setFocus();
        break;
    case ReminderField::YearDay:
        Pan_meiyear_day->setFocus();
        break;
    // The member has no box in the shared panels, so the dialog that owns one sets that focus
    // itself, as BtnOKClick does.
    case ReminderField::Member:
    case ReminderField::None:
        break;
    }
}

// ---------------------------------------------------------------- add dialog

Tfrmsjtx_add::Tfrmsjtx_add(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmsjtx_add>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmsjtx_add"));
    m_panels = ReminderPanels::of(*m_ui);
    // Must follow the assignment above, because setUp uses the widget pointers and stores the
    // address of m_panels.
    m_panels.setUp(this);

    EnterRunsCommand(m_ui->Edthykh, [this] { EdthykhKeyPress(); });
    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Tfrmsjtx_add::BitBtn1Click);
    connect(m_ui->BitBtn2, &QPushButton::clicked, this, &Tfrmsjtx_add::BitBtn2Click);
    // activated fires only for the user's own choice, so the preset in fill does not overwrite the
    // memo; the panel change hangs on currentIndexChanged and follows both.
    connect(m_ui->Cmbtxfs, &QComboBox::activated, this, &Tfrmsjtx_add::CmbtxfsChange);
    connect(m_ui->BtnOK, &QPushButton::clicked, this, &Tfrmsjtx_add::BtnOKClick);
    connect(m_ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmsjtx_add::~Tfrmsjtx_add() = default;

void Tfrmsjtx_add::FormShow()
{
    m_savedId = 0;
    ReminderInput start;
    start.kind = static_cast<int>(ReminderKind::OneOff);
    start.date = Clock::today();
    start.monthDay = start.yearMonth = start.yearDay = QStringLiteral("1");
    // fill writes every box, so the birthday on show is passed through to survive it.
    start.birthday = m_ui->Pan_birthday_birthday->text();
    m_panels.fill(start);
    m_ui->Edthykh->setFocus();
}

void Tfrmsjtx_add::CmbtxfsChange()
{
    // Choosing the birthday kind replaces whatever the memo holds with the name of that kind; the
    // other kinds leave the text alone.
    if (m_ui->Cmbtxfs->currentIndex() == static_cast<int>(ReminderKind::Birthday))
        m_ui->Edttxmemo->setText(ReminderKindNames()[static_cast<int>(ReminderKind::Birthday)]);
}

void Tfrmsjtx_add::EdthykhKeyPress()
{
    const QString text = m_ui->Edthykh->text();
    QList<ReminderMember> found;
    try {
        // Asking for 2 is enough to tell none, one and several apart; the picker runs its own
        // statement for the whole list.
        found = FindReminderMembers(DM->ADOC1(), text, 2);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (found.isEmpty()) {
        Msg::information(QStringLiteral("没有该会员资料！请检查。"));
        m_ui->Edthykh->setFocus();
        return;
    }
    if (found.size() == 1) {
        chooseMember(found.first());
        return;
    }
    pickMember(text);
}

// Unlike Enter in the box, this opens the picker even when a single member matches; the query here
// only rules out an empty list.
void Tfrmsjtx_add::BitBtn1Click()
{
    const QString text = m_ui->Edthykh->text();
    try {
        if (FindReminderMembers(DM->ADOC1(), text, 1).isEmpty()) {
            Msg::information(QStringLiteral("没有找到该会员资料！请检查。"));
            m_ui->Edthykh->setFocus();
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    pickMember(text);
}

void Tfrmsjtx_add::pickMember(const QString &text)
{
    Tfrmsjtx_add_search picker(ReminderMemberSearch(text), this);
    // Just below the box.
    const QPoint at = mapToGlobal(QPoint(m_ui->Label1->x(), m_ui->Edthykh->y() + 2 * m_ui->Edthykh->height() + 15));
    // With the box at y 20 and 24 high, the offset is 20 + 48 + 15 = 83 from the top of the
    // dialog, which leaves the typed text in view.
    picker.move(at);
    if (runModal(picker) == QDialog::Accepted && picker.picked())
        chooseMember(*picker.picked());
}

void Tfrmsjtx_add::chooseMember(const ReminderMember &member)
{
    m_hykh = member.hykh;
    m_ui->Lblhykh->setText(member.hykh);
    m_ui->Lblhyname->setText(member.hyxm);
    m_ui->Lblmobile->setText(member.mobile);
    // A birthday that is not a valid date blanks both labels, and read then returns an empty
    // birthday from the panel's label.
    const bool hasBirthday = DateFromText(member.birthday).isValid();
    m_ui->Lblbirthday->setText(hasBirthday ? member.birthday : QString());
    m_ui->Pan_birthday_birthday->setText(hasBirthday ? member.birthday : QString());
    m_ui->Edttxmemo->setFocus();
}

void Tfrmsjtx_add::clearMember()
{
    m_hykh.clear();
    m_ui->Edthykh->clear();
    for (QLabel *l : {m_ui->Lblhykh, m_ui->Lblhyname, m_ui->Lblbirthday, m_ui->Lblmobile, m_ui->Pan_birthday_birthday})
        l->clear();
}

// Clears the member first, then the panels. start.birthday is not set here, unlike in FormShow, so
// no birthday of the former member comes back.
void Tfrmsjtx_add::BitBtn2Click()
{
    clearMember();
    ReminderInput start;
    start.kind = static_cast<int>(ReminderKind::OneOff);
    start.date = Clock::today();
    start.monthDay = start.yearMonth = start.yearDay = QStringLiteral("1");
    m_panels.fill(start);
    m_ui->Edthykh->setFocus();
}

void Tfrmsjtx_add::BtnOKClick()
{
    // Uses m_hykh and not the text in Edthykh: a card number typed but never looked up does not
    // count as a chosen member.
    const ReminderEncoding reminder = EncodeReminder(m_panels.read(m_hykh));
    if (!reminder.ok()) {
        ShowRefusal(*reminder.refusal);
        if (reminder.refusal->field == ReminderField::Member)
            m_ui->Edthykh->setFocus();
        else
            m_panels.focus(reminder.refusal->field);
        return;
    }
    try {
        // When this throws, m_savedId keeps its value and the dialog stays open with all entries,
        // ready for another OK.
        m_savedId = AddReminder(DM->ADOC1(), m_hykh, reminder);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv::members
