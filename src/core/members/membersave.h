#pragma once
#include "core/members/memberphoto.h"
#include "core/util/currency.h"
#include "core/util/refusal.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// Creating and editing a member: the checks of the member editor and the save
// that writes the member row with its points, log and card-fee rows and the
// photo file as one operation.
namespace zv::members
{

enum class MemberEditMode { Add, Modify };

// The editor's boxes as typed. The panel values are those of the panel of the
// card kind (the only one shown); texts are trimmed by the checks and the save.
struct MemberForm {
    QString hykh;
    QString hyxm;
    QString pyjm;
    QString hyzt;
    QString hyklx;

    QString hykjb;
    QString hyjf; // points, as typed
    QString bz;
    bool zdsj = false;
    bool expires = false; // "到期日期：" ticked: dqrq is stored, else ''
    QDate dqrq;
    QString hypass;   // stored-value and count cards only
    QString surepass; // the confirmation, never stored
    QString knye_cs;  // opening balance or uses, as typed; stored-value and count cards
    QString czjcyhms; // offer or count mode; stored-value and count cards

    QString hyxb;
    QString mobile;
    QString phone;
    QString birthday; // the box's text: stored when it is a date, else ''
    QString dwzy;
    QString dzyx;
    QString hyzjmc;
    QString zjhm;
    QString qtxx;
    QString lxdz;
    QDate bkrq;
    QString hyfz;
    std::array<QString, 6> zdy;

    QString fee; // card fee, as typed; adding only
};

// The box a refusal sends the focus to; None leaves the focus where it is.
// Level, PasswordConfirm, Points and Amount mean the box of the panel shown.
enum class MemberField {
    None,
    CardNumber,
    Name,
    Status,
    Level,
    PasswordConfirm,
    Offer,
    CountMode,
    Points,
    Amount,
    Fee
};

// A refused save, as the editor shows it.
using MemberRefusal = Refusal<MemberField>;

// The editor's save checks in their order, run on the panel of the card kind
// only; the first that fails, or nothing. Adding also refuses a card number
// another member has (blanks around it and letter case do not count). Numbers
// that the boxes would refuse (points, amount, fee) are refused last, with the
// box's own message. A new card number is refused in the same words when
// the history of an earlier card still carries it (CardNumberHasHistory; the
// photo file only when dataFolder is given). Reads only. Throws DbError.
std::optional<MemberRefusal> CheckMemberSave(const QSqlDatabase &db, MemberEditMode mode, const MemberForm &form,
                                             const QString &dataFolder = QString());

struct MemberSaveResult {
    std::optional<MemberRefusal> refusal;
    // The card number of the row written: the trimmed card number of a new
    // member, the edited member's otherwise.
    QString key;
    // Set when the rows are committed but the photo file could not be put in
    // place or deleted afterwards: the text to show.
    QString photoProblem;
    bool saved() const { return !refusal.has_value(); }
};

// Checks, then prepares the photo (before any row is written: a photo that
// cannot be read or written stops the save with UserError), then writes in one
// transaction:
//   adding: the member row; a points-history row when the points are above 0;
//   the log row "添加了会员〖name〗信息"; a card-fee income row in szjl when the
//   fee is above 0;
//   modifying editedCard: the same member columns except the card number, the
//   card kind, the balance or uses and the offer, which the editor shows but
//   cannot change; the log row "修改了会员〖name〗信息".
// A discount card stores no password, balance or offer. Only after the commit
// does the photo file change (written, replaced, or deleted when a modified
// member has no picture); a refused or failed save leaves every file as it
// was. Throws DbError or UserError; nothing is written then.
MemberSaveResult SaveMember(const QSqlDatabase &db, MemberEditMode mode, const QString &editedCard,
                            const MemberForm &form, const QString &czy, const QString &dataFolder,
                            const PhotoPlan &photo);

// ---- What the editor lists and shows ----------------------------------------

// Level names in table order.
QStringList MemberLevelNames(const QSqlDatabase &db);
// Offer names of a stored-value card (countModes false) or the count modes of a count card (true).
QStringList MemberOfferNames(const QSqlDatabase &db, bool countModes);
// The discount of a level as the editor's red label shows it: "0.9折"; "0折" for a level that is not found.
QString LevelDiscountText(const QSqlDatabase &db, const QString &level);
// The description of an offer; empty when not found.
QString OfferDescription(const QSqlDatabase &db, const QString &offer);

} // namespace zv::members
