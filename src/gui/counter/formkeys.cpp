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
    FormKeys(QDialog *form, QHash<int, std::function<void()>> keys)
        : QObject(form), m_form(form), m_keys(std::move(keys))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_form->isVisible())
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != m_form)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const auto found = m_keys.constFind(key->key());
        if (found == m_keys.constEnd())
            return false;
        // A date typed wrong has just been refused: the key waits for it, never runs on the old date.
        if (FocusHoldsRefusedText())
            return true;
        // A copy: the handler may close and free the window.
        const std::function<void()> handler = *found;
        handler();
        return true;
    }

private:
    QDialog *m_form;
    QHash<int, std::function<void()>> m_keys;
};

} // namespace

void InstallFormKeys(QDialog *form, QHash<int, std::function<void()>> keys)
{
    new FormKeys(form, std::move(keys));
}

} // namespace zv::counter
