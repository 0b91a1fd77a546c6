#pragma once
#include "gui/util/queryform.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmkctj;
}

// "商品库存统计": the stock of every received goods item with its cost price
// and the value of its stock, filtered by number, name, size,
// category and stock above 0; the cost price of one goods item can be corrected.
class Tfrmkctj : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmkctj(QWidget *parent = nullptr);
    ~Tfrmkctj() override;

    void FormShow() override;
    // "统计(&T)" and every click of "显示库存大于0的".
    void BtntjClick();
    void TBtnRefreshClick() override;
    void TBtnModifyClick();
    void DBGridEh1DblClick() { TBtnModifyClick(); }

private:
    void loadLists();
    void loadAll();

    const std::unique_ptr<Ui::Tfrmkctj> m_ui;
};

} // namespace zv::goods
