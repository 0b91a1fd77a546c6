#pragma once
#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

namespace zv
{

// ---- Document numbers ------------------------------------------------------
//
// A document number is 14 characters: a two-letter prefix, the date as
// yyyyMMdd and a four-digit serial that restarts at 0001 for each prefix and
// day, e.g. RK202401010007.
//
// Only these tables carry document numbers; any other table or column is
// refused with DbError, so no caller can steer a name into a statement.
struct DocumentSeries {
    const char *prefix;
    const char *table;
    const char *column;
};

namespace series
{
inline constexpr DocumentSeries Receipt{"RK", "rkd", "rkid"};        // purchase receipt
inline constexpr DocumentSeries Return{"TH", "thd", "thid"};         // purchase return
inline constexpr DocumentSeries Payment{"FK", "ghsyfkinfo", "fkid"}; // supplier payment
inline constexpr DocumentSeries Refund{"TK", "ghsytkinfo", "tkid"};  // supplier refund
inline constexpr DocumentSeries Bill{"XF", "xfxx", "xfid"};          // sale, member return, count-card use
} // namespace series

// The next number for prefix and date: the serial of the most recently
// inserted document (highest id) of that prefix and date, plus one; 0001 when
// there is none. A number that is already stored is never handed out: the
// serial moves on until it is free. Past serial 9999 it throws UserError with
// the text to show. Reads only; the caller shows the number in its label.
QString NextDocumentNumber(const QSqlDatabase &db, const QString &prefix, const QString &table, const QString &column,
                           const QDate &date);
QString NextDocumentNumber(const QSqlDatabase &db, const DocumentSeries &s, const QDate &date);
// Same for today (Clock::today()): the payment and refund dialogs and the count-card window.
QString NextDocumentNumber(const QSqlDatabase &db, const DocumentSeries &s);

// Call inside the save's transaction, before the rows carrying the number are
// written: returns number when it is still free, otherwise the next free
// serial of the same prefix and date (UserError past 9999, or when a taken
// number is not of the 14-character form). Show the result in the window and
// save under it.
QString RecheckDocumentNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                              const QString &number);
QString RecheckDocumentNumber(const QSqlDatabase &db, const DocumentSeries &s, const QString &number);

// Executes the prepared insert of a document's row that carries number. The
// unique index of the number column is the last guard against two
// workstations saving the same number at once: when it refuses the row, this
// throws UserError (the text names the number and says the save was undone),
// and the caller's Transaction rolls the whole save back. Other failures throw
// DbError as execQuery does.
void InsertDocumentRow(QSqlQuery &insert, const QString &number);

// ---- Padded numbers ----------------------------------------------------------
//
// Proposal for the automatic-number buttons: the value of the most recently
// inserted row (highest id, not the highest number) plus one, padded with
// zeros on the left to the length kept in the settings row (1..10), never cut
// when longer. An empty table gives "1" padded. Nothing when the last value is
// not a whole number from 0 to 2147483647 (letters, blanks inside, signs,
// empty). Only hyxx.hykh with hyid_length and kcxx.bh with spid_length are
// accepted; anything else throws DbError.
std::optional<QString> NextPaddedNumber(const QSqlDatabase &db, const QString &table, const QString &column,
                                        const QString &lengthField);
std::optional<QString> NextMemberCardNumber(const QSqlDatabase &db); // hyxx.hykh, hyid_length
std::optional<QString> NextGoodsNumber(const QSqlDatabase &db);      // kcxx.bh, spid_length
// The rule itself, on a last value (nullopt: empty table) and a length.
std::optional<QString> PaddedSuccessor(const std::optional<QString> &lastValue, int length);

// ---- Workstation keys ---------------------------------------------------------
//
// The computer name that marks this workstation's unsaved lines: the host
// name cut to at most 15 bytes (UTF-8, never inside a character). Call it
// again before each use of a pending key.
QString LoadComputerName();
// The rule behind LoadComputerName: when the host name is empty, the first 15
// characters of the machine id stand in for it, and "localhost" when that is
// empty too, so that a key always names a workstation.
QString ComputerNameFrom(const QString &hostName, const QByteArray &machineId);
// number (or a redemption's batch mark) followed by the computer name, no separator.
QString PendingKey(const QString &number, const QString &computerName);

} // namespace zv
