#pragma once
#include "core/members/levels.h"
#include "gui/util/form.h"
#include "gui/util/maintenancelistform.h"

#include <memory>

class QLineEdit;

namespace zv::members
{

namespace Ui
{
class Tfrmhyjb_set_add;
}

class Tfrmhyjb_set;

// Adds levels to the list one after another, or changes the list's current level.
class Tfrmhyjb_set_add : public TForm
{
    Q_OBJECT
public:
    Tfrmhyjb_set_add(Tfrmhyjb_set &list, EditMode mode, QWidget *parent = nullptr);
    ~Tfrmhyjb_set_add() override;

    void BtnSaveClick();

protected:
    void FormShow() override;

private:
    QLineEdit *box(LevelField field) const;

    const std::unique_ptr<Ui::Tfrmhyjb_set_add> m_ui;
    Tfrmhyjb_set &m_list;
    EditMode m_mode;
    qint64 m_id = 0; // the level modified
};

} // namespace zv::members
