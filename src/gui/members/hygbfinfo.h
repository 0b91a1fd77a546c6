#pragma once
#include "gui/util/queryform.h"

namespace zv::members
{

// "会员工本费查询": the card-fee income entries of the journal, newest first,
// with a search, export and print.
class Tfrmhygbfinfo : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmhygbfinfo(QWidget *parent = nullptr);

    // The journal grows for years: its rows are read as they are shown.
    void applySearch(const criteria::SqlText &statement) override;

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

} // namespace zv::members
