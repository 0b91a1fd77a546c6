#pragma once
#include "core/util/currency.h"
#include "core/util/errors.h"
#include "core/util/refusal.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The goods record (kcxx): its save from the goods editor, which also carries
// the number and texts into every table that keeps copies of them, and its
// deletion. Every typed text reaches SQL as a bound value.
namespace zv::goods
{

enum class GoodsEditMode { Add, Modify };

// The editor's boxes as typed; the save trims them.
struct GoodsForm {
    QString bh;   // number
    QString spmc; // name
    QString pyjm; // pinyin initials
    QString sptm; // barcode
    QString lb;   // category name; empty: no category
    QString spgg; // size
    QString dw;   // unit
    QString jj;   // preset purchase price
    QString sj;   // preset sale price
    QString zdsj; // lowest sale price
    QString kcsx; // stock upper limit
    QString kcxx; // stock lower limit
    QString bz;   // remark
};

// The box a refusal sends the focus to.
enum class GoodsField {
    None,
    Number,
    Name,
    Category,
    PurchasePrice,
    SalePrice,
    LowestPrice,
    UpperLimit,
    LowerLimit,
};

// A refused save or deletion.
using GoodsRefusal = Refusal<GoodsField>;

// What a save wrote, or why it wrote nothing.
struct SavedGoods {
    std::optional<GoodsRefusal> refusal;
    qint64 id = 0; // kcxx.ID
    QString bh;
    QString spmc;
    bool saved() const { return !refusal.has_value(); }
};

// Adds a goods record, or changes the one whose number is selectedKey. Checks
// number, name, category, prices and limits before anything is written, then
// refuses a number held by another goods item (also one differing only in
// case) under the caption "商品编号重复". A change writes, in the same
// transaction as the row and its log row, the number, name, barcode,
// size, unit and category into the purchase lines, the stock record,
// the purchase ledger, the return lines and the bill lines, on every save.
// Throws DbError; a refusal or a failure leaves every table as it was.
SavedGoods SaveGoods(const QSqlDatabase &db, GoodsEditMode mode, const QString &selectedKey, const GoodsForm &form,
                     const QString &czy);

// Whether the goods item has a stock record (it has been received at least once).
bool GoodsHasStockRecord(const QSqlDatabase &db, const QString &bh);

// Deletes the goods record with this key together with its stock record and
// writes the log row, in one transaction. Purchase lines, ledger rows and bill
// lines keep the number. Refused when the item is gone. Throws DbError.
std::optional<GoodsRefusal> DeleteGoods(const QSqlDatabase &db, qint64 id, const QString &czy);

// The editor's boxes filled from a stored goods item: prices in their
// shortest decimal form, limits as whole numbers, the category by its name
// (empty when no category has the stored number). An item gone is nothing to
// show, a failure to read: throws UserError.
GoodsForm LoadGoodsForm(const QSqlDatabase &db, const QString &bh);

// The name of the category with this number; empty when there is none.
QString CategoryNameOf(const QSqlDatabase &db, qint64 id);
// The number of the category with this name; nothing when there is none.
std::optional<qint64> CategoryIdOf(const QSqlDatabase &db, const QString &name);
// The name of the first category whose initials are exactly the typed text
// (compared regardless of case); empty when none.
QString CategoryByInitials(const QSqlDatabase &db, const QString &typed);

// The offered texts of the editor's and the query's lists, in table order.
QStringList UnitNames(const QSqlDatabase &db);
QStringList SpecificationNames(const QSqlDatabase &db);
// Every category but the root.
QStringList CategoryNamesButRoot(const QSqlDatabase &db);

// Texts shared by the goods windows.
namespace goodstexts
{
inline const QString TakenNumberCaption = QStringLiteral("商品编号重复");
} // namespace goodstexts

} // namespace zv::goods
