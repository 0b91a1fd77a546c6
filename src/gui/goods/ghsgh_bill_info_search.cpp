/*
 * Gathers the filters of the supply query and turns them into one SQL condition. Showing the form
 * presets the dates and refills both choice lists from the database; a search copies the widgets
 * into a SupplySearch, and the condition built from it goes to the callback given at construction.
 * The dialog is accepted once that callback has returned without throwing.
 */
#include "gui/goods/ghsgh_bill_info_search.h"

#include "core/goods/suppliers.h"
#include "core/goods/supplyquery.h"
#include "core/util/clock.h"
#include "core/util/sql.h"
#include "gui/goods/goodsboxes.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_ghsgh_bill_info_search.h"

#include <QSqlQuery>

namespace zv::goods
{
namespace
{

QStringList specificationNames(const QSqlDatabase &db)
{
    QStringList names;
    QSqlQuery q = runQuery(db, QStringLiteral("select ggmc from ggdw order by id"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

} // namespace

Tfrmghsgh_bill_info_search::Tfrmghsgh_bill_info_search(Apply apply, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmghsgh_bill_info_search>()), m_apply(std::move(apply))
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->Edtspid, QStringLiteral("spid"));
    LimitToColumn(m_ui->Edtspmc, QStringLiteral("spmc"));
    LimitToColumn(m_ui->Edtbarcode, QStringLiteral("sptm"));
    connect(m_ui->SearchBtn, &QPushButton::clicked, this, &Tfrmghsgh_bill_info_search::SearchBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &Tfrmghsgh_bill_info_search::CancelBtnClick);
}

Tfrmghsgh_bill_info_search::~Tfrmghsgh_bill_info_search() = default;

void Tfrmghsgh_bill_info_search::FormShow()
{
    m_ui->Opt1->setChecked(true);
    m_ui->DTP2->setDate(Clock::today());
    // Opened on 31 March, the boxes read 1 March to 31 March.
    m_ui->DTP1->setDate(Clock::today().addDays(-30));
    fillChoices(m_ui->Cmbspgg, specificationNames(DM->ADOC1()));
    fillChoices(m_ui->Cmbghs, SupplierNames(DM->ADOC1()));
}

void Tfrmghsgh_bill_info_search::SearchBtnClick()
{
    SupplySearch s;
    s.spid = m_ui->Edtspid->text();
    s.spmc = m_ui->Edtspmc->text();
    s.spgg = m_ui->Cmbspgg->currentText();
    s.sptm = m_ui->Edtbarcode->text();
    s.ghs = m_ui->Cmbghs->currentText();
    s.dated = m_ui->Check1->isChecked();
    s.from = m_ui->DTP1->date();
    s.to = m_ui->DTP2->date();
    // Opt1 itself is not read: whatever is not a checked Opt2 counts as loose matching.
    s.fuzzy = !m_ui->Opt2->isChecked();
    try {
        // Calling an empty std::function would throw, so without a callback the dialog just
        // closes.
        if (m_apply)
            m_apply(SupplySearchCondition(s));
    } catch (const std::exception &e) {
        // Returning before accept() keeps the typed values on screen for another try.
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv::goods
