/*
 * Turns a combo box into an editable field for a points standard by hanging an event filter on it
 * as a child object. AttachPointsStandardBox fills the items from the database and creates the
 * filter once; key presses and focus losses of the box and its line edit then pass through it.
 * Leaving the box and CheckPointsStandardBox both end in the same check().
 */
#include "gui/points/standardbox.h"

#include "core/points/standards.h"
#include "gui/util/inputrules.h"
#include "gui/util/refusalbox.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

namespace zv::points
{
namespace
{

class StandardBoxGuard : public QObject
{
public:
    StandardBoxGuard(QComboBox *box, const QString &word, QWidget *enterTarget)
        : QObject(box), m_box(box), m_word(word), m_enterTarget(enterTarget)
    {
        setObjectName(QStringLiteral("zvPointsStandardBox"));
        box->installEventFilter(this);
        if (box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }

    // Looks among the box's direct children, so the box itself is the only record of its guard;
    // nullptr means none was attached.
    static StandardBoxGuard *of(QComboBox *box)
    {
        for (QObject *child : box->children())
            if (auto *g = dynamic_cast<StandardBoxGuard *>(child))
                return g;
        return nullptr;
    }

    bool check()
    {
        // Showing a refusal can take the focus from the box and lead back here; the nested call
        // passes without a second message.
        if (m_checking)
            return true;
        m_checking = true;
        const std::optional<StandardRefusal> refused = ValidatePointsStandard(m_box->currentText(), m_word);
        if (refused) {
            ShowRefusal(*refused);
            m_restoring = true;
            m_box->setFocus(Qt::TabFocusReason);
            if (m_box->lineEdit())
                m_box->lineEdit()->selectAll();
            m_restoring = false;
        }
        m_checking = false;
        return !refused;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            return keyPress(static_cast<QKeyEvent *>(event));
        if (event->type() == QEvent::FocusOut)
            focusOut(static_cast<QFocusEvent *>(event));
        return false;
    }

private:
    bool keyPress(QKeyEvent *ke)
    {
        // Enter is swallowed so it does not reach the dialog's default button. Moving the focus
        // sets off focusOut, and so the check.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            if (m_enterTarget)
                m_enterTarget->setFocus(Qt::TabFocusReason);
            return true;
        }
        const QString text = ke->text();
        // Keys without text, such as the arrows, go through. Pasted text is not filtered here; the
        // check on leaving judges it.
        if (text.isEmpty() || ke->matches(QKeySequence::Paste) || ke->matches(QKeySequence::Copy) ||
            ke->matches(QKeySequence::Cut) || ke->matches(QKeySequence::SelectAll))
            return false;
        for (const QChar c : text)
            if (!KeyPasses(KeyFilter::Money, c))
                return true;
        return false;
    }

    void focusOut(QFocusEvent *fe)
    {
        if (m_restoring || m_checking || !m_box->isVisible() || !m_box->isEnabled())
            return;
        // Opening the list or going to another window is not leaving the box.
        if (fe->reason() == Qt::PopupFocusReason || fe->reason() == Qt::ActiveWindowFocusReason)
            return;
        // The focus may only be moving between the box and its own line.
        QWidget *next = QApplication::focusWidget();
        if (next && (next == m_box || m_box->isAncestorOf(next)))
            return;
        // With the button still down, the press has yet to reach the widget clicked, so after a
        // refusal it must be swallowed.
        const bool byMousePress =
            fe->reason() == Qt::MouseFocusReason && QGuiApplication::mouseButtons() != Qt::NoButton;
        if (!check() && byMousePress)
            SwallowPressAfterRefusal(m_box);
    }

    QComboBox *m_box;
    QString m_word;
    QPointer<QWidget> m_enterTarget;
    bool m_checking = false;
    bool m_restoring = false;
};

} // namespace

void AttachPointsStandardBox(QComboBox *box, const QSqlDatabase &db, const QString &noPointsWord, QWidget *enterTarget)
{
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    const PointsStandardBox items = LoadPointsStandardBox(db, noPointsWord);
    box->clear();
    box->addItems(items.items);
    // findText gives -1 for a preselected text that is no item; setEditText then still shows it.
    box->setCurrentIndex(box->findText(items.preselected));
    box->setEditText(items.preselected);
    // A second call renews the items but keeps the first guard, with its word and Enter target.
    if (!StandardBoxGuard::of(box))
        new StandardBoxGuard(box, noPointsWord, enterTarget);
}

bool CheckPointsStandardBox(QComboBox *box)
{
    StandardBoxGuard *g = StandardBoxGuard::of(box);
    return !g || g->check();
}

} // namespace zv::points
