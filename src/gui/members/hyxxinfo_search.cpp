/*
 * Collects the search boxes into a MemberSearchForm, has BuildMemberSearch turn it into a
 * condition and passes that to the function the opener supplied. FormShow prepares each showing:
 * it forgets the earlier result, refills the choice lists and sets the default dates.
 * SearchBtnClick then works in a fixed order: build, apply, and only after a successful apply keep
 * the query, emit searched and accept. A refused number or a failed statement ends that chain
 * early, with the dialog open and m_query still empty.
 */
#include "gui/members/hyxxinfo_search.h"

#include "core/util/clock.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "ui_hyxxinfo_search.h"

#include <QRegularExpressionValidator>

namespace zv::members
{

namespace
{

// Fills a list with a blank first item (no choice) and the names.
void fillChoice(QComboBox *box, const QStringList &names)
{
    // Clearing first keeps the names from doubling, since FormShow fills the same boxes at each
    // showing.
    box->clear();
    box->addItem(QString());
    box->addItems(names);
    box->setCurrentIndex(0);
}

} // namespace

Tfrmhyxxinfo_search::Tfrmhyxxinfo_search(Apply apply, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhyxxinfo_search>()), m_apply(std::move(apply))
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmhyxxinfo_search"));

    // Number boxes take digits, thousands separators and one decimal point.
    const QRegularExpression number(QStringLiteral("^[0-9,]*(\\.[0-9]*)?$"));
    // The pattern accepts an empty box and text such as "1,234.5", but not "-5" or "1.2.3". It
    // also lets ",," or a lone "." through, so a box that passes does not have to hold a number;
    // BuildMemberSearch can still refuse it.
    for (QLineEdit *box : {m_ui->Edtvalue_jf, m_ui->Edtvalue_ljcz, m_ui->Edtvalue_czcs, m_ui->Edtvalue_ljxf,
                           m_ui->Edtvalue_xfcs, m_ui->Edtvalue_knye_cs})
        box->setValidator(new QRegularExpressionValidator(number, box));

    connect(m_ui->SearchBtn, &QPushButton::clicked, this, &Tfrmhyxxinfo_search::SearchBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &Tfrmhyxxinfo_search::CancelBtnClick);
}

Tfrmhyxxinfo_search::~Tfrmhyxxinfo_search() = default;

