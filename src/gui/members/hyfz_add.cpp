/*
 * Runs the name dialog for one member group, either a new child of a given group or an existing
 * group being renamed. FormShow loads the group behind m_groupId and fills the boxes, typing a
 * name refreshes the initials box, and saving hands both texts to AddGroup or RenameGroup. The
 * dialog closes as accepted only when that call neither throws nor returns a refusal.
 */
#include "gui/members/hyfz_add.h"

#include "core/members/groups.h"
#include "core/util/pinyin.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_hyfz_add.h"

namespace zv::members
{

Tfrmhyfz_add::Tfrmhyfz_add(EditMode mode, qint64 groupId, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhyfz_add>()), m_mode(mode), m_groupId(groupId)
{
    m_ui->setupUi(this);
    setWindowTitle(mode == EditMode::Add ? QStringLiteral("新增会员分组名称") : QStringLiteral("修改会员分组名称"));
    LimitToColumn(m_ui->Edtfzmc, QStringLiteral("fz_name"));
    LimitToColumn(m_ui->Edtpyjm, QStringLiteral("pyjm"));
    EnterMovesFocus(m_ui->Edtfzmc, m_ui->Edtpyjm);
    EnterMovesFocus(m_ui->Edtpyjm, m_ui->BtnSave);
    connect(m_ui->Edtfzmc, &QLineEdit::textChanged, this, [this] { EdtfzmcChange(); });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmhyfz_add::~Tfrmhyfz_add() = default;

void Tfrmhyfz_add::FormShow()
{
    const QSqlDatabase db = DM->ADOC1();
    const std::optional<Group> group = LoadGroup(db, m_groupId);
    if (m_mode == EditMode::Add) {
        m_ui->Lblfzname->setText(group ? group->name : QString());
    } else if (group) {
        // A group whose pid leads to no stored group gets an empty caption.
        const std::optional<Group> parent = LoadGroup(db, group->pid);
        m_ui->Lblfzname->setText(parent ? parent->name : QString());
        // The stored initials win over those the name change just computed.
        m_ui->Edtfzmc->setText(group->name);
        m_ui->Edtpyjm->setText(group->pyjm);
    }
    m_ui->Edtfzmc->setFocus();
}

void Tfrmhyfz_add::EdtfzmcChange()
{
    const QString name = m_ui->Edtfzmc->text().trimmed();
    // An emptied name leaves the last initials in place. Any other change overwrites them, so a
    // correction by hand lasts only until the name changes again.
    if (!name.isEmpty())
        m_ui->Edtpyjm->setText(GetPinyinCode(name, PinyinInitial));
}

void Tfrmhyfz_add::BtnSaveClick()
{
    const QSqlDatabase db = DM->ADOC1();
    GroupSaveResult r;
    try {
        r = m_mode == EditMode::Add ? AddGroup(db, m_ui->Edtfzmc->text(), m_ui->Edtpyjm->text(), m_groupId)
                                    : RenameGroup(db, m_groupId, m_ui->Edtfzmc->text(), m_ui->Edtpyjm->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // A refusal is an ordinary result, not an exception. The dialog stays open with its entries
    // kept, and the focus moves only when the name was refused.
    if (r.refusal) {
        ShowRefusal(*r.refusal);
        if (r.refusal->field == GroupField::Name)
            m_ui->Edtfzmc->setFocus();
        return;
    }
    accept();
}

} // namespace zv::members
