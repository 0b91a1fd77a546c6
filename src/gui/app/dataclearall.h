#pragma once
#include "util/form.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QDateEdit;
class QProgressBar;
class QPushButton;

namespace zv
{

// The data initialisation window "数据初始化": deletes the ticked kinds of
// data, eight of them within a date range, in one transaction.
class Tfrmdataclearall : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmdataclearall(QWidget *parent = nullptr);

    void FormShow();
    void BitBtn3Click(); // invert every box
    void BitBtn1Click(); // run
    void BitBtn2Click(); // close

protected:
private:
    std::array<QCheckBox *, 16> m_boxes{}; // in the order the steps run
    std::array<QDateEdit *, 8> m_from{};
    std::array<QDateEdit *, 8> m_to{};
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;
    QProgressBar *ProgressBar1;
};

} // namespace zv
