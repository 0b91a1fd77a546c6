#pragma once
#include "core/counter/saleline.h"
#include "core/util/currency.h"
#include "gui/util/form.h"

#include <QSqlRecord>

class QLabel;
class QLineEdit;

namespace zv::counter
{

class PendingLinesForm;

// "修改消费明细信息": price, quantity, discount, discounted price, total and
// memo of one pending line. Leaving a box checks it and works out the others;
// 确定 checks the stock and rewrites the line. The return form's editor is
// this one with its own rules for leaving a box and for 确定.
class Tfrmhyxf_edit : public TForm
{
    Q_OBJECT
public:
    // line: the pending line as the bill's list holds it.
    Tfrmhyxf_edit(PendingLinesForm &host, const QSqlRecord &line, QWidget *parent = nullptr);

    void BtnOkClick();

protected:
    // The rules of leaving a box and of 确定 (the sale's: minimum price, stock).
    virtual EditorExit exitField(EditorField field, const EditorValues &values);
    virtual EditorSave saveLine(const EditorValues &values);
    // The return editor shows no lowest price.
    void hideLowestPrice();
    PendingLinesForm &host() const { return m_host; }
    qint64 lineId() const { return m_id; }

private:
    // Leaving a box: its checks, then the boxes it works out; false keeps the focus in it.
    bool leave(EditorField field);
    EditorValues values() const;
    void showValues(const EditorValues &v);
    QLineEdit *box(EditorField field) const;

    PendingLinesForm &m_host;
    const qint64 m_id;
    Currency m_zdsj;
    QLabel *Lblspid = nullptr;
    QLabel *Lblzdsj = nullptr;
    QLabel *LabelZdsj = nullptr;
    QLineEdit *Edtxdj = nullptr;
    QLineEdit *Edtsl = nullptr;
    QLineEdit *Edtxzk = nullptr;
    QLineEdit *Edtzhehoudj = nullptr;
    QLineEdit *Edtsumzje = nullptr;
    QLineEdit *Edtmxbz = nullptr;
};

} // namespace zv::counter
