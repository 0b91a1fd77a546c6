/*
 * Collects search criteria for the stock alert and reloads the owner's list with them. FormShow
 * loads the choices for unit, size and category from the database; the search button copies the
 * boxes into a StockAlertSearch and passes the resulting statement to the owner. The dialog closes
 * once the list has loaded.
 */
#include "gui/goods/spzl_alert_search.h"

#include "core/goods/stock.h"
#include "gui/goods/goodsboxes.h"
#include "gui/goods/spzl_alert.h"
#include "gui/util/gridlistform.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_spzl_alert_search.h"

namespace zv::goods
{
// Without a parent the dialog is parented to the owner, whose reference it uses when searching.
Tfrmspzl_alert_search::Tfrmspzl_alert_search(Tfrmspzl_alert &owner, QWidget *parent)
    : TForm(parent ? parent : &owner), m_ui(std::make_unique<Ui::Tfrmspzl_alert_search>()), m_owner(owner)
{
    m_ui->setupUi(this);
    connect(m_ui->BtnSearch, &QPushButton::clicked, this, &Tfrmspzl_alert_search::BtnSearchClick);
    connect(m_ui->BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmspzl_alert_search::~Tfrmspzl_alert_search() = default;

void Tfrmspzl_alert_search::FormShow()
{
    m_ui->Opt1->setChecked(true);
    const QSqlDatabase db = DM->ADOC1();
    fillChoices(m_ui->Edtdw, UnitNameList(db));
    fillChoices(m_ui->Edtspgg, SpecificationNameList(db));
    fillChoices(m_ui->Cmbsplb, CategoryNamesBelowRoot(db));
}

void Tfrmspzl_alert_search::BtnSearchClick()
{
    StockAlertSearch s;
    s.fuzzy = m_ui->Opt1->isChecked();
    s.spid = m_ui->Edtspid->text();
    s.spmc = m_ui->Edtspmc->text();
    s.pyjm = m_ui->Edtpyjm->text();
    s.sptm = m_ui->Edtbarcode->text();
    s.spgg = m_ui->Edtspgg->currentText();
    s.dw = m_ui->Edtdw->currentText();
    s.category = m_ui->Cmbsplb->currentText();
    try {
        // The statement is built inside the lambda as well, so the busy cursor covers it. If
        // building or loading throws, the dialog stays open with its criteria.
        withBusyCursor([&] { m_owner.applySearch(StockAlertStatement(DM->ADOC1(), s)); });
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv::goods
