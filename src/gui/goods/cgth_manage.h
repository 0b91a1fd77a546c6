/*
 * Declares the return manager as a DocumentManagerForm that replaces just the search, refund and
 * history dialogs it opens.
 */
#pragma once
#include "gui/goods/cgrk_manage.h"

namespace zv::goods
{

// "采购退货单管理".
class Tfrmcgth_manage : public DocumentManagerForm
{
    Q_OBJECT
public:
    explicit Tfrmcgth_manage(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
    bool runSettlement(const QString &number) override;
    void runHistory(const QString &number) override;
};

} // namespace zv::goods
