/*
 * Takes the name and initials of one category and either adds it under a parent or renames it.
 * FormShow has to run before the user types, as it fills the boxes according to the mode. Each
 * change of the name recomputes the initials, and the save closes the dialog with accept only when
 * there was neither an exception nor a refusal, which is the caller's sign to rebuild its tree.
 */
#include "gui/goods/splb_add.h"

#include "core/goods/categories.h"
#include "core/util/pinyin.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_splb_add.h"

namespace zv::goods
{

Tfrmsplb_add::Tfrmsplb_add(CategoryEditMode mode, qint64 parentId, const QString &parentName, const QString &oldName,
                           QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmsplb_add>()), m_mode(mode), m_parentId(parentId),
      m_parentName(parentName), m_oldName(oldName)
{
    m_ui->setupUi(this);
    LimitToColumn(m_ui->Edtlbmc, QStringLiteral("lb_name"));
    LimitToColumn(m_ui->Edtpyjm, QStringLiteral("pyjm"));
    EnterMovesFocus(m_ui->Edtlbmc, m_ui->Edtpyjm);
    EnterMovesFocus(m_ui->Edtpyjm, m_ui->BtnSave);
    connect(m_ui->Edtlbmc, &QLineEdit::textChanged, this, &Tfrmsplb_add::EdtlbmcChange);
    connect(m_ui->BtnSave, &QPushButton::clicked, this, &Tfrmsplb_add::BtnSaveClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmsplb_add::~Tfrmsplb_add() = default;

void Tfrmsplb_add::FormShow()
{
    m_ui->Lbllbname->setText(m_parentName);
    if (m_mode == CategoryEditMode::Add) {
        setWindowTitle(QStringLiteral("新增商品类别名称"));
    } else {
        setWindowTitle(QStringLiteral("修改商品类别名称"));
        m_ui->Edtlbmc->setText(m_oldName);
        // The stored initials, which may have been edited, replace those computed from the name.
        m_ui->Edtpyjm->setText(CategoryPinyin(DM->ADOC1(), m_oldName));
    }
    m_ui->Edtlbmc->setFocus();
}

void Tfrmsplb_add::EdtlbmcChange()
{
    const QString name = m_ui->Edtlbmc->text().trimmed();
    // Emptying the name leaves the last initials standing; they are replaced with the next
    // character typed.
    if (!name.isEmpty())
        m_ui->Edtpyjm->setText(GetPinyinCode(name, PinyinInitial));
}

void Tfrmsplb_add::BtnSaveClick()
{
    std::optional<CategoryRefusal> refused;
    try {
        // Adding needs the parent's id, while renaming finds the category by its old name, so
        // m_parentId plays no part there.
        if (m_mode == CategoryEditMode::Add)
            refused = AddCategory(DM->ADOC1(), m_parentId, m_ui->Edtlbmc->text(), m_ui->Edtpyjm->text()).refusal;
        else
            refused = RenameCategory(DM->ADOC1(), m_oldName, m_ui->Edtlbmc->text(), m_ui->Edtpyjm->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // The dialog stays open with the typed texts after a refusal, so the user can correct them and
    // save again.
    if (refused) {
        ShowRefusal(*refused);
        if (refused->field == CategoryField::Name)
            m_ui->Edtlbmc->setFocus();
        return;
    }
    accept();
}

} // namespace zv::goods
