#pragma once
#include "core/members/groups.h"
#include "gui/util/form.h"
#include "gui/util/maintenancelistform.h"

#include <memory>

namespace zv::members
{

namespace Ui
{
class Tfrmhyfz_add;
}

// The name dialog of the group window: a new group under a parent, or a new
// name for a group. Accepted once saved; the opener rebuilds its tree.
class Tfrmhyfz_add : public TForm
{
    Q_OBJECT
public:
    // Add: groupId is the new group's parent. Modify: the group renamed.
    Tfrmhyfz_add(EditMode mode, qint64 groupId, QWidget *parent = nullptr);
    ~Tfrmhyfz_add() override;

    void BtnSaveClick();
    void EdtfzmcChange();

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmhyfz_add> m_ui;
    EditMode m_mode;
    qint64 m_groupId;
};

} // namespace zv::members
