#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::points
{

// "储值(计次)优惠设置": the offers of stored-value and count cards.
class Tfrmczjc_set : public MaintenanceListForm
{
    Q_OBJECT
public:
    explicit Tfrmczjc_set(QWidget *parent = nullptr);

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    bool allowModify(const QSqlRecord &row) override;
    bool allowDelete(const QSqlRecord &row) override;
    void deleteRecord(const QSqlRecord &row) override;
};

} // namespace zv::points
