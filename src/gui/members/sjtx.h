#pragma once
#include "gui/util/queryform.h"

namespace zv::members
{

// "事件提醒": the event reminders with their members, newest first; added,
// changed, deleted, searched, narrowed to today's, exported and printed.
class Tfrmsjtx : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmsjtx(QWidget *parent = nullptr);
    ~Tfrmsjtx() override;

    // Reminders may run to many thousands: their rows are read as they are shown.
    void applySearch(const criteria::SqlText &statement) override;

    void FormShow() override;
    void TBtnRefreshClick() override;
    void TBtnPrintClick() override;
    void TBtnAddClick();
    void TBtnModifyClick();
    void TBtnDeleteClick();
    void TBtnTodayClick();
    void DBGridEh1DblClick();

    // The grid the print preview shows: the printed columns over the same rows.
    DBGridEh *printGrid() const { return DBGridEh2; }

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;

private:
    void showList(const criteria::SqlText &statement);
    // Runs the shown statement again; the reminder with this key becomes
    // current when it is listed at or next to nearRow, or first.
    void requery(qint64 currentId, int nearRow);

    DBGridEh *DBGridEh2 = nullptr;
};

} // namespace zv::members
