/*
 * Declares the item list as a MaintenanceListForm with five hooks filled in: two build dialogs,
 * two can veto a change, and one deletes a row.
 */
#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::reports
{

// "收支类型设置": the income and expense items.
class Tfrmszlx_set : public MaintenanceListForm
{
    Q_OBJECT
public:
    explicit Tfrmszlx_set(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    std::unique_ptr<QDialog> createSearchDialog() override;
    bool allowModify(const QSqlRecord &row) override;
    bool allowDelete(const QSqlRecord &row) override;
    void deleteRecord(const QSqlRecord &row) override;
};

} // namespace zv::reports
