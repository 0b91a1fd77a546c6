#pragma once
#include "core/goods/goodsrecord.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStringList>

namespace zv::goods
{

// The goods boxes of a dialog as typed. The goods editor and the new-goods
// dialog of the receipt name their boxes alike.
template <class Ui> GoodsForm typedGoods(const Ui &ui)
{
    GoodsForm f;
    f.bh = ui.Edtspbh->text();
    f.spmc = ui.Edtspmc->text();
    f.pyjm = ui.Edtpyjm->text();
    f.sptm = ui.Edtbarcode->text();
    f.lb = ui.Edtlb->currentText();
    f.spgg = ui.Edtspgg->currentText();
    f.dw = ui.Edtdw->currentText();
    f.jj = ui.Edtjj->text();
    f.sj = ui.Edtsj->text();
    f.zdsj = ui.Edtzdsj->text();
    f.kcsx = ui.Edtkcsx->text();
    f.kcxx = ui.Edtkcxx->text();
    f.bz = ui.Edtbz->text();
    return f;
}

// A choice list filled afresh with nothing chosen and nothing typed; filling
// it is no change of the user's.
inline void fillChoices(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->clearEditText();
}

} // namespace zv::goods
