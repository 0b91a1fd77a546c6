#pragma once
#include "util/form.h"
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zv
{

// The restore window "数据恢复": replaces the data by a chosen backup file and
// then ends the program.
class Tfrmdatarestore : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmdatarestore(QWidget *parent = nullptr);

    void FormShow();
    void PathSearchBtnClick();
    void BackBtnClick();

protected:
private:
    QLineEdit *RestorePathEdt;
    QPushButton *PathSearchBtn;
    QLabel *Lbllastrestore;
    QPushButton *BackBtn;
    QPushButton *CancelBtn;
    QProgressBar *ProgressBar1;
};

} // namespace zv
