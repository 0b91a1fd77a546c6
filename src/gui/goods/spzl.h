#pragma once
#include "gui/util/maintenancelistform.h"

#include <memory>

class QTreeWidget;
class QLineEdit;

namespace zv::goods
{

namespace Ui
{
class Tfrmspzl;
}

// "商品资料": the goods catalogue, with the category tree beside the list.
// Adding, changing and deleting goods each need their own right; deleting a
// goods item takes its stock record along.
class Tfrmspzl : public MaintenanceListForm
{
    Q_OBJECT
public:
    explicit Tfrmspzl(QWidget *parent = nullptr);
    ~Tfrmspzl() override;

    QTreeWidget *tree() const;
    QLineEdit *searchBox() const;

    void FormShow() override;
    void TBtnAddClick() override;
    void TBtnModifyClick() override;
    void TBtnDeleteClick() override;
    void TBtnRefreshClick() override;
    void TreeView1Change();
    void EdtsearchChange();
    void pop_spzl_printClick();
    void pop_barcode_printClick();

protected:
    std::unique_ptr<QDialog> createEditDialog(EditMode mode) override;
    std::unique_ptr<QDialog> createSearchDialog() override;

private:
    void showList(std::optional<qint64> category);

    const std::unique_ptr<Ui::Tfrmspzl> m_ui;
};

} // namespace zv::goods
