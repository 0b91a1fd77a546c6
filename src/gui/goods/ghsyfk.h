#pragma once
#include "gui/goods/cgrk_manage_common.h"

#include <optional>

class QMenu;

namespace zv::goods
{

// What tells the payables list from the refunds-due list apart from its tables.
struct SettlementListTexts {
    QString caption, objectName, listHint;
    const char *settleButton;
    QString settleCaption, settleRight, nothingToSettle, alreadySettled;
    const char *linesButton;
    QString linesCaption, linesHint;
    const char *linesItem;
    QString linesItemCaption, nothingForLines;
    QString exportQuestion, nothingToExport, nothingToPrint;
};

// The stored documents from the side of the money: every document with what
// is due, settled and outstanding, and below it the payments or refunds of
// the current one; settles a document on account, shows its lines, prints
// its voucher, exports and searches the list. Nothing is deleted here.
class SettlementListForm : public StoredDocumentsForm
{
    Q_OBJECT
public:
    SettlementListForm(StoredDocument kind, const SettlementListTexts &texts, QWidget *parent = nullptr);
    ~SettlementListForm() override;

    void SettleClick();
    void LinesClick();
    void TBtnPrintClick() override;
    void DBGridEh1DblClick();

    // The voucher last filled for printing, for reading back.
    const ReportTemplate *lastForm() const { return m_lastForm ? &*m_lastForm : nullptr; }

protected:
    virtual void runLines(const QString &number) = 0;

    QMenu *PopupMenu1 = nullptr;

private:
    SettlementListTexts m_t;
    std::optional<ReportTemplate> m_lastForm;
};

// "供货商应付款——我公司应该付给供货商的款项".
class Tfrmghsyfk : public SettlementListForm
{
    Q_OBJECT
public:
    explicit Tfrmghsyfk(QWidget *parent = nullptr);
    void TBtnFukuanClick() { SettleClick(); }

protected:
    std::unique_ptr<QDialog> createSearchDialog() override;
    bool runSettlement(const QString &number) override;
    void runLines(const QString &number) override;
};

} // namespace zv::goods
