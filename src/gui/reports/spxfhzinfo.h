#pragma once
#include "gui/reports/consumptionsearch.h"
#include "gui/util/queryform.h"

namespace zv::reports
{

// "商品消费汇总查询": one row per goods item with its net quantity, amount and points.
class Tfrmspxfhzinfo : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmspxfhzinfo(QWidget *parent = nullptr);
    // Sums over every stored line: computed beside the window.
    void applySearch(const criteria::SqlText &statement) override;

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

class Tfrmspxfhzinfo_search : public ConsumptionSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmspxfhzinfo_search(Tfrmspxfhzinfo &owner, QWidget *parent = nullptr);
};

// "商品类别消费汇总": one row per category; lines without one sum into a row with an empty category.
class Tfrmsplbxfhz : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmsplbxfhz(QWidget *parent = nullptr);
    // Sums over every stored line: computed beside the window.
    void applySearch(const criteria::SqlText &statement) override;

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

class Tfrmsplbxfhz_search : public ConsumptionSearchDialog
{
    Q_OBJECT
public:
    explicit Tfrmsplbxfhz_search(Tfrmsplbxfhz &owner, QWidget *parent = nullptr);
};

} // namespace zv::reports
