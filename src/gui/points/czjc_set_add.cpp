/*
 * Enters a new offer or changes the list's current one. The kind chosen in the combo box steers
 * the rest: it decides which panel is visible, which one or two boxes hold the figures, and where
 * the focus goes after a refusal. Loading and saving both go through that same mapping, so a new
 * kind has to be added to each switch and to the panels. The list is told of the saved row before
 * the dialog closes.
 */
#include "gui/points/czjc_set_add.h"

#include "core/util/texts.h"
#include "gui/points/czjc_set.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_czjc_set_add.h"

namespace zv::points
{

// Without a parent the dialog belongs to the list, which it refers to for as long as it lives.
Tfrmczjc_set_add::Tfrmczjc_set_add(Tfrmczjc_set &list, EditMode mode, QWidget *parent)
    : TForm(parent ? parent : &list), m_ui(std::make_unique<Ui::Tfrmczjc_set_add>()), m_list(list), m_mode(mode)
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->Edtyhmc, QStringLiteral("yhmc"));
    const BoxRule money{KeyFilter::Money, QString(), ZeroRule::Keep, texts::NotValid};
    for (QLineEdit *b : {m_ui->Edtckyh_money, m_ui->Edtxftoxj_money, m_ui->Edtxftoxj_xianjin, m_ui->Edtjc_money})
        AttachInput(b, money);
    IntegerKeyFilter(m_ui->Edtcs);
    // Enter walks name, kind, the visible panel's boxes, then the save button.
    EnterMovesFocus(m_ui->Edtyhmc, m_ui->Edtyhzl);
    // The next box depends on the kind, so it is looked up when Enter is pressed and not fixed
    // here.
    EnterRunsCommand(m_ui->Edtyhzl, [this] { firstBox()->setFocus(); });
    EnterMovesFocus(m_ui->Edtckyh_money, m_ui->BtnSave);
    EnterMovesFocus(m_ui->Edtxftoxj_money, m_ui->Edtxftoxj_xianjin);
    EnterMovesFocus(m_ui->Edtxftoxj_xianjin, m_ui->BtnSave);
    EnterMovesFocus(m_ui->Edtjc_money, m_ui->Edtcs);
    EnterMovesFocus(m_ui->Edtcs, m_ui->BtnSave);
    m_ui->BtnSave->setAutoDefault(true);
    connect(m_ui->Edtyhzl, &QComboBox::currentIndexChanged, this, [this] { EdtyhzlChange(); });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmczjc_set_add::~Tfrmczjc_set_add() = default;

OfferKind Tfrmczjc_set_add::kind() const
{
    // A combo box with nothing selected has index -1, which counts as 0. The cast needs the
    // entries to stand in the order of the OfferKind values.
    return static_cast<OfferKind>(qBound(0, m_ui->Edtyhzl->currentIndex(), 2));
}

QLineEdit *Tfrmczjc_set_add::firstBox() const
{
    switch (kind()) {
    case OfferKind::Deposit:
        return m_ui->Edtckyh_money;
    case OfferKind::SpendToCash:
        return m_ui->Edtxftoxj_money;
    case OfferKind::CountPackage:
        return m_ui->Edtjc_money;
    }
    return m_ui->Edtckyh_money;
}

QLineEdit *Tfrmczjc_set_add::secondBox() const
{
    switch (kind()) {
    case OfferKind::Deposit:
        // A deposit offer has a single figure. Callers must expect the null pointer.
        return nullptr;
    case OfferKind::SpendToCash:
        return m_ui->Edtxftoxj_xianjin;
    case OfferKind::CountPackage:
        return m_ui->Edtcs;
    }
    return nullptr;
}

// Turns the field named by a refusal into the box to focus. The result is null for None, and for
// Second when the kind has no second box.
QLineEdit *Tfrmczjc_set_add::box(OfferField field) const
{
    switch (field) {
    case OfferField::Name:
        return m_ui->Edtyhmc;
    case OfferField::First:
        return firstBox();
    case OfferField::Second:
        return secondBox();
    case OfferField::None:
        break;
    }
    return nullptr;
}

