#pragma once
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace zv::reports
{

class Tfrmszlx_set;

// The item list's search: a part of the name and the kind, each when given.
class Tfrmszlx_set_search : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmszlx_set_search(Tfrmszlx_set &list, QWidget *parent = nullptr);

    virtual void SearchBtnClick();

protected:
    QLineEdit *Edtszxm = nullptr;
    QComboBox *Cmblx = nullptr;
    QPushButton *SearchBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

private:
    Tfrmszlx_set &m_list;
};

} // namespace zv::reports
