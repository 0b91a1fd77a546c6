#pragma once
#include "gui/util/form.h"

#include <QString>
#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmsplb_add;
}

// What the category dialog is opened for.
enum class CategoryEditMode { Add, Modify };

// "新增商品类别名称" / "修改商品类别名称": the name and initials of a category. Adding
// hangs the new category under parentId; renaming keeps the parent.
class Tfrmsplb_add : public TForm
{
    Q_OBJECT
public:
    // parentName is shown above the name; oldName is the category being renamed.
    Tfrmsplb_add(CategoryEditMode mode, qint64 parentId, const QString &parentName, const QString &oldName = QString(),
                 QWidget *parent = nullptr);
    ~Tfrmsplb_add() override;

    void FormShow() override;
    void EdtlbmcChange();
    void BtnSaveClick();

private:
    const std::unique_ptr<Ui::Tfrmsplb_add> m_ui;
    CategoryEditMode m_mode;
    qint64 m_parentId;
    QString m_parentName;
    QString m_oldName;
};

} // namespace zv::goods
