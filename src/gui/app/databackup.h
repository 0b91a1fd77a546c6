#pragma once
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace zv {

// The backup window "数据备份": backs the main file up by hand into the chosen
// folder and holds the automatic-backup settings, which a backup stores.
class Tfrmdatabackup : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmdatabackup(QWidget *parent = nullptr);

    void FormShow();
    void PathSearchBtnClick();
    void BackBtnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *BackPathEdt;
    QPushButton *PathSearchBtn;
    QLabel *Lbllastback;
    QCheckBox *CheckBox1;
    QSpinBox *Edthours;
    QPushButton *BackBtn;
    QPushButton *CancelBtn;
    QProgressBar *ProgressBar1;
    bool m_shown = false;
};

} // namespace zv
