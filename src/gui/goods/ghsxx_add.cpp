/*
 * Holds the add and modify dialog for a supplier and the handling of its seven text boxes.
 * SupplierBoxes only points at widgets owned by a form: it limits their length, derives the
 * initials from the name, and moves values between the boxes and a SupplierFields. Saving reads
 * all boxes at once and calls AddSupplier or ModifySupplier; a refusal or an error leaves the
 * dialog open with its text, while success is announced by signal for the list to follow.
 */
#include "gui/goods/ghsxx_add.h"

#include "core/util/pinyin.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_ghsxx_add.h"

namespace zv::goods
{

void SupplierBoxes::setUp(QWidget *owner) const
{
    LimitToColumn(Edtkhmc, QStringLiteral("ghsmc"));
    LimitToColumn(Edtpyjm, QStringLiteral("pyjm"));
    LimitToColumn(Edtlxr, QStringLiteral("lxr"));
    LimitToColumn(Edtphone, QStringLiteral("dh"));
    LimitToColumn(Edtfax, QStringLiteral("cz"));
    LimitToColumn(Edtbankid, QStringLiteral("yhzh"));
    LimitToColumn(Edtaddress, QStringLiteral("lxdz"));
    // Local copies let the lambda capture the two pointers and not this, so the connection does
    // not depend on the SupplierBoxes object staying alive. It ends with owner.
    QLineEdit *name = Edtkhmc;
    QLineEdit *pyjm = Edtpyjm;
    QObject::connect(Edtkhmc, &QLineEdit::textChanged, owner, [name, pyjm] {
        const QString typed = name->text().trimmed();
        // Every change of a non-blank name overwrites the initials, including those typed by hand;
        // a blank name leaves them as they are.
        if (!typed.isEmpty())
            pyjm->setText(GetPinyinCode(typed, PinyinInitial));
    });
}

SupplierFields SupplierBoxes::fields() const
{
    return {Edtkhmc->text(), Edtpyjm->text(),   Edtlxr->text(),    Edtphone->text(),
            Edtfax->text(),  Edtbankid->text(), Edtaddress->text()};
}

void SupplierBoxes::fill(const SupplierFields &f) const
{
    Edtkhmc->setText(f.ghsmc);
    // After the name: the stored initials replace those computed from it.
    Edtpyjm->setText(f.pyjm);
    Edtlxr->setText(f.lxr);
    Edtphone->setText(f.dh);
    Edtfax->setText(f.cz);
    Edtbankid->setText(f.yhzh);
    Edtaddress->setText(f.lxdz);
}

// The initials need their own clear: emptying the name does not touch them, as the handler from
// setUp skips a blank name.
void SupplierBoxes::clear() const
{
    for (QLineEdit *box : {Edtkhmc, Edtpyjm, Edtlxr, Edtphone, Edtfax, Edtbankid, Edtaddress})
        box->clear();
}

void ShowSupplierRefusal(const SupplierRefusal &r, QLineEdit *nameBox)
{
    ShowRefusal(r);
    if (r.field == SupplierField::Name)
        nameBox->setFocus();
}

Tfrmghsxx_add::Tfrmghsxx_add(EditMode mode, qint64 id, const SupplierFields &current, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmghsxx_add>()), m_mode(mode), m_id(id), m_current(current)
{
    m_ui->setupUi(this);
    // Must follow setupUi, which creates the widgets, and precede setUp, which would otherwise
    // connect null pointers.
    m_boxes = SupplierBoxes::of(*m_ui);
    m_boxes.setUp(this);
    EnterMovesFocus(m_ui->Edtkhmc, m_ui->Edtpyjm);
    EnterMovesFocus(m_ui->Edtpyjm, m_ui->Edtlxr);
    EnterMovesFocus(m_ui->Edtlxr, m_ui->Edtphone);
    EnterMovesFocus(m_ui->Edtphone, m_ui->Edtfax);
    EnterMovesFocus(m_ui->Edtfax, m_ui->Edtbankid);
    EnterMovesFocus(m_ui->Edtbankid, m_ui->Edtaddress);
    EnterMovesFocus(m_ui->Edtaddress, m_ui->BtnSave);
    connect(m_ui->BtnSave, &QPushButton::clicked, this, &Tfrmghsxx_add::BtnSaveClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmghsxx_add::~Tfrmghsxx_add() = default;

void Tfrmghsxx_add::FormShow()
{
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("新增供货商资料"));
    } else {
        setWindowTitle(QStringLiteral("修改供货商资料"));
        m_boxes.fill(m_current);
    }
    m_ui->Edtkhmc->setFocus();
}

void Tfrmghsxx_add::BtnSaveClick()
{
    // Taken once, before anything is cleared: the success message below still needs the name after
    // the save.
    const SupplierFields typed = m_boxes.fields();
    try {
        if (m_mode == EditMode::Add) {
            const OrRefusal<qint64, SupplierField> added = AddSupplier(DM->ADOC1(), typed);
            if (added.refused()) {
                ShowSupplierRefusal(*added.refusal, m_ui->Edtkhmc);
                return;
            }
            Msg::information(QStringLiteral("供货商〖%1〗信息录入成功！").arg(typed.ghsmc.trimmed()));
            // Adding does not accept the dialog. The boxes are emptied first, so the form is ready
            // for the next supplier when the list reacts to the signal.
            m_boxes.clear();
            m_ui->Edtkhmc->setFocus();
            Q_EMIT supplierAdded(added.value);
            return;
        }
        std::optional<SupplierRefusal> refused;
        withBusyCursor([&] { refused = ModifySupplier(DM->ADOC1(), m_id, typed); });
        if (refused) {
            ShowSupplierRefusal(*refused, m_ui->Edtkhmc);
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("该供货商资料修改成功！"));
    // Emitted before accept(), so the list refreshes its row while the dialog is still open.
    Q_EMIT supplierModified(m_id);
    accept();
}

} // namespace zv::goods
