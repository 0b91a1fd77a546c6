#pragma once
#include "util/form.h"
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zv
{

// The backup window "数据备份": backs the main file up by hand into the chosen
// folder and holds the automatic-backup settings, which a backup stores.
class Tfrmdatabackup : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmdatabackup(QWidget *parent = nullptr);

    void FormShow();
    void PathSearchBtnClick();
    void BackBtnClick();

protected:
private:
    QLineEdit *BackPathEdt;
    QPushButton *PathSearchBtn;
    QLabel *Lbllastback;
    QCheckBox *CheckBox1;
    QSpinBox *Edthours;
    QPushButton *BackBtn;
    QPushButton *CancelBtn;
    QProgressBar *ProgressBar1;
};

} // namespace zv
