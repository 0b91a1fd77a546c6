/*
 * Edits the two stock limits of one goods item and saves them. The constructor shows the item's
 * texts and current limits and chains the Enter key from the upper box to the lower one and on to
 * the save button. Saving checks the boxes in stages, empty first and then range, and hands the
 * numbers to ChangeStockLimits. Any failure leaves the dialog open with the typed text; after
 * success the saved limits can be read from the dialog.
 */
#include "gui/goods/spzl_alert_edit.h"

#include "core/goods/stock.h"
#include "core/util/texts.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "ui_spzl_alert_edit.h"

#include <limits>

namespace zv::goods
{
Tfrmspzl_alert_edit::Tfrmspzl_alert_edit(const QString &bh, const QString &spmc, const QString &spgg,
                                         const QString &sptm, const QString &dw, qint64 kcsx, qint64 kcxx,
                                         QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmspzl_alert_edit>()), m_bh(bh)
{
    m_ui->setupUi(this);
    m_ui->Lblspid->setText(bh);
    m_ui->Lblspmc->setText(spmc);
    m_ui->Lblspgg->setText(spgg);
    m_ui->Lblbarcode->setText(sptm);
    m_ui->Lbldw->setText(dw);
    m_ui->Edtkcsx->setText(QString::number(kcsx));
    m_ui->Edtkcxx->setText(QString::number(kcxx));
    AttachInput(m_ui->Edtkcsx, BoxKind::Limit);
    AttachInput(m_ui->Edtkcxx, BoxKind::Limit);
    EnterMovesFocus(m_ui->Edtkcsx, m_ui->Edtkcxx);
    EnterMovesFocus(m_ui->Edtkcxx, m_ui->BtnSave);
    connect(m_ui->BtnSave, &QPushButton::clicked, this, &Tfrmspzl_alert_edit::BtnSaveClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmspzl_alert_edit::~Tfrmspzl_alert_edit() = default;

void Tfrmspzl_alert_edit::BtnSaveClick()
{
    const QString upper = m_ui->Edtkcsx->text().trimmed();
    const QString lower = m_ui->Edtkcxx->text().trimmed();
    if (upper.isEmpty()) {
        Msg::information(QStringLiteral("库存上限数值不能为空！"), texts::CaptionRemind);
        m_ui->Edtkcsx->setFocus();
        return;
    }
    if (lower.isEmpty()) {
        Msg::information(QStringLiteral("库存下限数值不能为空！"), texts::CaptionRemind);
        m_ui->Edtkcxx->setFocus();
        return;
    }
    // Only digits reach the boxes; a number too long for a stock count is
    // refused like any invalid one. A limit holds what the goods editor
    // accepts, so the item can still be saved there afterwards.
    constexpr qint64 MaxLimit = std::numeric_limits<qint32>::max();
    // Two tests are needed: toLongLong fails for text beyond 64 bits, and the comparison catches
    // what still parses. 2147483647 is accepted, 2147483648 parses but is over MaxLimit, and a
    // number of 25 digits does not parse at all.
    bool upperOk = false, lowerOk = false;
    const qint64 kcsx = upper.toLongLong(&upperOk);
    const qint64 kcxx = lower.toLongLong(&lowerOk);
    upperOk = upperOk && kcsx <= MaxLimit;
    lowerOk = lowerOk && kcxx <= MaxLimit;
    // If both limits are invalid, the focus goes to the upper one.
    if (!upperOk || !lowerOk) {
        Msg::error(texts::NotValid);
        (upperOk ? m_ui->Edtkcxx : m_ui->Edtkcsx)->setFocus();
        return;
    }
    try {
        // An empty optional means the change was made. The refusal is carried out of the lambda so
        // that its message box opens after the busy cursor's scope has ended.
        std::optional<Refusal<>> refused;
        withBusyCursor([&] { refused = ChangeStockLimits(DM->ADOC1(), m_bh, kcsx, kcxx, share::CurrentOperator); });
        if (refused) {
            ShowRefusal(*refused);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // Set after the save has succeeded, because the caller reads these two once the dialog is
    // accepted. In a cancelled dialog they are still 0.
    m_upper = kcsx;
    m_lower = kcxx;
    Msg::information(QStringLiteral("库存警戒数值修改成功！"), texts::CaptionRemind);
    accept();
}

} // namespace zv::goods
