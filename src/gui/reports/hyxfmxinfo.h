#pragma once
#include "gui/reports/detailqueryform.h"

namespace zv::reports
{

// "会员消费明细查询": each goods line with its bill's operator and its member.
class Tfrmhyxfmxinfo : public DetailQueryForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxfmxinfo(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

class Tfrmhyxfmxinfo_search : public DetailSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmhyxfmxinfo_search(Tfrmhyxfmxinfo &owner, QWidget *parent = nullptr);
};

} // namespace zv::reports
