#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <array>
#include <memory>

class QCheckBox;
class QDateEdit;

namespace zv
{

namespace Ui
{
class Tfrmdataclearall;
}

// The data initialisation window "数据初始化": deletes the ticked kinds of
// data, eight of them within a date range, in one transaction.
class Tfrmdataclearall : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmdataclearall(QWidget *parent = nullptr);
    ~Tfrmdataclearall() override;

    void FormShow();
    void BitBtn3Click(); // invert every box
    void BitBtn1Click(); // run
    void BitBtn2Click(); // close

private:
    const std::unique_ptr<Ui::Tfrmdataclearall> m_ui;
    std::array<QCheckBox *, 16> m_boxes{}; // in the order the steps run
    std::array<QDateEdit *, 8> m_from{};
    std::array<QDateEdit *, 8> m_to{};
};

} // namespace zv
