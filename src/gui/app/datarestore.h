#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace zv {

// The restore window "数据恢复": replaces the data by a chosen backup file and
// then ends the program.
class Tfrmdatarestore : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmdatarestore(QWidget *parent = nullptr);

    void FormShow();
    void PathSearchBtnClick();
    void BackBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *RestorePathEdt;
    QPushButton *PathSearchBtn;
    QLabel *Lbllastrestore;
    QPushButton *BackBtn;
    QPushButton *CancelBtn;
    QProgressBar *ProgressBar1;
    bool m_shown = false;
};

} // namespace zv
