#pragma once
#include "core/members/memberlist.h"
#include "core/util/errors.h"
#include "core/util/refusal.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>

// The advanced member search: every box that holds something narrows the
// members; the condition goes back to the list that opened the search.
namespace zv::members
{

// A date range with its tick box: only a ticked range counts.
struct MemberSearchRange {
    bool ticked = false;
    QDate from;
    QDate to;
};

// A comparison ("", "=", ">", "<", ">=", "<=") and the number box: only a
// chosen comparison counts, and then the box must hold a number.
struct MemberSearchNumber {
    QString comparison;
    QString value;
};

// The text criteria, in the order they narrow the list.
enum class MemberSearchText {
    Card,
    Name,
    Mobile,
    Phone,
    Employer,
    DocumentKind,
    DocumentNumber,
    Address,
    Other,
    Remark
};
// The list criteria, compared exactly whatever the mode.
enum class MemberSearchChoice { Sex, Status, CardKind, Level, Offer, Group };
// The number criteria.
enum class MemberSearchNumberField { Points, Recharged, Recharges, Spent, Visits, Balance };

// The dialog's boxes as typed or chosen.
struct MemberSearchForm {
    bool exact = false;                        // "精确查询"; false: "模糊查询"
    std::array<QString, 10> texts;             // by MemberSearchText
    std::array<QString, 6> choices;            // by MemberSearchChoice
    std::array<MemberSearchNumber, 6> numbers; // by MemberSearchNumberField
    MemberSearchRange birthday;
    MemberSearchRange issued;  // bkrq
    MemberSearchRange expires; // dqrq

    QString &text(MemberSearchText t) { return texts[static_cast<size_t>(t)]; }
    QString &choice(MemberSearchChoice c) { return choices[static_cast<size_t>(c)]; }
    MemberSearchNumber &number(MemberSearchNumberField n) { return numbers[static_cast<size_t>(n)]; }
};

// A search refused before anything runs: the text to show (a value that is
// no number with the error icon, a missing one with the information icon)
// and the number criterion whose box takes the focus.
using MemberSearchRefusal = Refusal<MemberSearchNumberField>;

// The condition of the form, values bound:
//   texts (trimmed, blanks do not count): contained ("模糊查询") or equal ("精确查询");
//   lists: always equal;
//   numbers: with a comparison only; money, points and balances compared as
//   fixed-point values, so fractions count; the box's thousands separators are
//   allowed. A comparison with an empty box or with no number in it is
//   refused;
//   dates: only ticked ranges, both days included.
// Nothing counted: every member.
OrRefusal<MemberListQuery, MemberSearchNumberField> BuildMemberSearch(const MemberSearchForm &form);

// What the dialog's lists offer besides their fixed items: the levels, every
// offer and count mode, and every group but the root, in table order. Throws DbError.
struct MemberSearchChoices {
    QStringList levels;
    QStringList offers;
    QStringList groups;
};
MemberSearchChoices LoadMemberSearchChoices(const QSqlDatabase &db);

} // namespace zv::members
