#pragma once
#include "core/goods/goodsrecord.h"
#include "core/goods/purchaselines.h"
#include "core/goods/scratchpick.h"

#include <QSqlDatabase>
#include <QString>

// A goods item that is not yet in the catalogue, created and received in one
// step while a purchase receipt is entered.
namespace zv::goods
{

// The goods boxes of the dialog, as typed; the same boxes as the goods
// editor's, trimmed by the save.
using NewGoodsForm = GoodsForm;

// The box a refusal sends the focus to; Quantity is the line's quantity box.
enum class NewGoodsField {
    Number,
    Name,
    Category,
    PresetPrice,
    SalePrice,
    LowestPrice,
    UpperLimit,
    LowerLimit,
    Quantity
};

using NewGoodsRefusal = Refusal<NewGoodsField>;

// What the save wrote, or why it wrote nothing.
struct SavedNewGoods {
    std::optional<NewGoodsRefusal> refusal;
    qint64 goodsId = 0; // kcxx.ID
    qint64 lineId = 0;  // rkinfo.id of the pending line
    bool saved() const { return !refusal.has_value(); }
};

// Checks number, name, a number already taken (caption "商品编号重复"), the
// category, then the prices and limits, before anything is written; then, in
// one transaction, adds the goods record with stock 0 and the receipt's
// pending line of receiptNo and computerName with the line's values. Writes
// no log row. Throws DbError; a refusal or a failure leaves both tables as
// they were.
SavedNewGoods SaveNewGoodsWithLine(const QSqlDatabase &db, const NewGoodsForm &form, const LineValues &line,
                                   const QString &receiptNo, const QString &computerName);

} // namespace zv::goods
