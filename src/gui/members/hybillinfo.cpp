/*
 * Shows one member's account in labels filled once, in the constructor, from the record passed in;
 * later changes to that member do not reach an open window.
 */
#include "gui/members/hybillinfo.h"

#include "core/members/memberaccount.h"

#include "ui_hybillinfo.h"

namespace zv::members
{

Tfrmhybillinfo::Tfrmhybillinfo(const MemberRecord &member, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhybillinfo>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmhybillinfo"));
    const MemberAccountTexts t = MemberAccount(member);
    m_ui->Lblhykh->setText(t.hykh);
    m_ui->Lblhyname->setText(t.hyxm);
    m_ui->Lblsex->setText(t.hyxb);
    m_ui->Lblhyklx->setText(t.hyklx);
    m_ui->Lblhykjb->setText(t.hykjb);
    m_ui->Lblhyzt->setText(t.hyzt);
    m_ui->Lblhyfz->setText(t.hyfz);
    // The caption comes with the figure because the balance can be money or uses, depending on the
    // member.
    m_ui->Label1->setText(t.balanceCaption);
    m_ui->Lblknye->setText(t.balance);
    m_ui->Lblljxfje->setText(t.ljxf);
    m_ui->Lblljczje->setText(t.ljczje);
    m_ui->Lblczcs->setText(t.czcs);
    m_ui->Lblxfcs->setText(t.xfcs);
    m_ui->Lblhyjf->setText(t.hyjf);
    // Leaving by this button ends the dialog as accepted, though nothing was changed.
    connect(m_ui->Btnexit, &QPushButton::clicked, this, &QDialog::accept);
}

Tfrmhybillinfo::~Tfrmhybillinfo() = default;

} // namespace zv::members
