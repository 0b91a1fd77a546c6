#pragma once
#include "core/util/currency.h"
#include "gui/goods/scratchpickerform.h"

class QCheckBox;
class QLineEdit;

namespace zv::points
{

// "商品选择": picks gifts for the redemption window's batch. The upper grid
// lists the catalogue, each gift chosen goes through the add-line dialog into
// the lower grid; closing with the lines kept turns them into pending lines
// of the batch for the member shown, all at once.
class Tfrmjf_to_lp_select : public goods::ScratchPickerForm
{
    Q_OBJECT
public:
    // batch, hykh and memberPoints: the redemption window's batch mark, and the
    // card and points of the member it shows.
    Tfrmjf_to_lp_select(const QString &batch, const QString &hykh, Currency memberPoints, QWidget *parent = nullptr);
    ~Tfrmjf_to_lp_select() override;

    void FormShow() override;
    void BtnsearchClick() override;
    void BtnclearClick() override;
    void CheckBox1Click();

protected:
    criteria::SqlText allStatement() override;
    criteria::SqlText searchStatement(const goods::PickerCriteria &c) override;
    void chooseGoods() override;
    void editPickedLine(const goods::PurchaseLine &line) override;
    void showAll() override;
    int copyPickedLines() override;

private:
    const QString m_batch;
    const QString m_hykh;
    const Currency m_memberPoints;
    QCheckBox *CheckBox1 = nullptr;
    QList<QLineEdit *> m_boxes; // number, name, barcode, initials
};

} // namespace zv::points
