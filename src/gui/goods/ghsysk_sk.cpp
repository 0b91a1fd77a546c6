/*
 * Connects the refund layout to the shared settlement dialog, which does the work for a Return.
 */
#include "gui/goods/ghsysk_sk.h"

#include "ui_ghsysk_sk.h"

namespace zv::goods
{

Tfrmghsysk_sk::Tfrmghsysk_sk(RefundFrom origin, const QString &thid, QWidget *parent)
    : SettlementDialog(StoredDocument::Return, thid, parent), m_ui(std::make_unique<Ui::Tfrmghsysk_sk>()),
      m_origin(origin)
{
    m_ui->setupUi(this);
    // Order follows Widgets; setupUi must run first, since it creates these pointers.
    bind({m_ui->lbltkdh, m_ui->Lbldjid, m_ui->Lblkdrq, m_ui->Lblghs, m_ui->Lblytje, m_ui->Lblyt, m_ui->Lblwtje,
          m_ui->Lblsywt, m_ui->Edtbctk, m_ui->Edtbz, m_ui->Btnok, m_ui->Btnclose});
}

Tfrmghsysk_sk::~Tfrmghsysk_sk() = default;

} // namespace zv::goods
