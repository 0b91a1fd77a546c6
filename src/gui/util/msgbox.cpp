#include "gui/util/msgbox.h"

#include "core/util/errors.h"
#include "gui/util/modal.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTextBoundaryFinder>

namespace zv::Msg
{
namespace
{
Recorder *activeRecorder = nullptr;

QMessageBox::StandardButton toStandard(Button b)
{
    switch (b) {
    case Button::Ok:
        return QMessageBox::Ok;
    case Button::Yes:
        return QMessageBox::Yes;
    case Button::No:
        return QMessageBox::No;
    case Button::Cancel:
        return QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

// The box wraps its text at about half the screen, but only where a line may
// break: a long run without one (a long name, a path) would stretch it across
// the screen. Such a run gets a zero-width break opportunity between each of
// its characters; shorter runs, and so short texts, stay as they are.
QString wrappable(const QString &text)
{
    constexpr qsizetype LongestRun = 24;
    const QChar breakHere(0x200B);
    QString out;
    out.reserve(text.size() + 16);
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = lines.toNextBoundary(); end != -1; end = lines.toNextBoundary()) {
        const QString run = text.mid(start, end - start);
        if (run.size() <= LongestRun) {
            out += run;
        } else {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run);
            qsizetype from = 0;
            for (qsizetype to = characters.toNextBoundary(); to != -1; to = characters.toNextBoundary()) {
                if (from > 0)
                    out += breakHere;
                out += run.mid(from, to - from);
                from = to;
            }
        }
        start = end;
    }
    return out;
}
// The width a message's lines may take, well within the box's own limit on a 1024 px screen.
constexpr int MessageWidth = 420;

} // namespace

QString clauseLines(const QString &text, const QFontMetrics &metrics, int width)
{
    if (text.contains(QLatin1Char('\n')) || metrics.horizontalAdvance(text) <= width)
        return text;
    static const QString ends = QStringLiteral("，。！？；：、,;!?");
    QStringList clauses;
    QString clause;
    for (const QChar c : text) {
        clause += c;
        if (ends.contains(c)) {
            clauses << clause;
            clause.clear();
        }
    }
    if (!clause.isEmpty())
        clauses << clause;
    QString out;
    QString line;
    for (const QString &c : clauses) {
        if (!line.isEmpty() && metrics.horizontalAdvance(line + c) > width) {
            out += line + QLatin1Char('\n');
            line.clear();
        }
        line += c;
    }
    return out + line;
}

Recorder::Recorder()
{
    activeRecorder = this;
}
Recorder::~Recorder()
{
    if (activeRecorder == this)
        activeRecorder = nullptr;
}

QStringList Recorder::texts() const
{
    QStringList out;
    for (const Shown &s : m_shown)
        out << s.text;
    return out;
}

Button show(const Shown &shown)
{
    Shown box = shown;
    box.owner = openingWindow();
    if (activeRecorder) {
        activeRecorder->m_shown.append(box);
        if (activeRecorder->m_onShown)
            activeRecorder->m_onShown(box);
        if (!activeRecorder->m_answers.isEmpty()) {
            const Button b = activeRecorder->m_answers.takeFirst();
            if (box.buttons.contains(b))
                return b;
        }
        return box.defaultButton;
    }
    // The box belongs to the window waiting for it, also where no window is
    // active just then (a file dialog has just closed): a box without owner
    // would let the main window come over that window while the box is up.
    QMessageBox mb(box.owner);
    mb.setWindowTitle(box.caption);
    // Messages are plain text, names typed by users included.
    mb.setTextFormat(Qt::PlainText);
    mb.setText(wrappable(clauseLines(box.text, mb.fontMetrics(), MessageWidth)));
    switch (box.icon) {
    case Icon::Information:
        mb.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        mb.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        mb.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        mb.setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (Button b : box.buttons)
        buttons |= toStandard(b);
    mb.setStandardButtons(buttons);
    for (Button b : box.buttons)
        mb.button(toStandard(b))->setText(buttonText(b, box.language));
    mb.setDefaultButton(toStandard(box.defaultButton));
    const int r = [&] {
        const KeyboardHandBack handBack(box.owner);
        return mb.exec();
    }();
    for (Button b : box.buttons)
        if (r == toStandard(b))
            return b;
    // Closing the box by its title bar counts as its escape answer.
    if (box.buttons.contains(Button::Cancel))
        return Button::Cancel;
    if (box.buttons.contains(Button::No))
        return Button::No;
    return Button::Ok;
}

QString buttonText(Button b, ButtonLanguage language)
{
    const bool zh = language == ButtonLanguage::Chinese;
    switch (b) {
    case Button::Ok:
        return zh ? QStringLiteral("确定") : QStringLiteral("OK");
    case Button::Yes:
        return zh ? QStringLiteral("是(&Y)") : QStringLiteral("&Yes");
    case Button::No:
        return zh ? QStringLiteral("否(&N)") : QStringLiteral("&No");
    case Button::Cancel:
        return zh ? QStringLiteral("取消") : QStringLiteral("Cancel");
    }
    return {};
}

void frameworkWarning(const QString &text)
{
    show({Icon::Warning, QStringLiteral("Warning"), text, {Button::Ok}, Button::Ok, ButtonLanguage::English});
}

void information(const QString &text, const QString &caption)
{
    show({Icon::Information, caption, text, {Button::Ok}, Button::Ok});
}

void warning(const QString &text, const QString &caption)
{
    show({Icon::Warning, caption, text, {Button::Ok}, Button::Ok});
}

void error(const QString &text, const QString &caption)
{
    show({Icon::Error, caption, text, {Button::Ok}, Button::Ok});
}

Button question(const QString &text, const QString &caption, Button defaultButton)
{
    return show({Icon::Question, caption, text, {Button::Yes, Button::No}, defaultButton});
}

Button questionYesNoCancel(const QString &text, const QString &caption, Button defaultButton)
{
    return show({Icon::Question, caption, text, {Button::Yes, Button::No, Button::Cancel}, defaultButton});
}

QString exceptionText(const std::exception &e)
{
    if (auto *db = dynamic_cast<const DbError *>(&e))
        return db->detail().isEmpty() ? db->text() : db->text() + QStringLiteral("\n\n详细信息：") + db->detail();
    if (auto *u = dynamic_cast<const UserError *>(&e))
        return u->detail().isEmpty() ? u->text() : u->text() + QStringLiteral("\n\n详细信息：") + u->detail();
    return QString::fromLocal8Bit(e.what());
}

void showException(const std::exception &e)
{
    error(exceptionText(e), QStringLiteral("错误"));
}

} // namespace zv::Msg
