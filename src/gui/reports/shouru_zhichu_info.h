#pragma once
#include "gui/util/queryform.h"

namespace zv::reports
{

// "其它收支金额查询": the income and expense journal, newest first, with a
// search, a delete behind its own right, export and print.
class Tfrmshouru_zhichu_info : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmshouru_zhichu_info(QWidget *parent = nullptr);

    // The journal grows for years: its rows are read as they are shown.
    void applySearch(const criteria::SqlText &statement) override;
    virtual void TBtnDeleteClick();

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
};

} // namespace zv::reports
