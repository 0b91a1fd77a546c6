#pragma once
#include "util/form.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zv
{

// "系统参数设置": receipt printer, cash drawer and receipt texts on the first
// tab, behaviour switches on the second. Each tab's save writes only that
// tab's fields of the settings row.
class Tfrmsystemset : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsystemset(QWidget *parent = nullptr);

    void FormShow();
    void BtnXiaoPiao_SaveClick();
    void BitBtn3Click();
    void BtnTestqxClick();
    void BtnExitClick();
    void BitBtn4Click();
    void FormClose();

    void done(int r) override;

Q_SIGNALS:
    // The software or company name was saved: the main window rebuilds its caption.
    void captionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void spid_len_EdtExit();
    void hyid_len_EdtExit();
    void Edtrz_numExit();

    QTabWidget *PageControl1;
    QComboBox *Cmbdk;
    QComboBox *Cmbbtl;
    QComboBox *Cmbkzf;
    QPushButton *BtnTestqx;
    QLineEdit *Edtsh;
    QLineEdit *Edtdh_1;
    QLineEdit *Edtdh_2;
    QComboBox *Cmbprinttype;
    QCheckBox *CheckBox2;
    QCheckBox *CheckBox1;
    QPushButton *BtnXiaoPiao_Save;
    QPushButton *BtnExit;

    QLineEdit *Edtsoftname;
    QLineEdit *spid_len_Edt;
    QLineEdit *hyid_len_Edt;
    QCheckBox *Chkxfjz_select;
    QCheckBox *ChkIsZdsj;
    QCheckBox *ChkRz_Alert;
    QLineEdit *Edtrz_num;
    QCheckBox *Chkmrtx_alert;
    QPushButton *BitBtn3;
    QPushButton *BitBtn4;

    bool readBaud(int &baud);
};

} // namespace zv