void Tfrmhyxxinfo_search::FormShow()
{
    // Reset before anything else, so that a dialog shown again and then cancelled does not return
    // the earlier condition.
    m_query.reset();
    // Declared outside the try block: if loading fails, the lists stay empty, the three boxes get
    // only their blank item and the other fields can still be searched.
    MemberSearchChoices choices;
    try {
        choices = LoadMemberSearchChoices(DM->ADOC1());
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    fillChoice(m_ui->Edthykjb, choices.levels);
    fillChoice(m_ui->Edtyhms, choices.offers);
    fillChoice(m_ui->Edthyfz, choices.groups);

    // One reading of the clock serves all four boxes, so they agree even around midnight. The
    // expiry range ends three days on: shown on 30 March, it runs from 30 March to 2 April.
    const QDate today = Clock::today();
    m_ui->bkrq_DTP1->setDate(today);
    m_ui->bkrq_DTP2->setDate(today);
    m_ui->dqrq_DTP1->setDate(today);
    m_ui->dqrq_DTP2->setDate(today.addDays(3));
    m_ui->birthday_DTP1->setDate(QDate(1970, 1, 1));
    m_ui->birthday_DTP2->setDate(QDate(2000, 12, 31));
    m_ui->Opt1->setChecked(true);
}

MemberSearchForm Tfrmhyxxinfo_search::form() const
{
    MemberSearchForm f;
    f.exact = m_ui->Opt2->isChecked();
    f.text(MemberSearchText::Card) = m_ui->Edthykh->text();
    f.text(MemberSearchText::Name) = m_ui->Edthyname->text();
    f.text(MemberSearchText::Mobile) = m_ui->Edtmobile->text();
    f.text(MemberSearchText::Phone) = m_ui->Edtphone->text();
    f.text(MemberSearchText::Employer) = m_ui->Edtdwzy->text();
    f.text(MemberSearchText::DocumentKind) = m_ui->Edthyzj->text();
    f.text(MemberSearchText::DocumentNumber) = m_ui->Edtzjhm->text();
    f.text(MemberSearchText::Address) = m_ui->Edtlxdz->text();
    f.text(MemberSearchText::Other) = m_ui->Edtqtxx->text();
    f.text(MemberSearchText::Remark) = m_ui->Edtbz->text();
    f.choice(MemberSearchChoice::Sex) = m_ui->Edthyxb->currentText();
    f.choice(MemberSearchChoice::Status) = m_ui->Edthyzt->currentText();
    f.choice(MemberSearchChoice::CardKind) = m_ui->Edthyklx->currentText();
    f.choice(MemberSearchChoice::Level) = m_ui->Edthykjb->currentText();
    f.choice(MemberSearchChoice::Offer) = m_ui->Edtyhms->currentText();
    f.choice(MemberSearchChoice::Group) = m_ui->Edthyfz->currentText();
    // Each number goes over as the chosen comparison and the raw text; nothing is parsed here.
    f.number(MemberSearchNumberField::Points) = {m_ui->Cmbtj_jf->currentText(), m_ui->Edtvalue_jf->text()};
    f.number(MemberSearchNumberField::Recharged) = {m_ui->Cmbtj_ljcz->currentText(), m_ui->Edtvalue_ljcz->text()};
    f.number(MemberSearchNumberField::Recharges) = {m_ui->Cmbtj_czcs->currentText(), m_ui->Edtvalue_czcs->text()};
    f.number(MemberSearchNumberField::Spent) = {m_ui->Cmbtj_ljxf->currentText(), m_ui->Edtvalue_ljxf->text()};
    f.number(MemberSearchNumberField::Visits) = {m_ui->Cmbtj_xfcs->currentText(), m_ui->Edtvalue_xfcs->text()};
    f.number(MemberSearchNumberField::Balance) = {m_ui->Cmbtj_knye_cs->currentText(), m_ui->Edtvalue_knye_cs->text()};
    // The date boxes hold a date even when unused, so the tick goes along to tell whether the
    // range counts.
    f.birthday = {m_ui->Chkbirthday->isChecked(), m_ui->birthday_DTP1->date(), m_ui->birthday_DTP2->date()};
    f.issued = {m_ui->Chkbkrq->isChecked(), m_ui->bkrq_DTP1->date(), m_ui->bkrq_DTP2->date()};
    f.expires = {m_ui->Chkdqrq->isChecked(), m_ui->dqrq_DTP1->date(), m_ui->dqrq_DTP2->date()};
    return f;
}

void Tfrmhyxxinfo_search::SearchBtnClick()
{
    const OrRefusal<MemberListQuery, MemberSearchNumberField> built = BuildMemberSearch(form());
    if (built.refused()) {
        ShowRefusal(*built.refusal);
        // Indexed by the enum value of the refused field, so the order must match
        // MemberSearchNumberField. A field with value 2 leads to Edtvalue_czcs, the box form()
        // reads for Recharges; a new field needs its box at the same position here.
        QLineEdit *const values[] = {m_ui->Edtvalue_jf,   m_ui->Edtvalue_ljcz, m_ui->Edtvalue_czcs,
                                     m_ui->Edtvalue_ljxf, m_ui->Edtvalue_xfcs, m_ui->Edtvalue_knye_cs};
        QLineEdit *box = values[static_cast<int>(built.refusal->field)];
        box->setFocus();
        box->selectAll();
        return;
    }
    const MemberListQuery &query = built.value;
    try {
        // Calling an empty std::function would throw, so without one the query is merely kept and
        // announced.
        if (m_apply)
            withBusyCursor([&] { m_apply(query); });
    } catch (const std::exception &e) {
        // The statement was refused: the dialog stays for another try.
        Msg::showException(e);
        return;
    }
    // Stored before the signal and accept(), so that a slot of searched and the code after the
    // modal run both find it in query().
    m_query = query;
    Q_EMIT searched(query);
    accept();
}

void Tfrmhyxxinfo_search::CancelBtnClick()
{
    reject();
}

} // namespace zv::members
