#pragma once
#include "gui/util/queryform.h"

#include <memory>

class QMenu;

namespace zv
{

namespace Ui
{
class Tfrmrzinfo;
}

// "系统日志": the operation log of a date range, narrowed by an operator or
// an event text; exports, prints and clears it (all of it, or all but the
// last days). Clearing the log writes no log row.
class Tfrmrzinfo : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmrzinfo(QWidget *parent = nullptr);
    ~Tfrmrzinfo() override;

    void FormShow() override;
    void SearchBtnClick();
    void CmbrqChange();
    void TBtnDeleteAllClick();
    // Keep the last day, three days, week or month of the log.
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();

    // Runs the list statement with the pickers' dates and the trimmed search text.
    void Refresh();

private:
    void keepLast(int days, const QString &question);

    // The filter row between the toolbar and the grid.
    const std::unique_ptr<Ui::Tfrmrzinfo> m_ui;
    QMenu *PopupMenu1 = nullptr;
};

} // namespace zv
