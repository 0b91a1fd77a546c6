#pragma once
#include "gui/util/form.h"

#include <QSet>

class QCheckBox;
class QLineEdit;

namespace zv
{
class DBGridEh;
}

namespace zv::counter
{

class Tfrmhyxf;

// "选择消费商品": adds goods to the bill with a typed quantity, one addition
// after another. The right-hand list shows the bill's lines; 保存 keeps what
// was added, 返回 takes back only the lines this browser added.
class Tfrmhyxf_sp_select : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxf_sp_select(Tfrmhyxf &host, QWidget *parent = nullptr);
    ~Tfrmhyxf_sp_select() override;

    DBGridEh *goodsGrid() const { return DBGridEh1; }
    DBGridEh *chosenGrid() const { return DBGridEh2; }
    void EdtsearchChange();
    void CheckBox2Click();
    void BtnaddClick();
    void BtndeleteClick();
    void BtnSaveClick();

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void reloadChosen(qint64 currentId = 0);

    Tfrmhyxf &m_host;
    bool m_saved = false;
    QSet<qint64> m_added;
    QLineEdit *Edtsearch = nullptr;
    QLineEdit *Edtxfsl = nullptr;
    QCheckBox *CheckBox2 = nullptr;
    DBGridEh *DBGridEh1 = nullptr;
    DBGridEh *DBGridEh2 = nullptr;
};

} // namespace zv::counter