void Tfrmczjc_set_add::EdtyhzlChange()
{
    const OfferKind k = kind();
    m_ui->Panel1->setVisible(k == OfferKind::Deposit);
    m_ui->Panel2->setVisible(k == OfferKind::SpendToCash);
    m_ui->Panel3->setVisible(k == OfferKind::CountPackage);
}

void Tfrmczjc_set_add::FormShow()
{
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("新增优惠方式"));
        m_ui->Edtyhzl->setCurrentIndex(static_cast<int>(OfferKind::Deposit));
        // Called directly because setCurrentIndex sends no signal when the index is already the
        // wanted one, and the panels would then not be switched.
        EdtyhzlChange();
        m_ui->Edtyhmc->setFocus();
        return;
    }
    setWindowTitle(QStringLiteral("修改优惠方式"));
    m_id = m_list.grid()->currentValue(QStringLiteral("id")).toLongLong();
    try {
        // An offer that is no longer found leaves the boxes empty without a message.
        if (const std::optional<Offer> offer = LoadOffer(DM->ADOC1(), m_id)) {
            m_ui->Edtyhmc->setText(offer->yhmc);
            // Must come before the switch, since kind() reads the combo box.
            m_ui->Edtyhzl->setCurrentIndex(qBound(0, offer->yhzl_type, 2));
            switch (kind()) {
            case OfferKind::Deposit:
                // The rate is stored as a fraction and edited as a percentage: 0.15 is shown as
                // 15.
                m_ui->Edtckyh_money->setText((offer->yhl * Currency::fromInt(100)).toShortest());
                break;
            case OfferKind::SpendToCash:
                m_ui->Edtxftoxj_money->setText(offer->ljxf.toShortest());
                m_ui->Edtxftoxj_xianjin->setText(offer->yhje_cs.toShortest());
                break;
            case OfferKind::CountPackage:
                m_ui->Edtjc_money->setText(offer->ljxf.toShortest());
                m_ui->Edtcs->setText(offer->yhje_cs.toShortest());
                break;
            }
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    // Runs after a failed load too, so that one panel is shown in any case.
    EdtyhzlChange();
    // A saved offer keeps its kind.
    m_ui->Edtyhzl->setEnabled(false);
    m_ui->Edtyhmc->setFocus();
}

void Tfrmczjc_set_add::BtnSaveClick()
{
    // A save by its accelerator leaves the box it started in as a click would.
    for (QLineEdit *b : {m_ui->Edtckyh_money, m_ui->Edtxftoxj_money, m_ui->Edtxftoxj_xianjin, m_ui->Edtjc_money})
        if (b->hasFocus() && !CheckInput(b))
            return;

    QLineEdit *second = secondBox();
    // Only the boxes of the current kind are read; figures typed in another panel before the kind
    // was changed are not saved.
    const OfferInput input{m_ui->Edtyhmc->text(), kind(), firstBox()->text(), second ? second->text() : QString()};
    const QSqlDatabase db = DM->ADOC1();
    OfferSaveResult r;
    try {
        // m_id matters for a modification alone; it stays 0 when adding.
        r = m_mode == EditMode::Add ? AddOffer(db, input) : ModifyOffer(db, m_id, input);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (r.refusal) {
        ShowRefusal(*r.refusal);
        if (QLineEdit *b = box(r.refusal->field))
            b->setFocus();
        return;
    }
    // Uses the id from the save result, as a new offer has none in this form.
    m_list.showSavedRow(m_mode, r.id);
    Msg::information(m_mode == EditMode::Add ? QStringLiteral("保存成功！") : QStringLiteral("修改成功！"),
                     texts::CaptionRemind);
    accept();
}

} // namespace zv::points
