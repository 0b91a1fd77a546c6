#pragma once
#include "core/goods/goodsrecord.h"
#include "gui/util/form.h"

#include <QString>
#include <memory>

class QLineEdit;

namespace zv::goods
{

namespace Ui
{
class Tfrmspzl_add;
}

// "新增商品" / "修改商品": the goods editor. Adding stays open for the next
// goods item and keeps the category; a modify save carries the number and
// texts into the purchase tables and bill lines, then closes.
class Tfrmspzl_add : public TForm
{
    Q_OBJECT
public:
    // goodsNumber: the goods item to change when modifying.
    explicit Tfrmspzl_add(GoodsEditMode mode, const QString &goodsNumber = QString(), QWidget *parent = nullptr);
    ~Tfrmspzl_add() override;

    // Adding: the category the new goods go into, as its name.
    void setCategory(const QString &name);

    void FormShow() override;
    void BitBtn1Click();
    void EdtspmcChange();
    void EdtlbChange();
    void BtnSaveClick();

Q_SIGNALS:
    void goodsAdded(qint64 id);
    void goodsModified(qint64 id);

private:
    void fill(const GoodsForm &f);
    QLineEdit *boxOf(GoodsField field) const;

    const std::unique_ptr<Ui::Tfrmspzl_add> m_ui;
    GoodsEditMode m_mode;
    QString m_number;
};

} // namespace zv::goods
