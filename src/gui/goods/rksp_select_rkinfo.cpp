/*
 * Lists the purchase history of one goods item and narrows it by supplier as the user types.
 * ShowPurchaseHistory() is the way in: it checks that there are rows, then builds the window,
 * whose constructor loads the full history. FormShow() fills the supplier box with its signals
 * blocked, and from then on each text change reruns the statement for the same goods item.
 */
#include "gui/goods/rksp_select_rkinfo.h"

#include "core/goods/scratchpick.h"
#include "gui/util/busycursor.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_rksp_select_rkinfo.h"

#include <QSignalBlocker>

namespace zv::goods
{
namespace
{

// Quantity and amount have a footer sum; unit prices and discounts have none, since adding them up
// across receipts would mean nothing.
QList<GridColumn> historyColumns()
{
    return {
        {QStringLiteral("kdrq"), QStringLiteral("开单日期"), 80, ColumnKind::Date},
        {QStringLiteral("djh"), QStringLiteral("单据编号"), 130},
        {QStringLiteral("ghs"), QStringLiteral("供货商"), 140},
        {QStringLiteral("dj"), QStringLiteral("单价"), 70, ColumnKind::Money},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 50, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 70, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 56, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zje"), QStringLiteral("总金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("czy"), QStringLiteral("操作员"), 80},
    };
}

} // namespace

Tfrmrksp_select_rkinfo::Tfrmrksp_select_rkinfo(const QString &spid, const QString &spmc, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmrksp_select_rkinfo>()), m_spid(spid)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint);
    setWindowTitle(QStringLiteral("商品“") + spmc + QStringLiteral("”的进货历史记录"));
    m_ui->DBGridEh1->setColumns(historyColumns());
    const criteria::SqlText all = PurchaseHistoryStatement(spid);
    // An exception from this first load leaves the constructor, so the window never appears and
    // ShowPurchaseHistory() shows the error.
    m_ui->DBGridEh1->open(DM->ADOC1(), all.sql, all.binds);
    connect(m_ui->Edit1, &QComboBox::editTextChanged, this, &Tfrmrksp_select_rkinfo::Edit1Change);
    connect(m_ui->SpeedButton3, &QPushButton::clicked, this, &Tfrmrksp_select_rkinfo::SpeedButton3Click);
    connect(m_ui->SpeedButton4, &QPushButton::clicked, this, &QDialog::close);
}

Tfrmrksp_select_rkinfo::~Tfrmrksp_select_rkinfo() = default;

DBGridEh *Tfrmrksp_select_rkinfo::grid() const
{
    return m_ui->DBGridEh1;
}

void Tfrmrksp_select_rkinfo::FormShow()
{
    // Filling the list must not choose a supplier.
    const QSignalBlocker block(m_ui->Edit1);
    m_ui->Edit1->clear();
    m_ui->Edit1->addItems(PickerSupplierNames(DM->ADOC1()));
    // Adding items to an empty combo box can make the first one current, so the selection and the
    // text are reset after filling.
    m_ui->Edit1->setCurrentIndex(-1);
    m_ui->Edit1->clearEditText();
}

// Typing and choosing from the list both arrive here through the edit text, so a partly typed name
// is already used as the filter. An error is shown here and does not travel back through the
// signal.
void Tfrmrksp_select_rkinfo::Edit1Change()
{
    try {
        const BusyCursor busy;
        const criteria::SqlText s = PurchaseHistoryStatement(m_spid, m_ui->Edit1->currentText());
        m_ui->DBGridEh1->open(DM->ADOC1(), s.sql, s.binds);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmrksp_select_rkinfo::SpeedButton3Click()
{
    {
        // Resetting the index and clearing the text could each signal a change. With both blocked,
        // the list is read once, by the direct call below.
        const QSignalBlocker block(m_ui->Edit1);
        m_ui->Edit1->setCurrentIndex(-1);
        m_ui->Edit1->clearEditText();
    }
    Edit1Change();
}

void ShowPurchaseHistory(const QString &spid, const QString &spmc, QWidget *parent)
{
    try {
        bool any = false;
        {
            // The inner block ends the busy cursor before the notice or the modal window opens;
            // otherwise it would stay on while the user has to act.
            const BusyCursor busy;
            any = HasPurchaseHistory(DM->ADOC1(), spid);
        }
        if (!any) {
            Msg::information(picktexts::NoHistory);
            return;
        }
        Tfrmrksp_select_rkinfo w(spid, spmc, parent);
        runModal(w);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

} // namespace zv::goods
