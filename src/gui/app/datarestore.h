#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <memory>

namespace zv
{

namespace Ui
{
class Tfrmdatarestore;
}

// The restore window "数据恢复": replaces the data by a chosen backup file and
// then ends the program.
class Tfrmdatarestore : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmdatarestore(QWidget *parent = nullptr);
    ~Tfrmdatarestore() override;

    void FormShow();
    void PathSearchBtnClick();
    void BackBtnClick();

private:
    const std::unique_ptr<Ui::Tfrmdatarestore> m_ui;
};

} // namespace zv
