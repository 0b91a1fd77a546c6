#pragma once
#include "util/form.h"
#include <QDialog>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace zv
{

class OperatorListGrid;

// "添加或删除操作员": adds operators with a password and deletes them; the
// logged-in operator and the administrator cannot be deleted.
class Tfrmsetquanxian_add : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsetquanxian_add(QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    bool UserEdtKeyPress(QKeyEvent *event);
    bool PassEdtKeyPress(QKeyEvent *event);
    void AddBtnClick();
    void DeleteBtnClick();
    void CancelBtnClick() { close(); }

    QLineEdit *UserEdt = nullptr;
    QLineEdit *PassEdt = nullptr;
    OperatorListGrid *DBGrid1 = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

} // namespace zv
