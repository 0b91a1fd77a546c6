/*
 * Changes the values of an existing return line, either picked or pending, with the mode deciding
 * how the limit is read and where the change is saved. The constructor reads the stock limit and
 * gives it to the label and the input boxes; OK sends the same limit along with the new values to
 * SaveReturnLineEdit. The values that were written are kept for the caller.
 */
#include "gui/goods/thsp_select_edit.h"

#include "core/util/logging.h"
#include "core/util/numbers.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_thsp_select_edit.h"

namespace zv::goods
{

Tfrmthsp_select_edit::Tfrmthsp_select_edit(ReturnLineMode mode, const PurchaseLine &line, const QString &returnNo,
                                           QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmthsp_select_edit>()), m_mode(mode), m_line(line),
      m_returnNo(returnNo)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // The limit must be known before the label and the boxes are filled below. A failed read is
    // logged and the window still opens.
    try {
        m_limit = ReturnEditLimit(DM->ADOC1(), mode, line.goods.spid, PendingKey(returnNo, LoadComputerName()));
    } catch (const std::exception &e) {
        // Without the stock no quantity can be checked: none is accepted.
        qCWarning(lcGoods) << "stock of a return line unreadable:" << e.what();
        m_limit = 0;
    }
    m_ui->Lblspid->setText(line.goods.spid);
    m_ui->Lblspmc->setText(line.goods.spmc);
    m_ui->Lblbarcode->setText(line.goods.sptm);
    m_ui->Lblspgg->setText(line.goods.spgg);
    m_ui->Lbldw->setText(line.goods.dw);
    m_ui->Lblkcsl->setText(QString::number(m_limit));
    m_boxes =
        PurchaseLineBoxes(m_ui->Edtthjg, m_ui->Edtthsl, m_ui->Edtzhekou, m_ui->Edtzhehoudj, m_ui->Edtsumzje, m_limit);
    m_boxes.setValues(line.values);
    m_boxes.attach();
    EnterToNextControl(this);
    connect(m_ui->Btnok, &QPushButton::clicked, this, &Tfrmthsp_select_edit::BtnokClick);
    connect(m_ui->Btncancel, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmthsp_select_edit::~Tfrmthsp_select_edit() = default;

void Tfrmthsp_select_edit::FormShow() {}

void Tfrmthsp_select_edit::BtnokClick()
{
    if (!PurchaseLineBoxes::checkFocusedBox(this))
        return;
    const QString key = PendingKey(m_returnNo, LoadComputerName());
    // An empty quantity gets its own message here, before the boxes are asked to write.
    if (m_ui->Edtthsl->text().trimmed().isEmpty()) {
        Msg::information(linetexts::ReturnEmpty);
        m_ui->Edtthsl->setFocus();
        return;
    }
    const std::optional<LineValues> v = m_boxes.write([&](const LineValues &values) {
        // m_limit is the stock as read when the window was made, not a fresh reading.
        return SaveReturnLineEdit(DM->ADOC1(), m_mode, m_line.id, m_line.goods.spid, key, m_limit, values);
    });
    if (!v)
        return;
    // Reached only after a successful write, so a refused or cancelled edit leaves the line's
    // original values in place and written() false.
    m_line.values = *v;
    m_written = true;
    accept();
}

} // namespace zv::goods
