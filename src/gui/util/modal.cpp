#include "util/modal.h"

#include <QDialog>
#include <QFileDialog>

namespace zv
{
namespace
{
ModalScript *activeScript = nullptr;
FileDialogs::Script *activeFileScript = nullptr;
} // namespace

ModalScript::ModalScript()
{
    activeScript = this;
}
ModalScript::~ModalScript()
{
    if (activeScript == this)
        activeScript = nullptr;
}

int runModal(QDialog &dialog)
{
    if (!activeScript)
        return dialog.exec();
    activeScript->m_shown.append(dialog.objectName().isEmpty() ? QString::fromLatin1(dialog.metaObject()->className())
                                                               : dialog.objectName());
    dialog.setModal(true);
    dialog.show();
    if (!activeScript->m_handlers.isEmpty()) {
        auto handler = activeScript->m_handlers.takeFirst();
        handler(dialog);
    }
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

namespace FileDialogs
{

Script::Script()
{
    activeFileScript = this;
}
Script::~Script()
{
    if (activeFileScript == this)
        activeFileScript = nullptr;
}

QString ask(const QString &caption, std::function<QString()> real)
{
    if (!activeFileScript)
        return real();
    activeFileScript->m_asked.append(caption);
    if (activeFileScript->m_answers.isEmpty())
        return {};
    return activeFileScript->m_answers.takeFirst();
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(caption, [&] { return QFileDialog::getSaveFileName(parent, caption, dir, filter); });
}

QString getOpenFileName(QWidget *parent, const QString &caption, const QString &dir, const QString &filter)
{
    return ask(caption, [&] { return QFileDialog::getOpenFileName(parent, caption, dir, filter); });
}

QString getExistingDirectory(QWidget *parent, const QString &caption, const QString &dir)
{
    return ask(caption, [&] { return QFileDialog::getExistingDirectory(parent, caption, dir); });
}

} // namespace FileDialogs
} // namespace zv
