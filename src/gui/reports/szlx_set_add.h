#pragma once
#include "gui/util/form.h"
#include "gui/util/maintenancelistform.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zv::reports
{

class Tfrmszlx_set;

// Adds items one after another (the dialog stays open), or changes the list's current item.
class Tfrmszlx_set_add : public TForm
{
    Q_OBJECT
public:
    Tfrmszlx_set_add(Tfrmszlx_set &list, EditMode mode, QWidget *parent = nullptr);

    void FormShow() override;
    virtual void BtnSaveClick();

protected:
    QLineEdit *Edtszxm = nullptr;
    QComboBox *Edtszlx = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnExit = nullptr;

private:
    Tfrmszlx_set &m_list;
    EditMode m_mode;
    qint64 m_id = 0;
};

} // namespace zv::reports
