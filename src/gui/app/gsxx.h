#pragma once
#include "util/form.h"
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zv
{

// "公司信息修改": the company's name, legal representative, telephone and
// address in the settings row. Typing that is not confirmed is discarded.
class Tfrmgsxx : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmgsxx(QWidget *parent = nullptr);

    void FormShow();
    void SureBtnClick();
    void CancelBtnClick();

Q_SIGNALS:
    // The software or company name was saved: the main window rebuilds its caption.
    void captionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLineEdit *GsNameEdt;
    QLineEdit *FrEdt;
    QLineEdit *PhoneEdt;
    QLineEdit *AddressEdt;
    QPushButton *SureBtn;
    QPushButton *CancelBtn;
};

} // namespace zv
