// Fonts read ahead on a thread of their own while the program starts.
#include "core/util/texts.h"
#include "gui/app/fontwarmup.h"
#include "gui/util/shopfont.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace fontwarmup_test
{

using namespace zv;

// Read ahead and then used by a window: the window thread finds the shop's
// font with the Chinese texts measured as without the warm-up.
TEST(FontWarmUp, ReadAheadTheWindowThreadMeasuresTheSameTexts)
{
    const int before = QFontMetrics(shopFont()).horizontalAdvance(texts::AppTitle);
    const QString familyBefore = QFontInfo(shopFont()).family();
    for (int round = 0; round < 3; ++round) {
        fontwarmup::start();
        fontwarmup::applicationReady();
        // Told twice, as a start that repeats a step might: no harm.
        fontwarmup::applicationReady();
        fontwarmup::finish();
        EXPECT_EQ(QFontMetrics(shopFont()).horizontalAdvance(texts::AppTitle), before);
        EXPECT_GT(before, 0);
        EXPECT_FALSE(QFontInfo(shopFont()).family().isEmpty());
        // The shop font names the installed family alone, the one the whole
        // list of preferences came to.
        EXPECT_EQ(QFontInfo(shopFont()).family(), familyBefore);
        const QString installed = pickShopFamily(QFontDatabase::families());
        if (!installed.isEmpty()) {
            EXPECT_EQ(shopFont().families(), QStringList{installed});
        }
    }
}

// The first family of the preferences that is installed, whatever the case
// of its name; none of them installed: none.
TEST(FontWarmUp, PicksTheFirstPreferredFamilyInstalled)
{
    const struct {
        QStringList installed;
        QString picked;
    } cases[] = {
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC"), QStringLiteral("SimSun")},
         QStringLiteral("SimSun")},
        {{QStringLiteral("SimSun"), QStringLiteral("宋体")}, QStringLiteral("宋体")},
        {{QStringLiteral("noto sans cjk sc")}, QStringLiteral("Noto Sans CJK SC")},
        {{QStringLiteral("Noto Sans CJK TC"), QStringLiteral("Noto Serif CJK SC")}, QString()},
        {{}, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pickShopFamily(c.installed), c.picked) << c.installed.join(QLatin1Char(',')).toStdString();
}

// A start that ends before its application was ready ends the warm-up as
// well, and the steps without a start do nothing.
TEST(FontWarmUp, EndedBeforeTheApplicationWasReadyOrNeverStarted)
{
    fontwarmup::start();
    fontwarmup::finish();
    fontwarmup::applicationReady();
    fontwarmup::finish();
    fontwarmup::finish();
    EXPECT_GT(QFontMetrics(shopFont()).horizontalAdvance(texts::AppTitle), 0);
}

} // namespace fontwarmup_test
