#pragma once
#include "core/util/texts.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>

class QFontMetrics;

namespace zv::Msg
{

enum class Icon { Information, Warning, Error, Question };
enum class Button { Ok, Yes, No, Cancel };

// System boxes carry the buttons of the Chinese desktop (确定, 是(Y), 否(N), 取消);
// the framework's own dialogs (the login's warnings) keep their English buttons.
enum class ButtonLanguage { Chinese, English };

struct Shown {
    Icon icon;
    QString caption;
    QString text;
    QList<Button> buttons;
    Button defaultButton;
    ButtonLanguage language = ButtonLanguage::Chinese;
    // The window the box belongs to and stays above (set when it is shown):
    // the window that showed it, see openingWindow().
    QPointer<QWidget> owner = nullptr;
};

// Every message of the program goes through here.
void information(const QString &text, const QString &caption = texts::CaptionHint);
void warning(const QString &text, const QString &caption = texts::CaptionHint);
void error(const QString &text, const QString &caption = texts::CaptionHint);
// Yes/No with the question icon; returns Yes or No.
Button question(const QString &text, const QString &caption = texts::CaptionHint, Button defaultButton = Button::Yes);
// Yes/No/Cancel with the question icon.
Button questionYesNoCancel(const QString &text, const QString &caption = texts::CaptionHint,
                           Button defaultButton = Button::Yes);
Button show(const Shown &box);
// The framework's warning dialog: caption "Warning", one "OK" button.
void frameworkWarning(const QString &text);
// Caption of a button as the box shows it.
QString buttonText(Button b, ButtonLanguage language);
// The standard error box for an exception escaping an operation: the driver's or rule's text.
void showException(const std::exception &e);
QString exceptionText(const std::exception &e);

// A message as a box shows it: wider than width, it is broken into lines
// after its clauses (after "，", "。", "？" and the like), so that no word such
// as "确认" is split over two lines; a single clause wider than width is left
// to the box.
QString clauseLines(const QString &text, const QFontMetrics &metrics, int width);

// Test hook: while a Recorder lives, boxes are not shown; each is recorded and
// answered from the queue (or by its default button when the queue is empty).
class Recorder
{
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder &) = delete;
    Recorder &operator=(const Recorder &) = delete;

    void answer(Button b) { m_answers.append(b); }
    // Called when a box is shown, before it is answered (e.g. to check widgets meanwhile).
    void onShown(std::function<void(const Shown &)> f) { m_onShown = std::move(f); }
    const QList<Shown> &shown() const { return m_shown; }
    QStringList texts() const;
    void clear() { m_shown.clear(); }

private:
    friend Button show(const Shown &box);
    QList<Shown> m_shown;
    QList<Button> m_answers;
    std::function<void(const Shown &)> m_onShown;
};

} // namespace zv::Msg
