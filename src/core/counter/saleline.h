#pragma once
#include "core/counter/countermember.h"
#include "core/util/currency.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

// The lines of a bill being entered wait in tempxfsp, marked with the bill's
// pending key (bill number + computer name). They are priced with the
// member's level discount, limited by the stock received, and turned into the
// bill by the save.
namespace zv::counter
{

// The word of the standard box for "no points".
inline const QString NoPointsWord = QStringLiteral("不积分");

// The points standard box as a divisor: nothing for "不积分", an empty text,
// a text that is no money value, or a value of 0 or below (no points then).
std::optional<Currency> PointsDivisor(const QString &standard);

// Points of an amount: r4(amount ÷ standard), 0 when the standard gives none.
Currency LinePoints(Currency amount, const QString &standard);

// Where a line is added from: the goods number or barcode typed on the form
// never applies the minimum price; the lookup and the browser do.
enum class PricePath { CodeEntry, Picker };

struct PricedLine {
    Currency dj;
    qint64 sl = 0;
    Currency zk;
    Currency zhdj;
    Currency hjje;
    Currency sdjf;
};

// Prices a line: zhdj = r4(sj × zk), hjje = r4(n × sj × zk), sdjf =
// r4(n × sj × zk ÷ standard), each computed exactly and rounded once. On the
// picker path with downZdsj, a discounted price (exact) below zdsj drops the
// discount: zk 1, zhdj = sj, hjje = n × sj.
PricedLine PriceSaleLine(Currency sj, Currency zk, qint64 n, const QString &standard, Currency zdsj, bool downZdsj,
                         PricePath path);

// A goods item that can be sold: it has a row of received stock.
struct SaleGoods {
    QString spid;
    QString spmc;
    QString sptm;
    qint64 rksl = 0;
    Currency sj;
    Currency zdsj;
};

// The goods whose number, else whose barcode, equals the trimmed code
// (exactly, as bound text), among goods with received stock. Throws DbError.
std::optional<SaleGoods> FindSaleGoods(const QSqlDatabase &db, const QString &code);

// The lookup's and browser's list of goods: number, name, barcode or pinyin
// initials containing the trimmed text (every received goods for an empty
// text); inStockOnly keeps rksl > 0. Columns: spid, spmc, rksl, sj, zdsj.
Statement SaleGoodsStatement(const QString &text, bool inStockOnly = false);

// Stock rule for an addition of n units: rksl above 0, and the pending
// quantity of this goods on every key (other bills, other workstations,
// returns being entered) plus n not above rksl. Reads now. Throws DbError.
std::optional<Refusal<>> CheckStockForAddition(const QSqlDatabase &db, const QString &spid, qint64 rksl, qint64 n);

// A pending line as stored.
struct PendingLine {
    qint64 id = 0;
    QString spid;
    QString spmc;
    Currency dj;
    qint64 sl = 0;
    Currency zk;
    Currency zhdj;
    Currency hjje;
    Currency sdjf;
    QString mxbz;
};

// A line read by a statement selecting id,spid,spmc,dj,sl,zk,zhdj,hjje,sdjf,mxbz.
PendingLine LineFromRow(const QSqlQuery &q);

// Lines of one key in entry order; their total of hjje.
QList<PendingLine> PendingLines(const QSqlDatabase &db, const QString &key);
Currency PendingTotal(const QSqlDatabase &db, const QString &key);

// Outcome of an addition: the refusal (nothing written), or the new line's id
// and the bill's new total.
struct AddLineResult {
    std::optional<Refusal<>> refusal;
    qint64 id = 0;
    Currency billTotal;
    bool added() const { return !refusal.has_value(); }
};

// Enter in the goods box: the goods by number or barcode, the stock rule with
// n 1, priced without the minimum price. Throws DbError.
AddLineResult AddLineByCode(const QSqlDatabase &db, const QString &key, const QString &code, Currency zk,
                            const QString &standard);
// The lookup (n 1) and the browser (n typed, at least 1): the goods as listed,
// re-read with its stock now, the minimum price by DownZdsj read now.
AddLineResult AddPickedLine(const QSqlDatabase &db, const QString &key, const QString &spid, qint64 n, Currency zk,
                            const QString &standard);

// Deletes one line of this key (a line of another key is left alone: returns false).
bool DeletePendingLine(const QSqlDatabase &db, const QString &key, qint64 id);
// Deletes every line of this key.
void DeletePendingLines(const QSqlDatabase &db, const QString &key);
// Deletes the lines this workstation left (keys ending with its computer
// name) and no other workstation's.
void ClearWorkstationLines(const QSqlDatabase &db, const QString &computerName);
// A date change draws a new number: the lines move with it to the new key.
void RekeyPendingLines(const QSqlDatabase &db, const QString &oldKey, const QString &newKey);
// The standard box changed: every line of the key earns r4(hjje ÷ V) points
// (0 for "不积分" or a V of 0); an empty text changes nothing; a text that is
// no money value is refused and changes nothing.
std::optional<Refusal<>> RestandardPendingLines(const QSqlDatabase &db, const QString &key, const QString &standard);

// ---- Line editor ------------------------------------------------------------

// What the editor shows of the line's goods.
struct EditorGoods {
    QString sptm;
    QString spgg;
    qint64 kcsl = 0;
    Currency zdsj;
};
// Nothing when the goods is gone. Throws DbError.
std::optional<EditorGoods> LoadEditorGoods(const QSqlDatabase &db, const QString &spid);
// One line of this key; nothing when it is gone or belongs to another key.
std::optional<PendingLine> LoadPendingLine(const QSqlDatabase &db, const QString &key, qint64 id);

enum class EditorField { Price, Quantity, Discount, Net, Total, Memo };

// The editor's boxes as texts.
struct EditorValues {
    QString price;    // 现单价
    QString quantity; // 数量
    QString discount; // 现折扣
    QString net;      // 折后单价
    QString total;    // 合计金额
    QString memo;     // 明细备注
};

// Leaving a field: its checks, then the values it recomputes. A refusal
// leaves the values as they were (the window puts the focus back).
struct EditorExit {
    std::optional<Refusal<>> refusal;
    EditorValues values;
};
EditorExit LeaveEditorField(EditorField field, const EditorValues &values, Currency lowest, bool downZdsj);

// The words of a line editor's 确定 and whether it weighs the stock: a sale's
// editor and a return's check alike otherwise.
struct LineEditorRules {
    QString priceEmpty;
    QString quantityEmpty;
    QString quantityZero;
    QString lineGone;
    // A sale must not promise more units than the stock holds; a return
    // brings goods back and has no stock to weigh.
    bool weighStock = true;
};
inline const LineEditorRules SaleLineEditor{QStringLiteral("请输入现单价！"), QStringLiteral("数量不能为空！"),
                                            QStringLiteral("数量不能为0！"),
                                            QStringLiteral("没有要修改的消费商品明细信息！"), true};

// The editor's 确定: the price and quantity boxes; for a sale the line, then
// the stock test against kcxx.kcsl (pending quantity of the goods on every
// key − this line's stored quantity + the new one), then the discount, net
// and total boxes; for a return those boxes before the line is looked for.
// Then the line rewritten with points by the standard.
struct EditorSave {
    std::optional<Refusal<EditorField>> refusal;
    Currency billTotal;
    bool saved() const { return !refusal.has_value(); }
};
EditorSave SaveLineEdit(const QSqlDatabase &db, const QString &key, qint64 id, const EditorValues &values,
                        const QString &standard, const LineEditorRules &rules);

} // namespace zv::counter
