#pragma once
#include "core/goods/scratchpick.h"
#include "gui/util/form.h"

#include <memory>

class QMenu;

namespace zv
{
class DBGridEh;
}

namespace zv::goods
{

namespace Ui
{
class ScratchPickerForm;
}

// The shape of the goods pickers of purchase receipts and returns: the upper
// grid lists the goods that can be chosen (narrowed by six search boxes), a
// double-click opens the line dialog, and each confirmed line is a picked line
// in the lower grid (the scratch table templssp). "确定(&O)" copies every
// picked line into the open document as a pending line and empties the
// scratch table; closing otherwise asks whether to keep them.
class ScratchPickerForm : public TForm
{
    Q_OBJECT
public:
    ~ScratchPickerForm() override;

    // The document the picked lines go to.
    PickedLineTarget target() const { return m_target; }
    const QString &documentNo() const { return m_documentNo; }
    // Lines copied into the document when the window closed (0: none).
    int copiedLines() const { return m_copied; }

    DBGridEh *goodsGrid() const;
    DBGridEh *pickedGrid() const;

    void FormShow() override;
    void SubMenu_ShowAllClick();
    virtual void BtnsearchClick();
    virtual void BtnclearClick();
    void SubMenu_SelectClick();
    void SubMenu_EditClick();
    void SubMenu_DeleteClick();
    void SubMenu_DeleteAllClick();
    void BtnokClick();
    void BtncloseClick();
    // The close decision: true when the window may close.
    bool FormCloseQuery();

    // Esc, the close box and the script's closing all pass the close decision.
    void reject() override;

protected:
    // What differs between the receipt picker and the return picker.
    struct PickerTexts {
        QString caption;
        QString deleteOneQuestion;
        QString deleteAllQuestion;
        QString nothingPicked; // "确定(&O)" without picked lines
        QString nothingToEdit; // edit without picked lines
        QString keepQuestion;  // closing with picked lines
        QString pickedBarcode; // title of the lower grid's barcode column
        QString pickedPrice;   // title of the lower grid's price column
        QString nothingToDelete = QStringLiteral("没有要删除的明细商品数据！");
    };

    ScratchPickerForm(PickedLineTarget target, const QString &documentNo, const PickerTexts &texts, QWidget *parent);

    Ui::ScratchPickerForm &ui() const { return *m_ui; }
    // The picker's own statements and line dialogs.
    virtual criteria::SqlText allStatement() = 0;
    virtual criteria::SqlText searchStatement(const PickerCriteria &c) = 0;
    virtual void chooseGoods() = 0;
    virtual void editPickedLine(const PurchaseLine &line) = 0;
    // Runs "显示所有(&A)" with the picker's list.
    virtual void showAll();
    // Copies the picked lines into the document and empties the scratch
    // table, all or nothing; returns the lines copied. Throws on failure.
    virtual int copyPickedLines();

    PickerCriteria criteria() const;
    void openGoods(const criteria::SqlText &statement);
    void reloadPicked(qint64 currentId = 0);
    // The picked line under the lower grid's cursor (id 0 when none).
    PurchaseLine currentPickedLine() const;

private:
    void buildMenus();

    const std::unique_ptr<Ui::ScratchPickerForm> m_ui;
    PickedLineTarget m_target;
    QString m_documentNo;
    PickerTexts m_texts;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu2 = nullptr;
    bool m_confirmed = false; // closed by "确定(&O)"
    int m_copied = 0;
};

} // namespace zv::goods
