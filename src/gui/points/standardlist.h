#pragma once
#include "core/points/standards.h"
#include "gui/util/maintenancelistform.h"

namespace zv::points
{

// The one design of the two points-standard lists: a value column and the
// default mark, an add/modify dialog, and a deletion that keeps the last row.
class PointsStandardList : public MaintenanceListForm
{
    Q_OBJECT
public:
    PointsStandardList(StandardTable table, QWidget *parent = nullptr);

    StandardTable standardTable() const { return m_table; }

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    bool allowDelete(const QSqlRecord &row) override;
    QString deleteQuestion(const QSqlRecord &row) const override;
    void deleteRecord(const QSqlRecord &row) override;

private:
    Currency valueOf(const QSqlRecord &row) const;

    const StandardTable m_table;
};

// "消费金额积分设置": every N yuan spent or paid in earn one point.
class Tfrmxfjf_set : public PointsStandardList
{
    Q_OBJECT
public:
    explicit Tfrmxfjf_set(QWidget *parent = nullptr) : PointsStandardList(StandardTable::AmountPerPoint, parent) {}
};

// "消费次数积分设置": every use of a count card earns N points.
class Tfrmjfcs_set : public PointsStandardList
{
    Q_OBJECT
public:
    explicit Tfrmjfcs_set(QWidget *parent = nullptr) : PointsStandardList(StandardTable::PointsPerUse, parent) {}
};

} // namespace zv::points
