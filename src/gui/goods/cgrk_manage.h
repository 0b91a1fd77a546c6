#pragma once
#include "gui/goods/cgrk_manage_common.h"

#include <optional>

class QMenu;

namespace zv::goods
{

// What tells the receipt manager from the return manager apart from its tables.
struct ManagerTexts {
    QString caption, objectName, listHint;
    const char *settleButton;
    QString settleCaption, settleHint, settleRight, nothingToSettle, alreadySettled;
    const char *historyButton;
    QString historyCaption, historyHint, nothingForHistory;
    QString deleteCaption, deleteHint, deleteRight, nothingToDelete, deleteQuestion, deleted;
    const char *printOne;
    QString printOneCaption;
    const char *printAll;
    QString printAllCaption, nothingToPrint, exportQuestion;
};

// A manager of stored purchase documents: the documents newest first with
// the lines of the current one; it settles a document on account, shows its
// payments or refunds, deletes it with everything its save did, prints it or
// the list, exports and searches the list.
class DocumentManagerForm : public StoredDocumentsForm
{
    Q_OBJECT
public:
    DocumentManagerForm(StoredDocument kind, const ManagerTexts &texts, QWidget *parent = nullptr);
    ~DocumentManagerForm() override;

    void SettleClick();
    void HistoryClick();
    void TBtnDeleteClick();
    void PrintOneClick();
    void PrintAllClick();
    void TBtnPrintClick() override;
    void DBGridEh1DblClick();

    // The form last filled for printing (previewed), for reading back.
    const ReportTemplate *lastForm() const { return m_lastForm ? &*m_lastForm : nullptr; }

protected:
    // The payment or refund history of a document, shown modally.
    virtual void runHistory(const QString &number) = 0;

    QMenu *PopupMenu2 = nullptr;

private:
    ManagerTexts m_t;
    std::optional<ReportTemplate> m_lastForm;
};

// "采购入库单管理".
class Tfrmcgrk_manage : public DocumentManagerForm
{
    Q_OBJECT
public:
    explicit Tfrmcgrk_manage(QWidget *parent = nullptr);
    void TBtnFukuanClick() { SettleClick(); }
    void cgrkmanage_printClick() { PrintOneClick(); }
    void cgrkmanage_printallClick() { PrintAllClick(); }

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
    bool runSettlement(const QString &number) override;
    void runHistory(const QString &number) override;
};

} // namespace zv::goods
