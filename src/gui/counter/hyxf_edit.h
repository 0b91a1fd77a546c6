#pragma once
#include "counter/saleline.h"
#include "util/currency.h"
#include "util/form.h"

#include <QSqlRecord>

class QLabel;
class QLineEdit;

namespace zv::counter
{

class Tfrmhyxf;

// "修改消费明细信息": price, quantity, discount, discounted price, total and
// memo of one pending line. Leaving a box checks it and works out the others;
// 确定 checks the stock and rewrites the line.
class Tfrmhyxf_edit : public TForm
{
    Q_OBJECT
public:
    // line: the pending line as the bill's list holds it.
    Tfrmhyxf_edit(Tfrmhyxf &host, const QSqlRecord &line, QWidget *parent = nullptr);

    void BtnOkClick();

private:
    // Leaving a box: its checks, then the boxes it works out; false keeps the focus in it.
    bool leave(EditorField field);
    EditorValues values() const;
    void showValues(const EditorValues &v);
    QLineEdit *box(EditorField field) const;

    Tfrmhyxf &m_host;
    const qint64 m_id;
    Currency m_zdsj;
    QLabel *Lblspid = nullptr;
    QLineEdit *Edtxdj = nullptr;
    QLineEdit *Edtsl = nullptr;
    QLineEdit *Edtxzk = nullptr;
    QLineEdit *Edtzhehoudj = nullptr;
    QLineEdit *Edtsumzje = nullptr;
    QLineEdit *Edtmxbz = nullptr;
};

} // namespace zv::counter
