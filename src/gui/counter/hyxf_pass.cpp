/*
 * Asks for a member's card password before a form opens. Both dialogs get their widgets from
 * buildPasswordDialog and their check from passwordMatches, and differ in what follows a match.
 * The stored-value dialog loads the member, runs the sale form itself and keeps the bill in
 * m_saved. The other opens its target by class name through openTarget and keeps no result. A
 * wrong password leaves either dialog open.
 */
#include "gui/counter/hyxf_pass.h"

#include "gui/counter/hyxf.h"
#include "gui/util/commandregistry.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

namespace
{

// The layout both password dialogs share.
void buildPasswordDialog(TForm *w, const QString &hykh, const QString &hyxm, QLabel *&Lblhykh, QLabel *&Lblhyname,
                         QLineEdit *&Edtpass, const std::function<void()> &ok)
{
    w->setWindowTitle(QStringLiteral("输入密码"));
    w->setFixedSize(340, 200);
    auto *layout = new QVBoxLayout(w);
    auto *group = new QGroupBox(QStringLiteral("请输入会员卡的密码"), w);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("会员卡号："), group), 0, 0);
    // The label and edit pointers are references to the caller's members and are filled in here.
    // The ok callback uses those members, but it runs later, on Enter or a click, when they are
    // set.
    Lblhykh = new QLabel(hykh, group);
    Lblhykh->setObjectName(QStringLiteral("Lblhykh"));
    grid->addWidget(Lblhykh, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员姓名："), group), 1, 0);
    Lblhyname = new QLabel(hyxm, group);
    Lblhyname->setObjectName(QStringLiteral("Lblhyname"));
    grid->addWidget(Lblhyname, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("会员密码："), group), 2, 0);
    Edtpass = new QLineEdit(group);
    Edtpass->setObjectName(QStringLiteral("Edtpass"));
    Edtpass->setEchoMode(QLineEdit::Password);
    LimitToColumn(Edtpass, QStringLiteral("hypass"));
    grid->addWidget(Edtpass, 2, 1);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    auto *BtnOk = new QPushButton(QStringLiteral("确定(&O)"), w);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // Keeps Enter from also pressing a button, since EnterRunsCommand below already ties it to the
    // password box.
    BtnOk->setAutoDefault(false);
    auto *BtnExit = new QPushButton(QStringLiteral("退出(&X)"), w);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnExit);
    layout->addLayout(buttons);
    EnterRunsCommand(Edtpass, ok);
    QObject::connect(BtnOk, &QPushButton::clicked, w, ok);
    QObject::connect(BtnExit, &QPushButton::clicked, w, &QDialog::reject);
    Edtpass->setFocus();
}

// A false result means the user has been told and the text is selected for retyping, so callers
// just return. Database errors are not caught here; both callers have a try around the call.
bool passwordMatches(const QString &hykh, QLineEdit *Edtpass)
{
    // Only the typed text is trimmed; the stored one is compared as it is.
    if (members::MemberPasswordMatches(DM->ADOC1(), hykh, Edtpass->text().trimmed()))
        return true;
    Msg::warning(QStringLiteral("会员密码不对，请重新输入！"), QStringLiteral("密码错误"));
    Edtpass->setFocus();
    Edtpass->selectAll();
    return false;
}

} // namespace

Tfrmhyxf_czk_pass::Tfrmhyxf_czk_pass(const QString &hykh, const QString &hyxm, QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmhyxf_czk_pass"));
    buildPasswordDialog(this, hykh, hyxm, Lblhykh, Lblhyname, Edtpass, [this] { BtnOkClick(); });
}

void Tfrmhyxf_czk_pass::BtnOkClick()
{
    try {
        if (!passwordMatches(Lblhykh->text(), Edtpass))
            return;
        const std::optional<members::MemberRecord> m = members::LoadMember(DM->ADOC1(), Lblhykh->text());
        // The member can be missing even after a match, since this is a second query; the dialog
        // then stays open without a message.
        if (!m)
            return;
        SaleMember member = SaleMemberFromRow(*m, LevelDiscount(DM->ADOC1(), m->hykjb));
        // The name comes from the label, that is from the caller who opened the dialog, and
        // replaces the one in the loaded row.
        member.hyxm = Lblhyname->text();
        // The sale form runs while this dialog is still open. The accept below follows whether or
        // not a sale was saved, so callers must look at saved(), not at the dialog result.
        m_saved = RunSaleForm(member);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

Tfrmhyxf_jck_pass::Tfrmhyxf_jck_pass(PasswordFor purpose, const QString &hykh, const QString &hyxm, MainWindowApi *main,
                                     QWidget *parent)
    : TForm(parent), m_purpose(purpose), m_main(main)
{
    setObjectName(QStringLiteral("frmhyxf_jck_pass"));
    buildPasswordDialog(this, hykh, hyxm, Lblhykh, Lblhyname, Edtpass, [this] { BtnOkClick(); });
}

// Has nothing to hand back: after the match it starts the target form and closes.
void Tfrmhyxf_jck_pass::BtnOkClick()
{
    try {
        if (!passwordMatches(Lblhykh->text(), Edtpass))
            return;
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // PasswordFor has two values, and whatever is not CountCardUse opens the second target. A
    // value added to the enum would land there too unless this choice is extended.
    openTarget(m_purpose == PasswordFor::CountCardUse ? QStringLiteral("Tfrmhyxf_jck") : QStringLiteral("Tfrmhyth"),
               {m_main, Lblhykh->text()});
    accept();
}

} // namespace zv::counter
