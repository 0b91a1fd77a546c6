#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <memory>

class QKeyEvent;

namespace zv
{

namespace Ui
{
class Tfrmsetquanxian_add;
}

// "添加或删除操作员": adds operators with a password and deletes them; the
// logged-in operator and the administrator cannot be deleted.
class Tfrmsetquanxian_add : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsetquanxian_add(QWidget *parent = nullptr);
    ~Tfrmsetquanxian_add() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow() override;
    bool UserEdtKeyPress(QKeyEvent *event);
    bool PassEdtKeyPress(QKeyEvent *event);
    void AddBtnClick();
    void DeleteBtnClick();
    void CancelBtnClick() { close(); }

    const std::unique_ptr<Ui::Tfrmsetquanxian_add> m_ui;
};

} // namespace zv
