/*
 * Gives a dialog its own keys by filtering the events of the whole application. A key press meant
 * for a widget of that dialog is compared with the close key first, then with a table of handlers,
 * and whatever neither claims goes on to its widget.
 */
#include "gui/counter/formkeys.h"

#include "gui/util/datebox.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>

namespace zv::counter
{

namespace
{

class FormKeys : public QObject
{
public:
    FormKeys(QDialog *form, QHash<int, std::function<void()>> keys, int closeKey)
        : QObject(form), m_form(form), m_keys(std::move(keys)), m_closeKey(closeKey)
    {
        // QObject's destructor takes the filter out again, so the form's end needs no removal
        // call.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_form->isVisible())
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        // A pop-up list or a second dialog is a window of its own and keeps its keys.
        if (!w || w->window() != m_form)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        if (m_closeKey != 0 && key->key() == m_closeKey) {
            m_form->reject();
            return true;
        }
        const auto found = m_keys.constFind(key->key());
        if (found == m_keys.constEnd())
            return false;
        // The key waits for a date typed wrong, never runs on the date before it.
        if (!AcceptTypedBoxes(m_form))
            return true;
        // A copy: the handler may close and free the window.
        const std::function<void()> handler = *found;
        handler();
        return true;
    }

private:
    QDialog *m_form;
    QHash<int, std::function<void()>> m_keys;
    int m_closeKey;
};

} // namespace

void InstallFormKeys(QDialog *form, QHash<int, std::function<void()>> keys, int closeKey)
{
    // The form is the parent and deletes it, so no pointer is kept.
    new FormKeys(form, std::move(keys), closeKey);
}

} // namespace zv::counter
