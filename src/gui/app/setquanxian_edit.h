#pragma once
#include <QDialog>
#include <memory>

class QKeyEvent;

namespace zv
{

namespace Ui
{
class Tfrmsetquanxian_edit;
}

// "修改操作员口令": the logged-in operator changes their own password. The
// name box starts with the current operator; the opener may set it again.
class Tfrmsetquanxian_edit : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmsetquanxian_edit(QWidget *parent = nullptr);
    ~Tfrmsetquanxian_edit() override;

    QString operatorName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool EdtoldpassKeyPress(QKeyEvent *event);
    bool Edtnewpass1KeyPress(QKeyEvent *event);
    bool Edtnewpass2KeyPress(QKeyEvent *event);
    void BtnOkClick();
    void BitBtn2Click() { close(); }

    const std::unique_ptr<Ui::Tfrmsetquanxian_edit> m_ui;
};

} // namespace zv
