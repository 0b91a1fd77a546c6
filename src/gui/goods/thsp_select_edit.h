#pragma once
#include "core/goods/scratchpick.h"
#include "gui/goods/purchaselineboxes.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmthsp_select_edit;
}

// "修改退货商品信息": changes one return line, a picked line of the return
// picker (ReturnLineEditPicked, line.id = templssp.ID) or a pending line of
// the open return (ReturnLineEditSaved, line.id = thinfo.ID). returnNo is the
// return's number; with this workstation's name it keys the return's pending
// lines. The stock it checks against (Lblkcsl) is read when the window is made:
// the stock record's rksl for a pending line, less the return's pending lines
// of the goods item for a picked line; the goods item's lines in the return
// never exceed it.
class Tfrmthsp_select_edit : public TForm
{
    Q_OBJECT
public:
    Tfrmthsp_select_edit(ReturnLineMode mode, const PurchaseLine &line, const QString &returnNo,
                         QWidget *parent = nullptr);
    ~Tfrmthsp_select_edit() override;

    ReturnLineMode mode() const { return m_mode; }
    qint64 stockLimit() const { return m_limit; }
    // Whether OK changed the line, and the values it wrote.
    bool written() const { return m_written; }
    const LineValues &values() const { return m_line.values; }

    void FormShow() override;
    void BtnokClick();

private:
    const std::unique_ptr<Ui::Tfrmthsp_select_edit> m_ui;
    ReturnLineMode m_mode;
    PurchaseLine m_line;
    QString m_returnNo;
    qint64 m_limit = 0;
    PurchaseLineBoxes m_boxes;
    bool m_written = false;
};

} // namespace zv::goods
