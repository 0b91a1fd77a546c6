#pragma once
#include "core/util/criteria.h"
#include "gui/util/form.h"

#include <memory>

namespace zv
{
class DBGridEh;
class TDBGridToExcel;
} // namespace zv

namespace zv::goods
{

namespace Ui
{
class Tfrmghsgh_bill_info;
}

// The page the query opens on.
enum class SupplierBillPage { Supply = 0, Accounts = 1 };
// The view of the supply page: each ledger line, or one row per goods item.
enum class SupplyView { Journal, Summary };

// "供货商供货情况及帐务查询": what suppliers delivered and took back (ledger lines
// or sums per goods item) and where their accounts stand. Opened from the menu
// on all suppliers, or from the supplier list on one page with a supplier
// already in both supplier boxes.
class Tfrmghsgh_bill_info : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmghsgh_bill_info(SupplierBillPage page = SupplierBillPage::Supply, const QString &supplier = QString(),
                                 QWidget *parent = nullptr);
    ~Tfrmghsgh_bill_info() override;

    SupplyView view() const { return m_view; }
    // The condition of the last search, kept until a supplier is chosen or the list refreshed.
    const criteria::SqlText &keptCondition() const { return m_kept; }

    void FormShow() override;
    void Rdo1Click();
    void Rdo2Click();
    void CmbghsChange();
    void TBtnRefreshClick();
    void TBtnSearchClick();
    void TBtnExportClick();
    void TBtnPrintClick();
    void RzPageControl1Change();
    void Cmbghs_1Change();
    void TBtnRefresh2Click();
    void TBtnExport2Click();
    void TBtnPrint2Click();
    void done(int result) override;

private:
    // Loads the current view, by the order of preference. Throws DbError.
    void loadView();
    void loadAccounts();
    // Shows a search's rows in the current view and keeps its condition. Throws DbError.
    void applySearch(const criteria::SqlText &condition);
    void setKept(const criteria::SqlText &condition);
    void exportGrid(DBGridEh *grid, const QString &nothingText);
    void printGrid(DBGridEh *grid, const QString &nothingText, const QString &title);

    const std::unique_ptr<Ui::Tfrmghsgh_bill_info> m_ui;
    TDBGridToExcel *DBGridToExcel1 = nullptr;
    SupplyView m_view = SupplyView::Journal;
    criteria::SqlText m_kept;
};

} // namespace zv::goods
