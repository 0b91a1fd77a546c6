#pragma once
#include "gui/util/form.h"

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace zv::goods
{

namespace Ui
{
class Tfrmsplb;
}

// "商品类别设置": the goods category tree; adds a category under the selected
// one, renames and deletes the selected one. With no category selected the
// three commands do nothing.
class Tfrmsplb : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsplb(QWidget *parent = nullptr);
    ~Tfrmsplb() override;

    void FormShow() override;
    void BuildCategoryTree();
    void EdtsearchChange();
    void BtnAddlbClick();
    void BtnEdtlbClick();
    void BtnDeletelbClick();
    void BtnExitClick() { close(); }

private:
    // False (after the notice) when the table holds no category at all.
    bool anyCategory(const QString &nothingText);

    const std::unique_ptr<Ui::Tfrmsplb> m_ui;
};

} // namespace zv::goods
