#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::members
{

// "会员卡级别设置": the card levels with their discount and upgrade range.
class Tfrmhyjb_set : public MaintenanceListForm
{
    Q_OBJECT
public:
    explicit Tfrmhyjb_set(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    std::unique_ptr<QDialog> createSearchDialog() override;
    bool allowModify(const QSqlRecord &row) override;
    bool allowDelete(const QSqlRecord &row) override;
    void deleteRecord(const QSqlRecord &row) override;
};

} // namespace zv::members
