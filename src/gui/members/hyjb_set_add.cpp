/*
 * Edits one card level, either new or existing, and writes it to the database. The mode given at
 * construction decides whether the boxes open empty or filled from the stored level, and whether
 * saving adds or modifies. The texts go to the core functions as typed, and a refusal comes back
 * with the field to focus. After a save the owning list is told to refresh or append the row, so
 * the list must outlive this dialog.
 */
#include "gui/members/hyjb_set_add.h"

#include "core/util/texts.h"
#include "gui/members/hyjb_set.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_hyjb_set_add.h"

namespace zv::members
{

Tfrmhyjb_set_add::Tfrmhyjb_set_add(Tfrmhyjb_set &list, EditMode mode, QWidget *parent)
    : TForm(parent ? parent : &list), m_ui(std::make_unique<Ui::Tfrmhyjb_set_add>()), m_list(list), m_mode(mode)
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->Edthyjb, QStringLiteral("hyjb"));
    // No key filter: what is typed is checked when the box is left.
    ValidateMoneyEdit(m_ui->Edtzhekou, QStringLiteral("1"), ZeroRule::Keep, texts::NotValid);
    ValidateMoneyEdit(m_ui->Edtsjjf1, QStringLiteral("0"), ZeroRule::Keep, texts::NotValid);
    ValidateMoneyEdit(m_ui->Edtsjjf2, QStringLiteral("0"), ZeroRule::Keep, texts::NotValid);
    EnterToNextControl(this);
    connect(m_ui->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmhyjb_set_add::~Tfrmhyjb_set_add() = default;

void Tfrmhyjb_set_add::FormShow()
{
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("新增会员卡级别"));
        for (QLineEdit *b : {m_ui->Edthyjb, m_ui->Edtzhekou, m_ui->Edtsjjf1, m_ui->Edtsjjf2})
            b->clear();
    } else {
        setWindowTitle(QStringLiteral("修改会员卡级别"));
        // The id is fixed when the dialog opens, and the later save uses it instead of asking the
        // grid again.
        m_id = m_list.grid()->currentValue(QStringLiteral("id")).toLongLong();
        try {
            // The values are read from the database, not from the grid, which may be out of date.
            // If the level no longer exists the boxes are left as they are, and after an error the
            // dialog still opens.
            if (const std::optional<Level> level = LoadLevel(DM->ADOC1(), m_id)) {
                m_ui->Edthyjb->setText(level->name);
                m_ui->Edtsjjf1->setText(level->lowerBound.toShortest());
                m_ui->Edtsjjf2->setText(level->upperBound.toShortest());
                m_ui->Edtzhekou->setText(level->discount.toShortest());
            }
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
    m_ui->Edthyjb->setFocus();
}

// Maps a refused field to its box. A refusal tied to no field gives nullptr, so callers must test
// the result before setting the focus.
QLineEdit *Tfrmhyjb_set_add::box(LevelField field) const
{
    switch (field) {
    case LevelField::Name:
        return m_ui->Edthyjb;
    case LevelField::Discount:
        return m_ui->Edtzhekou;
    case LevelField::LowerBound:
        return m_ui->Edtsjjf1;
    case LevelField::UpperBound:
        return m_ui->Edtsjjf2;
    case LevelField::None:
        break;
    }
    return nullptr;
}

void Tfrmhyjb_set_add::BtnSaveClick()
{
    // A save by its accelerator leaves the box it started in as a click would.
    for (QLineEdit *b : {m_ui->Edtzhekou, m_ui->Edtsjjf1, m_ui->Edtsjjf2})
        if (b->hasFocus() && !CheckInput(b))
            return;

    // The order is name, discount, lower bound, upper bound. All four are plain strings, so two
    // swapped arguments would go unnoticed by the compiler.
    const LevelInput input{m_ui->Edthyjb->text(), m_ui->Edtzhekou->text(), m_ui->Edtsjjf1->text(),
                           m_ui->Edtsjjf2->text()};
    const QSqlDatabase db = DM->ADOC1();
    LevelSaveResult r;
    try {
        r = m_mode == EditMode::Add ? AddLevel(db, input) : ModifyLevel(db, m_id, input);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // A refusal keeps the dialog open with the typed texts; nothing in the list is touched.
    if (r.refusal) {
        ShowRefusal(*r.refusal);
        if (QLineEdit *b = box(r.refusal->field))
            b->setFocus();
        return;
    }
    if (m_mode == EditMode::Modify) {
        // The level is already stored here, so a failing refresh is reported by itself and the
        // success message and closing still follow.
        try {
            m_list.refreshCurrentRow();
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
        Msg::information(QStringLiteral("修改成功！"), texts::CaptionRemind);
        accept();
        return;
    }
    try {
        // The id returned by AddLevel lets the list fetch just the new row. As with a
        // modification, an error here concerns the display and not the save.
        m_list.appendRowByKey(r.id);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    Msg::information(QStringLiteral("保存成功！"), texts::CaptionRemind);
    // The dialog stays for the next level.
    for (QLineEdit *b : {m_ui->Edthyjb, m_ui->Edtzhekou, m_ui->Edtsjjf1, m_ui->Edtsjjf2})
        b->clear();
    m_ui->Edthyjb->setFocus();
}

} // namespace zv::members
