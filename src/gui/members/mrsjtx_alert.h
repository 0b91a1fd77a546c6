#pragma once
#include "gui/util/form.h"

#include <memory>

namespace zv
{
class DBGridEh;
class TDBGridToExcel;
} // namespace zv

namespace zv::members
{

namespace Ui
{
class Tfrmmrsjtx_alert;
}

// "每日提醒": today's event reminders, the cards that have run out and the
// cards whose balance or uses are below the threshold, each exported to a
// workbook or as mobile numbers. Its two settings (show at start-up, the
// threshold) are written whenever it closes.
class Tfrmmrsjtx_alert : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmmrsjtx_alert(QWidget *parent = nullptr);
    ~Tfrmmrsjtx_alert() override;

    // The grid of a tab (0..2) and of the tab shown.
    DBGridEh *tabGrid(int tab) const;
    DBGridEh *activeGrid() const;

    void PageControl1Change();
    void EdtknyeCsChange();
    void BtnexportexcelClick();
    void BtnexportmobileClick();
    void FormClose();
    void done(int result) override;

protected:
    void FormShow() override;

private:
    void openLowBalance();

    const std::unique_ptr<Ui::Tfrmmrsjtx_alert> m_ui;
    TDBGridToExcel *DBGridToExcel1;
    bool m_showing = false;
};

} // namespace zv::members
