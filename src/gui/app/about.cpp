#include "app/about.h"

#include "ui_about.h"

#include <QStyle>

namespace zv
{

Tfrmabout::Tfrmabout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::Tfrmabout>())
{
    m_ui->setupUi(this);
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    // The title stands out from whatever font the system gives the window.
    QFont titleFont = m_ui->Label1->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    m_ui->Label1->setFont(titleFont);

    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
}

Tfrmabout::~Tfrmabout() = default;

} // namespace zv
