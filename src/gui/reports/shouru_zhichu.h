#pragma once
#include "gui/util/form.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zv::reports
{

// "其它收入/支出": books one entry after another under an item.
class Tfrmshouru_zhichu : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmshouru_zhichu(QWidget *parent = nullptr);

    void FormShow() override;
    virtual void CmbszxmChange();
    virtual void BtnokClick();

protected:
    QGroupBox *GroupBox1 = nullptr;
    QComboBox *Cmbszxm = nullptr;
    QLineEdit *Edtszlx = nullptr;
    QLineEdit *Edtje = nullptr;
    QPlainTextEdit *Edtbz = nullptr;
    QPushButton *Btnok = nullptr;
    QPushButton *Btnclose = nullptr;

private:
    // The window as at opening: the items read again, the other boxes empty.
    void reset();
};

} // namespace zv::reports
