#pragma once
#include "gui/reports/detailqueryform.h"

namespace zv::reports
{

// "商品消费明细查询": each goods line with its category and its bill's operator.
class Tfrmspxfmxinfo : public DetailQueryForm
{
    Q_OBJECT
public:
    explicit Tfrmspxfmxinfo(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

class Tfrmspxfmxinfo_search : public DetailSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmspxfmxinfo_search(Tfrmspxfmxinfo &owner, QWidget *parent = nullptr);
};

} // namespace zv::reports
