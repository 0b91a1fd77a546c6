#pragma once
#include <QDialog>

class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace zv
{

// "修改操作员口令": the logged-in operator changes their own password. The
// name box starts with the current operator; the opener may set it again.
class Tfrmsetquanxian_edit : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmsetquanxian_edit(QWidget *parent = nullptr);

    void setOperatorName(const QString &name);
    QString operatorName() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool EdtoldpassKeyPress(QKeyEvent *event);
    bool Edtnewpass1KeyPress(QKeyEvent *event);
    bool Edtnewpass2KeyPress(QKeyEvent *event);
    void BtnOkClick();
    void BitBtn2Click() { close(); }

    QLineEdit *EdtName = nullptr;
    QLineEdit *Edtoldpass = nullptr;
    QLineEdit *Edtnewpass1 = nullptr;
    QLineEdit *Edtnewpass2 = nullptr;
    QPushButton *BtnOk = nullptr;
    QPushButton *BitBtn2 = nullptr;
};

} // namespace zv
