#pragma once
#include "core/goods/labelsheet.h"
#include "gui/util/form.h"

#include <memory>

class QModelIndex;
class QPrinter;
class QTreeWidget;

namespace zv
{
class DBGridEh;
}

namespace zv::goods
{

namespace Ui
{
class Tfrmprintbarcode;
}

// Makes the tree's first node (the root, which lists every goods item) the
// current one without announcing it: the list beside it shows every goods
// item already, and the tree taking the focus would otherwise pick that node
// and read the whole list a second time.
void SelectFirstNodeQuietly(QTreeWidget *tree);

// Paints every page of the sheet on the printer (a preview's or a real one)
// in a thread of its own: laying out hundreds of names and barcodes would
// hold the window longer than a turn. The window's loop turns meanwhile
// without taking input.
void PaintLabelSheet(const LabelSheet &sheet, QPrinter *printer);

// The print preview of a label sheet (print, zoom, page setup); returns the dialog's result.
int PreviewLabelSheet(const LabelSheet &sheet, QWidget *parent = nullptr);

// "打印商品条形码": goods are marked in the list (the marks are the goods
// records' own, kept while the window is open and cleared for every goods item
// when it closes) and printed as a sheet of labels in the chosen symbology.
class Tfrmprintbarcode : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmprintbarcode(QWidget *parent = nullptr);
    ~Tfrmprintbarcode() override;

    DBGridEh *grid() const;
    // What the barcodes carry and which symbology prints them, as chosen.
    LabelContent content() const;
    BarcodeEntry entry() const;

    void FormShow() override;
    void TreeView1Change();
    void BtnsearchClick();
    // A click in the mark cell of a row toggles its mark.
    void DBGridEh1CellClick(const QModelIndex &index);
    void printbarcode_select_allClick();
    void printbarcode_unselect_allClick();
    void BtnprintClick();
    void done(int result) override;

private:
    void openList(const criteria::SqlText &statement);
    void markListed(bool marked);

    const std::unique_ptr<Ui::Tfrmprintbarcode> m_ui;
};

} // namespace zv::goods
