#pragma once
#include "core/goods/goodsquery.h"
#include "gui/util/form.h"

#include <memory>

class QDateEdit;

namespace zv
{
class MaintenanceListForm;
}

namespace zv::goods
{

namespace Ui
{
class Tfrmspzl_search;
}

// "商品资料查询": replaces the catalogue's list by the goods that match the
// filled boxes; the tree's selection stays.
class Tfrmspzl_search : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmspzl_search(MaintenanceListForm &list, QWidget *parent = nullptr);
    ~Tfrmspzl_search() override;

    // The query the boxes hold; a blank date box gives an invalid date.
    GoodsQuery query() const;
    // A date box shows nothing until a day is picked; Delete empties it again.
    static void setBlank(QDateEdit *box);
    static bool isBlank(const QDateEdit *box);

    void FormShow() override;
    void EdtlbExit();
    void EdtvalueExit();
    void BtnSearchClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Shows a refused query and puts the focus in its box.
    void refuse(const GoodsQueryRefusal &r);

    const std::unique_ptr<Ui::Tfrmspzl_search> m_ui;
    MaintenanceListForm &m_list;
};

} // namespace zv::goods
