#pragma once
#include "gui/util/maintenancelistform.h"

namespace zv::goods
{

// "供货商设置": the suppliers. Deleting one takes its payments, refunds and
// account row with it; its documents keep its name. The supply and accounts
// query opens from here on the current supplier.
class Tfrmghsxx : public MaintenanceListForm
{
    Q_OBJECT
public:
    explicit Tfrmghsxx(QWidget *parent = nullptr);

    void FormShow() override;
    void TBtnPrintClick();
    void TBtnGhinfoClick();
    void TBtnBillClick();

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    std::unique_ptr<QDialog> createSearchDialog() override;
    QString deleteQuestion(const QSqlRecord &row) const override;
    void deleteRecord(const QSqlRecord &row) override;

private:
    // The checks of both query buttons; false when the query does not open.
    bool mayOpenQuery();
};

} // namespace zv::goods
