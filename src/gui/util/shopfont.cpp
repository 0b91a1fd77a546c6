/*
 * Builds the shop font from the preferred families, or from the one family settled before the
 * call, so settling has to precede useShopFont to affect the application's font.
 */
#include "gui/util/shopfont.h"

#include <QApplication>

namespace zv
{

namespace
{
const QStringList &wantedFamilies()
{
    static const QStringList families = {QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                         QStringLiteral("Noto Sans CJK SC")};
    return families;
}

QString &settledFamily()
{
    static QString family;
    return family;
}
} // namespace

QFont shopFont()
{
    QFont f = QApplication::font();
    const QString &settled = settledFamily();
    f.setFamilies(settled.isEmpty() ? wantedFamilies() : QStringList{settled});
    f.setPointSize(9);
    return f;
}

void useShopFont()
{
    QApplication::setFont(shopFont());
}

QString pickShopFamily(const QStringList &installed)
{
    // Preference outweighs the order of the installed list; the name returned is spelled as in the
    // preferences, not as installed.
    for (const QString &wanted : wantedFamilies())
        if (installed.contains(wanted, Qt::CaseInsensitive))
            return wanted;
    return {};
}

void settleShopFamily(const QString &family)
{
    settledFamily() = family;
}

} // namespace zv
