/*
 * Ties five line edits to the line rules held in m_editor. Leaving a box sends the texts of all
 * five to the editor and writes its answer back, so one changed box can update the others. Nothing
 * runs on leaving until attach() has been called. For the dialog's OK, checkFocusedBox() first
 * applies the rule of the box still being edited, then write() reads all five values and hands
 * them to the caller's save function.
 */
#include "gui/goods/purchaselineboxes.h"

#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace zv::goods
{
namespace
{

constexpr LineBox AllBoxes[] = {LineBox::Price, LineBox::Quantity, LineBox::Discount, LineBox::Discounted,
                                LineBox::Total};

// The enumerator's value is the position in m_boxes, so the argument order in the constructor's
// initializer must follow the enumerators.
int indexOf(LineBox b)
{
    return static_cast<int>(b);
}

// The exit rules of the boxes are the line rules themselves; a box only
// keeps its key filter from the shared input rules.
BoxRule filterOnly(LineBox b)
{
    return {b == LineBox::Quantity ? KeyFilter::Integer : KeyFilter::Money, QString(), ZeroRule::Keep, QString()};
}

// Being a child of the watched widget, the watcher is deleted with it, and nobody needs to keep a
// pointer to it.
class LeavingWatcher : public QObject
{
public:
    LeavingWatcher(QWidget *w, std::function<void()> action) : QObject(w), m_action(std::move(action))
    {
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(event)->reason();
            // Switching to another window or opening a drop-down list also takes the focus, but
            // the user has not finished with the box then.
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                m_action();
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

} // namespace

void OnLeaving(QWidget *widget, std::function<void()> action)
{
    new LeavingWatcher(widget, std::move(action));
}

PurchaseLineBoxes::PurchaseLineBoxes(QLineEdit *price, QLineEdit *quantity, QLineEdit *discount, QLineEdit *discounted,
                                     QLineEdit *total, std::optional<qint64> quantityLimit)
    : m_boxes{price, quantity, discount, discounted, total}, m_editor(quantityLimit)
{
}

void PurchaseLineBoxes::attach()
{
    for (const LineBox b : AllBoxes)
        AttachCheckedInput(box(b), filterOnly(b), [this, b] { return leave(b); });
}

QLineEdit *PurchaseLineBoxes::box(LineBox which) const
{
    return m_boxes[indexOf(which)];
}

void PurchaseLineBoxes::setValues(const LineValues &values)
{
    setTexts(values.texts());
}

LineTexts PurchaseLineBoxes::texts() const
{
    LineTexts t;
    for (const LineBox b : AllBoxes)
        t[b] = box(b)->text();
    return t;
}

void PurchaseLineBoxes::setTexts(const LineTexts &texts)
{
    // Writing a box is not leaving it: setText() runs no exit rule.
    for (const LineBox b : AllBoxes)
        if (box(b)->text() != texts[b])
            box(b)->setText(texts[b]);
}

// The editor's texts are written back even when it refuses, so the box shows what the editor
// returned before the message appears.
bool PurchaseLineBoxes::leave(LineBox which)
{
    const LineExit exit = m_editor.leave(which, texts());
    setTexts(exit.texts);
    if (exit.refusal) {
        ShowRefusal(*exit.refusal);
        return false;
    }
    return true;
}

bool PurchaseLineBoxes::checkFocusedBox(QWidget *window)
{
    auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    // No focused line edit, or one in another window, counts as passed: there is nothing pending
    // to check.
    if (!focused || focused->window() != window->window())
        return true;
    return CheckInput(focused);
}

void PurchaseLineBoxes::refuse(const LineRefusal &r) const
{
    ShowRefusal(r);
    box(r.field)->setFocus();
}

std::optional<LineValues> PurchaseLineBoxes::read() const
{
    const OrRefusal<LineValues, LineBox> v = m_editor.read(texts());
    if (v.refused()) {
        refuse(*v.refusal);
        return std::nullopt;
    }
    return v.value;
}

std::optional<LineValues>
PurchaseLineBoxes::write(const std::function<std::optional<LineRefusal>(const LineValues &)> &save) const
{
    const std::optional<LineValues> v = read();
    if (!v)
        return std::nullopt;
    // An empty result from save means success. A refusal and an exception both end in nullopt, so
    // the caller sees one failure case and can keep its dialog open.
    try {
        if (const std::optional<LineRefusal> refused = save(*v)) {
            refuse(*refused);
            return std::nullopt;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return std::nullopt;
    }
    return v;
}

} // namespace zv::goods
