#pragma once
#include "core/reports/rankings.h"
#include "gui/util/form.h"
#include "gui/util/gridlistform.h"
#include "gui/util/gridprint.h"

#include <memory>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zv::reports
{

// What each ranking window fills into the shared shape.
struct RankingSetup {
    RankingKind kind;
    QString objectName;
    QString caption;
    QString label;   // before the rank count box
    QString hint;    // of the rank count button
    QString printed; // page header of the printed list
    QString dialogName;
    QList<GridColumn> columns;
};

// A read-only ranking: the first N groups of all stored rows (N typed, 10 at
// opening) or, through the filter dialog, the first 10 of a period under goods
// or member conditions. Nothing is written.
class RankingForm : public GridListForm
{
    Q_OBJECT
public:
    explicit RankingForm(const RankingSetup &setup, QWidget *parent = nullptr);
    ~RankingForm() override;

    RankingKind kind() const { return m_setup.kind; }
    // Runs the filter statement (the dialog calls it; an error is shown and the list closes).
    void applyFilter(const RankingFilter &filter);

    void FormShow() override;
    virtual void TBtnRefreshClick() { FormShow(); }
    virtual void TBtnExportClick();
    virtual void TBtnPrintClick();
    // The rank count button; a click leaves the count box first.
    void BtnSearchClick();
    // Enter in the count box.
    void EdtIndexEnter();

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;

private:
    void rankTop();
    void openStatement(const criteria::SqlText &statement);

    RankingSetup m_setup;
    QLabel *Label1 = nullptr;
    QLineEdit *EdtIndex = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *BtnSearch = nullptr;
};

// The filter dialog of a ranking: a period of whole days and the goods or member boxes.
class RankingSearchDialog : public TForm
{
    Q_OBJECT
public:
    explicit RankingSearchDialog(RankingForm &owner, const QString &objectName, QWidget *parent = nullptr);

    void BtnSaveClick();

protected:
    void FormShow() override;

private:
    RankingForm &m_owner;
    bool m_goods;
    QDateEdit *DTP1 = nullptr;
    QDateEdit *DTP2 = nullptr;
    QLineEdit *Edtspid = nullptr;
    QLineEdit *Edtspmc = nullptr;
    QLineEdit *Edthykh = nullptr;
    QLineEdit *Edthyxm = nullptr;
    QComboBox *Edthyklx = nullptr;
    QComboBox *Edthykjb = nullptr;
    QPushButton *BtnSave = nullptr;
    QPushButton *BtnExit = nullptr;
};

// "商品消费数量排行榜"
class Tfrmspxfsl_index : public RankingForm
{
    Q_OBJECT
public:
    explicit Tfrmspxfsl_index(QWidget *parent = nullptr);
};

// "会员消费金额(次数)排行榜"
class Tfrmhyxfje_index : public RankingForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxfje_index(QWidget *parent = nullptr);
};

// "商品兑换数量排行榜"
class Tfrmspdhsl_index : public RankingForm
{
    Q_OBJECT
public:
    explicit Tfrmspdhsl_index(QWidget *parent = nullptr);
};

// "会员积分兑换排行榜"
class Tfrmhyjfdh_index : public RankingForm
{
    Q_OBJECT
public:
    explicit Tfrmhyjfdh_index(QWidget *parent = nullptr);
};

// "会员累计充值金额排行榜"
class Tfrmhyljcz_index : public RankingForm
{
    Q_OBJECT
public:
    explicit Tfrmhyljcz_index(QWidget *parent = nullptr);
};

} // namespace zv::reports
