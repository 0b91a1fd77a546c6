#pragma once
#include "gui/counter/hyxf_edit.h"
#include "gui/counter/hyxf_spinfo.h"

namespace zv::counter
{

class Tfrmhyth;

// The return form's goods lookup: every goods ever received, whatever its
// stock; the goods chosen is added as one unit without the stock and
// minimum-price rules.
class Tfrmhyth_spinfo : public Tfrmhyxf_spinfo
{
    Q_OBJECT
public:
    explicit Tfrmhyth_spinfo(Tfrmhyth &host, QWidget *parent = nullptr);

protected:
    void openList(const QString &text) override;
    AddLineResult addChosen(const QString &spid) override;
};

// "修改退货商品信息": the line editor without the lowest price and the stock
// test; a price below the one the line had when the editor opened is taken
// after a notice.
class Tfrmhyth_edit : public Tfrmhyxf_edit
{
    Q_OBJECT
public:
    Tfrmhyth_edit(Tfrmhyth &host, const QSqlRecord &line, QWidget *parent = nullptr);

protected:
    EditorExit exitField(EditorField field, const EditorValues &values) override;
    EditorSave saveLine(const EditorValues &values) override;

private:
    Currency m_openingPrice;
};

} // namespace zv::counter
