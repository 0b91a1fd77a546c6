/*
 * Edits one goods item, new or existing, and saves it. FormShow fills the choice lists, then sets
 * zeros for a new item or loads the stored one by its number. During typing the name yields the
 * initials, and initials typed as the category yield its name. The save checks the number boxes,
 * gathers the form and runs SaveGoods beside the window; a refusal leads back to the box
 * concerned, an added item empties the form for the next, and a modified one closes the dialog.
 */
#include "gui/goods/spzl_add.h"

#include "core/util/logging.h"
#include "core/util/numbers.h"
#include "core/util/pinyin.h"
#include "gui/goods/goodsboxes.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/progressrun.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_spzl_add.h"

namespace zv::goods
{

Tfrmspzl_add::Tfrmspzl_add(GoodsEditMode mode, const QString &goodsNumber, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmspzl_add>()), m_mode(mode), m_number(goodsNumber)
{
    m_ui->setupUi(this);
    // expandedTo takes the larger value in each direction: a hint of 500 x 300 and a designed size
    // of 480 x 340 give a fixed 500 x 340.
    setFixedSize(sizeHint().expandedTo(size()));
    LimitToColumn(m_ui->Edtspbh, QStringLiteral("bh"));
    LimitToColumn(m_ui->Edtspmc, QStringLiteral("spmc"));
    LimitToColumn(m_ui->Edtpyjm, QStringLiteral("pyjm"));
    LimitToColumn(m_ui->Edtbarcode, QStringLiteral("sptm"));
    // The limit goes on the line edit inside the combo box. An uneditable combo box has none and
    // returns null, so these three must stay editable.
    LimitToColumn(m_ui->Edtlb->lineEdit(), QStringLiteral("lb_name"));
    LimitToColumn(m_ui->Edtspgg->lineEdit(), QStringLiteral("spgg"));
    LimitToColumn(m_ui->Edtdw->lineEdit(), QStringLiteral("dw"));
    LimitToColumn(m_ui->Edtbz, QStringLiteral("bz"));
    for (QLineEdit *price : {m_ui->Edtjj, m_ui->Edtsj, m_ui->Edtzdsj})
        AttachInput(price, BoxKind::Price);
    for (QLineEdit *limit : {m_ui->Edtkcsx, m_ui->Edtkcxx})
        AttachInput(limit, BoxKind::Limit);
    EnterToNextControl(this);

    connect(m_ui->BitBtn1, &QToolButton::clicked, this, &Tfrmspzl_add::BitBtn1Click);
    connect(m_ui->Edtspmc, &QLineEdit::textChanged, this, &Tfrmspzl_add::EdtspmcChange);
    connect(m_ui->Edtlb, &QComboBox::editTextChanged, this, &Tfrmspzl_add::EdtlbChange);
    connect(m_ui->BtnSave, &QPushButton::clicked, this, &Tfrmspzl_add::BtnSaveClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmspzl_add::~Tfrmspzl_add() = default;

void Tfrmspzl_add::setCategory(const QString &name)
{
    // Setting the text emits editTextChanged, so a preset name passes through EdtlbChange just
    // like a typed one.
    m_ui->Edtlb->setEditText(name);
}

void Tfrmspzl_add::FormShow()
{
    const QSqlDatabase db = DM->ADOC1();
    // The typed texts stay when the lists are filled.
    for (QComboBox *box : {m_ui->Edtdw, m_ui->Edtspgg, m_ui->Edtlb}) {
        // clear() empties the edit text too, and the first item added to an empty combo box
        // becomes its current text, so the text is saved here and put back after filling.
        const QString text = box->currentText();
        box->clear();
        if (box == m_ui->Edtdw)
            box->addItems(UnitNames(db));
        else if (box == m_ui->Edtspgg)
            box->addItems(SpecificationNames(db));
        else
            box->addItems(CategoryNamesButRoot(db));
        box->setEditText(text);
    }
    if (m_mode == GoodsEditMode::Add) {
        setWindowTitle(QStringLiteral("新增商品"));
        for (QLineEdit *box : {m_ui->Edtjj, m_ui->Edtsj, m_ui->Edtzdsj, m_ui->Edtkcsx, m_ui->Edtkcxx})
            box->setText(QStringLiteral("0"));
    } else {
        setWindowTitle(QStringLiteral("修改商品"));
        // An existing goods item never takes a generated number.
        m_ui->BitBtn1->hide();
        fill(LoadGoodsForm(db, m_number));
    }
    m_ui->Edtspbh->setFocus();
}

void Tfrmspzl_add::fill(const GoodsForm &f)
{
    m_ui->Edtspbh->setText(f.bh);
    m_ui->Edtspmc->setText(f.spmc);
    // After the name: the stored initials replace those computed from it.
    m_ui->Edtpyjm->setText(f.pyjm);
    m_ui->Edtbarcode->setText(f.sptm);
    m_ui->Edtlb->setEditText(f.lb);
    m_ui->Edtspgg->setEditText(f.spgg);
    m_ui->Edtdw->setEditText(f.dw);
    m_ui->Edtjj->setText(f.jj);
    m_ui->Edtsj->setText(f.sj);
    m_ui->Edtzdsj->setText(f.zdsj);
    m_ui->Edtkcsx->setText(f.kcsx);
    m_ui->Edtkcxx->setText(f.kcxx);
    m_ui->Edtbz->setText(f.bz);
}

// Maps a refused field to the box that gets the focus. None gives a null pointer, which the caller
// must test; the category gives the line edit of its combo box.
QLineEdit *Tfrmspzl_add::boxOf(GoodsField field) const
{
    switch (field) {
    case GoodsField::Number:
        return m_ui->Edtspbh;
    case GoodsField::Name:
        return m_ui->Edtspmc;
    case GoodsField::Category:
        return m_ui->Edtlb->lineEdit();
    case GoodsField::PurchasePrice:
        return m_ui->Edtjj;
    case GoodsField::SalePrice:
        return m_ui->Edtsj;
    case GoodsField::LowestPrice:
        return m_ui->Edtzdsj;
    case GoodsField::UpperLimit:
        return m_ui->Edtkcsx;
    case GoodsField::LowerLimit:
        return m_ui->Edtkcxx;
    case GoodsField::None:
        break;
    }
    return nullptr;
}

void Tfrmspzl_add::BitBtn1Click()
{
    try {
        // Without a next number the typed one stays. The focus moves to the name in either case,
        // even after an exception.
        if (const std::optional<QString> next = NextGoodsNumber(DM->ADOC1()))
            m_ui->Edtspbh->setText(*next);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    m_ui->Edtspmc->setFocus();
}

void Tfrmspzl_add::EdtspmcChange()
{
    const QString name = m_ui->Edtspmc->text().trimmed();
    // A blank name does not touch the initials, which is why the save has to clear that box itself
    // when it empties the form.
    if (!name.isEmpty())
        m_ui->Edtpyjm->setText(GetPinyinCode(name, PinyinInitial));
}

void Tfrmspzl_add::EdtlbChange()
{
    const QString text = m_ui->Edtlb->currentText().trimmed();
    if (text.isEmpty())
        return;
    QString name;
    try {
        name = CategoryByInitials(DM->ADOC1(), text);
    } catch (const std::exception &e) {
        // Typing goes on; the save checks the category itself.
        qCWarning(lcGoods).noquote() << "category look-up failed:" << Msg::exceptionText(e);
        return;
    }
    // setEditText runs this slot again with the full name; that pass stops once the look-up gives
    // nothing or the same text. The comparison uses the untrimmed text, so a found name also
    // replaces one typed with blanks around it.
    if (!name.isEmpty() && name != m_ui->Edtlb->currentText())
        m_ui->Edtlb->setEditText(name);
}

void Tfrmspzl_add::BtnSaveClick()
{
    // A number box the save starts from has not been left yet.
    for (QLineEdit *box : {m_ui->Edtjj, m_ui->Edtsj, m_ui->Edtzdsj, m_ui->Edtkcsx, m_ui->Edtkcxx})
        if (!CheckInput(box))
            return;
    // Declared outside the try block because the work fills it by reference and the code after the
    // block reads it.
    SavedGoods saved;
    try {
        // A changed name reaches every bill line of the item: seconds on a shop
        // of years, so the save runs beside the window.
        const GoodsForm form = typedGoods(*m_ui);
        // The form and the operator's name are copied before the run, so the work reads neither
        // widgets nor the shared operator while the window is alive beside it.
        const QString operatorName = share::CurrentOperator;
        // The work uses the connection it is handed and not DM->ADOC1(), as Qt allows a connection
        // only in the thread it belongs to. The result is read right after, so this call must not
        // return before the work is done.
        RunBesideWindow(this,
                        [&](const QSqlDatabase &db) { saved = SaveGoods(db, m_mode, m_number, form, operatorName); });
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (saved.refusal) {
        ShowRefusal(*saved.refusal);
        if (QLineEdit *box = boxOf(saved.refusal->field))
            box->setFocus();
        return;
    }
    if (m_mode == GoodsEditMode::Add) {
        Msg::information(QStringLiteral("商品资料添加成功！"));
        // The id lets the list fetch just the new row.
        Q_EMIT goodsAdded(saved.id);
        // Ready for the next goods item of the same category.
        for (QLineEdit *box : {m_ui->Edtspbh, m_ui->Edtspmc, m_ui->Edtbarcode, m_ui->Edtpyjm, m_ui->Edtbz})
            box->clear();
        m_ui->Edtspgg->setEditText(QString());
        m_ui->Edtdw->setEditText(QString());
        // The same zeros FormShow sets for a new item. The category is the one box left as it was.
        for (QLineEdit *box : {m_ui->Edtkcsx, m_ui->Edtkcxx, m_ui->Edtjj, m_ui->Edtsj, m_ui->Edtzdsj})
            box->setText(QStringLiteral("0"));
        m_ui->Edtspbh->setFocus();
        // Adding never calls accept, so the dialog later ends as rejected even when items were
        // saved; goodsAdded is what tells the list about them.
        return;
    }
    Msg::information(QStringLiteral("商品资料修改成功！"));
    // The number itself can be edited: an item opened as A01 and saved as A02 is known as A02 from
    // here on.
    m_number = saved.bh;
    Q_EMIT goodsModified(saved.id);
    accept();
}

} // namespace zv::goods
