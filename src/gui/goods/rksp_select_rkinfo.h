#pragma once
#include "gui/util/form.h"

#include <memory>

class QWidget;

namespace zv
{
class DBGridEh;
}

namespace zv::goods
{

namespace Ui
{
class Tfrmrksp_select_rkinfo;
}

// "商品进货历史记录": the receipt and return ledger rows of one goods item,
// narrowed by the supplier typed or chosen.
class Tfrmrksp_select_rkinfo : public TForm
{
    Q_OBJECT
public:
    Tfrmrksp_select_rkinfo(const QString &spid, const QString &spmc, QWidget *parent = nullptr);
    ~Tfrmrksp_select_rkinfo() override;

    DBGridEh *grid() const;

    void FormShow() override;
    void Edit1Change();
    void SpeedButton3Click();

private:
    const std::unique_ptr<Ui::Tfrmrksp_select_rkinfo> m_ui;
    QString m_spid;
};

// "该商品进货记录(&H)" of the line dialogs: the notice "没有该商品的进货记录！" when
// the goods item has no ledger rows, else its history window, modal.
void ShowPurchaseHistory(const QString &spid, const QString &spmc, QWidget *parent);

} // namespace zv::goods
