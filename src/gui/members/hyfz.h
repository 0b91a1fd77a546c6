#pragma once
#include "gui/util/form.h"

#include <QString>
#include <memory>

class QKeyEvent;
class QTreeWidgetItem;

namespace zv::members
{

namespace Ui
{
class Tfrmhyfz;
}

// What the group window is opened for: maintenance of the tree, or picking
// a group for the member editor (a double-click picks and closes).
enum class HyfzMode { Maintain, GroupPickMode };

// "会员分组设置": the tree of member groups with new, rename and delete.
class Tfrmhyfz : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhyfz(HyfzMode mode = HyfzMode::Maintain, QWidget *parent = nullptr);
    ~Tfrmhyfz() override;

    // The group chosen in pick mode; empty when nothing was picked.
    QString pickedGroup() const { return m_picked; }

    void BtnAddlbClick();
    void BtnEdtlbClick();
    void BtnDeletelbClick();
    void EdtsearchChange();
    void TreeView1DblClick(QTreeWidgetItem *node);
    // Rebuilds the tree from the table (after a dialog saved).
    void BuildGroupTree();

protected:
    void FormShow() override;

private:
    void showTreeMenu(const QPoint &pos);

    const std::unique_ptr<Ui::Tfrmhyfz> m_ui;
    HyfzMode m_mode;
    QString m_picked;
};

} // namespace zv::members
