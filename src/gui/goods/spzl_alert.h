#pragma once
#include "gui/util/queryform.h"

namespace zv::goods
{

// "库存警戒商品": the goods whose stock has reached or passed one of its
// limits; the limits of one goods item can be changed from here.
class Tfrmspzl_alert : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmspzl_alert(QWidget *parent = nullptr);

    void FormShow() override;
    void TBtnModifyClick();
    void DBGridEh1DblClick() { TBtnModifyClick(); }

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

} // namespace zv::goods
