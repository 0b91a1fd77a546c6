#include "gui/util/shopconventions.h"

#include "gui/util/inputrules.h"
#include "gui/util/shopfont.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

namespace zv
{
namespace
{
Q_LOGGING_CATEGORY(lcConventions, "zv.gui.conventions")
}

void useShopConventions()
{
    useShopFont();
    // Widgets take their month and day names from the default locale, which
    // follows LANG: a shop's machine set to C or English would show them in English.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    QLocale::setDefault(chinese);
    auto *translator = new QTranslator(qApp);
    if (translator->load(chinese, QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    else
        qCWarning(lcConventions) << "Qt's Chinese translations are missing from"
                                 << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    EnterPressesFocusedButton();
}

} // namespace zv
