#pragma once
#include "core/points/standards.h"
#include "gui/util/form.h"
#include "gui/util/maintenancelistform.h"

#include <memory>

namespace zv::points
{

namespace Ui
{
class PointsStandardDialog;
}

class PointsStandardList;

// The one design of the two standards' add/modify dialog: adds standards one
// after another (the dialog stays open and empty), or changes the list's
// current standard and closes.
class PointsStandardDialog : public TForm
{
    Q_OBJECT
public:
    PointsStandardDialog(PointsStandardList &list, EditMode mode, QWidget *parent = nullptr);
    ~PointsStandardDialog() override;

    void BtnSaveClick();

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::PointsStandardDialog> m_ui;
    PointsStandardList &m_list;
    const StandardTable m_table;
    EditMode m_mode;
    qint64 m_id = 0; // the standard modified
};

// Amount per point: "每消费：" … "元，积1分".
class Tfrmxfjf_set_add : public PointsStandardDialog
{
    Q_OBJECT
public:
    using PointsStandardDialog::PointsStandardDialog;
};

// Points per use: "每消费1次，积：" … "分".
class Tfrmjfcs_set_add : public PointsStandardDialog
{
    Q_OBJECT
public:
    using PointsStandardDialog::PointsStandardDialog;
};

} // namespace zv::points
