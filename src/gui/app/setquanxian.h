#pragma once
#include "gui/util/form.h"
#include <QDialog>
#include <QTableWidget>
#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace zv
{

namespace Ui
{
class Tfrmsetquanxian;
}

// The read-only, whole-row list of operator names of the operator windows;
// each window names its one column.
class OperatorListGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit OperatorListGrid(QWidget *parent = nullptr);
    // Lists the operators in table order and selects the row of selectName
    // (the first row when that name is gone). Database errors are shown.
    void reload(const QString &selectName = QString());
    // Name of the current row; empty when the list is empty.
    QString currentName() const;
    bool isEmpty() const { return rowCount() == 0; }
};

// "操作员及权限设置": grants the 93 rights of one operator through a check
// tree. The tree always shows the operator of the selected row, however the
// selection moved, and the grant writes exactly that operator.
class Tfrmsetquanxian : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmsetquanxian(QWidget *parent = nullptr);
    ~Tfrmsetquanxian() override;

    // The tree item of node 0..99 (group nodes at 0, 10, 35, 48, 68, 77, 95).
    QTreeWidgetItem *node(int index) const { return m_nodes.at(index); }
    // The operator whose rights the tree shows.
    QString loadedOperator() const { return m_loadedOperator; }

protected:
    void FormShow() override;

private:
    void LoadOperatorRights();
    void DBGrid1CellClick();
    void BitBtn1Click();
    void BitBtn2Click() { close(); }
    void buildTree();
    QList<QTreeWidgetItem *> rightNodes() const;

    const std::unique_ptr<Ui::Tfrmsetquanxian> m_ui;
    std::vector<QTreeWidgetItem *> m_nodes;
    QString m_loadedOperator;
};

} // namespace zv
