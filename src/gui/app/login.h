#pragma once
#include <QDialog>

namespace zv {

// The login dialog "操作员登陆": Accepted once an operator has logged in;
// Rejected when the program is to end (cancel, close box, too many wrong passwords).
class Tfrmlogin : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlogin(QWidget *parent = nullptr);
};

} // namespace zv
