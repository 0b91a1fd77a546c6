#include "login.h"

namespace zv {

Tfrmlogin::Tfrmlogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("操作员登陆"));
}

} // namespace zv
