#pragma once
#include "core/util/errors.h"
#include "core/util/texts.h"

#include <QString>
#include <optional>

// How the core says no.
//
// A refusal is one of the shop's rules saying no to what the user asked: a
// box left empty, a value out of range, a name already taken, a member who
// may not buy, a record someone else deleted meanwhile. It is found by a
// check before anything is written, and it is RETURNED: as
// std::optional<Refusal<Field>>, or inside the operation's result (see
// OrRefusal). The window shows it with ShowRefusal (gui/util/refusalbox.h)
// and puts the focus in the box its field names.
//
// An exception is a failure nobody refused: DbError when the database fails
// a statement, UserError when a file, a port, a workbook or a library cannot
// be read or written. The window catches those at its boundary and shows
// them with Msg::showException; a transaction left by one rolls back.
namespace zv
{

// The box icon a refusal is shown with.
enum class RefusalIcon { Information, Warning, Error };

// The field of an operation that names no box to go back to.
enum class NoField { None };

// A refusal as the window shows it: the message, the box's caption and icon,
// and the box of the operation's form that gets the focus back (Field is the
// operation's own enum, its default value meaning "leave the focus").
template <class Field = NoField> struct Refusal {
    QString text;
    QString caption = texts::CaptionHint;
    RefusalIcon icon = RefusalIcon::Information;
    Field field{};

    // The same refusal for a form whose boxes are named by another enum.
    template <class Other> Refusal<Other> to(Other otherField = {}) const { return {text, caption, icon, otherField}; }
    bool operator==(const Refusal &) const = default;
};

// The result of an operation that gives a value unless it is refused: value
// holds something only when refusal is empty.
template <class T, class Field = NoField> struct OrRefusal {
    std::optional<Refusal<Field>> refusal;
    T value{};

    bool refused() const { return refusal.has_value(); }
};

} // namespace zv
