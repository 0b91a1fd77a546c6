/*
 * Lets the operator key in a goods item together with its line on a receipt and saves both in one
 * call. FormShow fills the choice lists and defaults; while typing, the handlers complete the
 * category, derive the pinyin code and carry the preset price into the line. The line's amounts
 * live in m_boxes, which works on this window's own boxes, so they must be attached before use.
 * BtnSaveClick validates, saves, then either sends the operator to the refused field or records
 * the result and closes.
 */
#include "gui/goods/cgrk_new_add.h"

#include "core/util/numbers.h"
#include "core/util/pinyin.h"
#include "gui/goods/goodsboxes.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_cgrk_new_add.h"

namespace zv::goods
{

Tfrmcgrk_new_add::Tfrmcgrk_new_add(const QString &receiptNo, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmcgrk_new_add>()), m_receiptNo(receiptNo)
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    LimitToColumn(m_ui->Edtspbh, QStringLiteral("bh"));
    LimitToColumn(m_ui->Edtspmc, QStringLiteral("spmc"));
    LimitToColumn(m_ui->Edtpyjm, QStringLiteral("pyjm"));
    LimitToColumn(m_ui->Edtbarcode, QStringLiteral("sptm"));
    LimitToColumn(m_ui->Edtlb->lineEdit(), QStringLiteral("lb_name"));
    LimitToColumn(m_ui->Edtspgg->lineEdit(), QStringLiteral("spgg"));
    LimitToColumn(m_ui->Edtdw->lineEdit(), QStringLiteral("dw"));
    LimitToColumn(m_ui->Edtbz, QStringLiteral("bz"));

    // Edtjj has its own leave handler because its value is also copied into the line; the boxes
    // below need only their input rule.
    AttachCheckedInput(m_ui->Edtjj, boxRule(BoxKind::Price), [this] { return EdtjjExit(); });
    AttachInput(m_ui->Edtsj, BoxKind::Price);
    AttachInput(m_ui->Edtzdsj, BoxKind::Price);
    AttachInput(m_ui->Edtkcsx, BoxKind::Limit);
    AttachInput(m_ui->Edtkcxx, BoxKind::Limit);
    // The box pointers exist only after setupUi, so m_boxes gets its real boxes here and not in
    // the initializer list.
    m_boxes = PurchaseLineBoxes(m_ui->Edtjhjg, m_ui->Edtjhsl, m_ui->Edtzhekou, m_ui->Edtzhehoudj, m_ui->Edtsumzje);
    m_boxes.attach();
    EnterToNextControl(this);

    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &Tfrmcgrk_new_add::BitBtn1Click);
    connect(m_ui->Edtspmc, &QLineEdit::textChanged, this, &Tfrmcgrk_new_add::EdtspmcChange);
    OnLeaving(m_ui->Edtlb, [this] { EdtlbExit(); });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, &Tfrmcgrk_new_add::BtnSaveClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here, where the generated Ui class is complete; the header only declares it, and
// unique_ptr needs the full type to delete it.
Tfrmcgrk_new_add::~Tfrmcgrk_new_add() = default;

void Tfrmcgrk_new_add::FormShow()
{
    const QSqlDatabase db = DM->ADOC1();
    fillChoices(m_ui->Edtspgg, PickerSpecificationNames(db));
    fillChoices(m_ui->Edtdw, PickerUnitNames(db));
    fillChoices(m_ui->Edtlb, PickerCategoryNames(db));
    for (QLineEdit *box : {m_ui->Edtjj, m_ui->Edtsj, m_ui->Edtzdsj, m_ui->Edtkcsx, m_ui->Edtkcxx, m_ui->Edtjhjg,
                           m_ui->Edtzhehoudj, m_ui->Edtsumzje})
        box->setText(QStringLiteral("0"));
    // Edtjhsl and Edtzhekou start at 1 while the price and amount boxes start at 0.
    m_ui->Edtjhsl->setText(QStringLiteral("1"));
    m_ui->Edtzhekou->setText(QStringLiteral("1"));
    m_ui->Edtspbh->setFocus();
}

// Puts the next free number into the box; when none is returned or the lookup throws, the number
// already there stays. The focus moves on to the name in either case.
void Tfrmcgrk_new_add::BitBtn1Click()
{
    try {
        if (const std::optional<QString> number = NextGoodsNumber(DM->ADOC1()))
            m_ui->Edtspbh->setText(*number);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    m_ui->Edtspmc->setFocus();
}

// Runs on each change of the name, so a code typed by hand is replaced at the next edit of the
// name. A blank name leaves the last code in place.
void Tfrmcgrk_new_add::EdtspmcChange()
{
    const QString name = m_ui->Edtspmc->text().trimmed();
    if (!name.isEmpty())
        m_ui->Edtpyjm->setText(GetPinyinCode(name, 3));
}

void Tfrmcgrk_new_add::EdtlbExit()
{
    const QString typed = m_ui->Edtlb->currentText();
    if (typed.trimmed().isEmpty())
        return;
    try {
        const QString name = CompleteCategoryName(DM->ADOC1(), typed);
        // Written back only when completion changed something, so an unchanged entry is left
        // alone.
        if (name != typed)
            m_ui->Edtlb->setEditText(name);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

// Copies the preset price and then runs the same step as leaving the line's own price box. With "
// 12.5 " in Edtjj, Edtjhjg receives "12.5". The result tells the input check whether the box may
// be left.
bool Tfrmcgrk_new_add::EdtjjExit()
{
    // The preset purchase price is also the line's unit price.
    m_ui->Edtjhjg->setText(m_ui->Edtjj->text().trimmed());
    return m_boxes.leave(LineBox::Price);
}

void Tfrmcgrk_new_add::BtnSaveClick()
{
    // The box that still has the focus is checked first, since its leave handler may not have run
    // yet.
    if (!PurchaseLineBoxes::checkFocusedBox(this))
        return;
    const std::optional<LineValues> line = m_boxes.read();
    if (!line)
        return;
    const NewGoodsForm f = typedGoods(*m_ui);
    SavedNewGoods saved;
    try {
        saved = SaveNewGoodsWithLine(DM->ADOC1(), f, *line, m_receiptNo, LoadComputerName());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (const std::optional<NewGoodsRefusal> &r = saved.refusal) {
        ShowRefusal(*r);
        QWidget *focus = nullptr;
        // Every refusable field needs a case here: focus starts as nullptr and is used right after
        // the switch.
        switch (r->field) {
        case NewGoodsField::Number:
            focus = m_ui->Edtspbh;
            break;
        case NewGoodsField::Name:
            focus = m_ui->Edtspmc;
            break;
        case NewGoodsField::Category:
            focus = m_ui->Edtlb;
            break;
        case NewGoodsField::PresetPrice:
            focus = m_ui->Edtjj;
            break;
        case NewGoodsField::SalePrice:
            focus = m_ui->Edtsj;
            break;
        case NewGoodsField::LowestPrice:
            focus = m_ui->Edtzdsj;
            break;
        case NewGoodsField::UpperLimit:
            focus = m_ui->Edtkcsx;
            break;
        case NewGoodsField::LowerLimit:
            focus = m_ui->Edtkcxx;
            break;
        case NewGoodsField::Quantity:
            focus = m_boxes.box(LineBox::Quantity);
            break;
        }
        focus->setFocus();
        return;
    }
    // Stored only after a save without refusal, so saved() stays false when the window is
    // cancelled after a refused attempt.
    m_saved = saved;
    m_savedNumber = f.bh.trimmed();
    accept();
}

} // namespace zv::goods
