/*
 * Puts a password check in front of the member editor. BtnOkClick verifies the input, runs the
 * editor on the card number shown in the label, and keeps the editor's saved key for the caller.
 */
#include "gui/members/hyedit_pass.h"

#include "core/members/memberrecord.h"
#include "gui/members/hygl_add.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_hyedit_pass.h"

namespace zv::members
{

Tfrmhyedit_pass::Tfrmhyedit_pass(const QString &hykh, const QString &hyxm, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhyedit_pass>())
{
    m_ui->setupUi(this);
    m_ui->Lblhykh->setText(hykh);
    m_ui->Lblhyname->setText(hyxm);
    LimitToColumn(m_ui->Edtpass, QStringLiteral("hypass"));
    EnterRunsCommand(m_ui->Edtpass, [this] { BtnOkClick(); });
    connect(m_ui->BtnOk, &QPushButton::clicked, this, &Tfrmhyedit_pass::BtnOkClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
    m_ui->Edtpass->setFocus();
}

Tfrmhyedit_pass::~Tfrmhyedit_pass() = default;

void Tfrmhyedit_pass::BtnOkClick()
{
    MemberPasswordCheck check = MemberPasswordCheck::Refused;
    try {
        check = CheckMemberPasswordOrAdministrator(DM->ADOC1(), m_ui->Lblhykh->text(), m_ui->Edtpass->text(),
                                                   share::CurrentOperator);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // A wrong password keeps the window open, with the text selected so that typing replaces it.
    if (check == MemberPasswordCheck::Refused) {
        Msg::warning(QStringLiteral("会员密码不对，请重新输入！"), QStringLiteral("密码错误"));
        m_ui->Edtpass->setFocus();
        m_ui->Edtpass->selectAll();
        return;
    }
    {
        // The editor lives only in this block, so its key is copied out before it is destroyed.
        Tfrmhygl_add editor(MemberEditMode::Modify, m_ui->Lblhykh->text());
        runModal(editor);
        m_savedKey = editor.savedKey();
    }
    // Accepted means that the password passed and the editor was closed, not that something was
    // saved; savedKey() tells that.
    accept();
}

} // namespace zv::members
