#include "util/shopfont.h"

#include <QApplication>

namespace zv
{

QFont shopFont()
{
    QFont f = QApplication::font();
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("Noto Sans CJK SC")});
    f.setPointSize(9);
    return f;
}

void useShopFont()
{
    QApplication::setFont(shopFont());
}

} // namespace zv
