#pragma once
#include "core/reports/purchasequery.h"
#include "gui/util/form.h"
#include "gui/util/queryform.h"
#include "gui/util/report.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace zv::reports
{

// "商品采购情况查询": the purchase goods ledger line by line (采购明细) or
// summed per goods item (采购汇总), each with its own search; from a line the
// printed view of its whole document.
class Tfrmsprkinfo : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmsprkinfo(QWidget *parent = nullptr);

    // The summary's grid (made on first use).
    DBGridEh *summaryGrid();
    bool summaryMode() const;

    void applySearch(const criteria::SqlText &statement) override;
    void FormShow() override;
    void TBtnRefreshClick() override;
    void TBtnExportClick() override;
    void TBtnPrintClick() override;
    void Rdo1Click();
    void Rdo2Click();
    void TBtnDJinfoClick();
    void FormClose() override;

    // The searches of the two dialogs; throw DbError (the dialog shows it and stays).
    void searchDetail(const PurchaseSearch &search);
    void searchSummary(const PurchaseSearch &search);
    // The document of the current detail row, filled (receipt or return template).
    ReportTemplate documentReport() const;

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;

private:
    void openSummary(const criteria::SqlText &statement);

    DBGridEh *DBGridEh2 = nullptr;
    QRadioButton *Rdo1 = nullptr;
    QRadioButton *Rdo2 = nullptr;
    GridPrintOptions m_printDetail;
    GridPrintOptions m_printSummary;
};

// The search dialogs: "商品采购明细信息查询" (detail) and "商品采购汇总信息查询" (summary).
class Tfrmsprkinfo_search : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsprkinfo_search(Tfrmsprkinfo &owner, QWidget *parent = nullptr);
    void SearchBtnClick();

protected:
    Tfrmsprkinfo_search(Tfrmsprkinfo &owner, bool detail, QWidget *parent);
    void FormShow() override;

private:
    Tfrmsprkinfo &m_owner;
    bool m_detail;
    QRadioButton *Opt1 = nullptr;
    QRadioButton *Opt2 = nullptr;
    QCheckBox *Check1 = nullptr;
    QDateEdit *DTP1 = nullptr;
    QDateEdit *DTP2 = nullptr;
    QLineEdit *Edtspid = nullptr;
    QLineEdit *Edtspmc = nullptr;
    QLineEdit *Edtbarcode = nullptr;
    QComboBox *Cmbspgg = nullptr;
    QLineEdit *Edtdjh = nullptr;
    QComboBox *Cmbdjlx = nullptr;
    QComboBox *Cmbghs = nullptr;
    QPushButton *SearchBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
};

class Tfrmsprkinfo_search_1 : public Tfrmsprkinfo_search
{
    Q_OBJECT
public:
    explicit Tfrmsprkinfo_search_1(Tfrmsprkinfo &owner, QWidget *parent = nullptr);
};

} // namespace zv::reports
