#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <memory>

namespace zv
{

namespace Ui
{
class Tfrmdatabackup;
}

// The backup window "数据备份": backs the main file up by hand into the chosen
// folder and holds the automatic-backup settings, which a backup stores.
class Tfrmdatabackup : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmdatabackup(QWidget *parent = nullptr);
    ~Tfrmdatabackup() override;

    void FormShow();
    void PathSearchBtnClick();
    void BackBtnClick();

private:
    const std::unique_ptr<Ui::Tfrmdatabackup> m_ui;
};

} // namespace zv
