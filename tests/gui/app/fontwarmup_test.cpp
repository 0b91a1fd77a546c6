// Fonts read ahead on a thread of their own while the program starts.
#include "app/fontwarmup.h"
#include "util/shopfont.h"
#include "util/texts.h"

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
    for (int round = 0; round < 3; ++round) {
        fontwarmup::start();
        fontwarmup::applicationReady();
        // Told twice, as a start that repeats a step might: no harm.
        fontwarmup::applicationReady();
        fontwarmup::finish();
        EXPECT_EQ(QFontMetrics(shopFont()).horizontalAdvance(texts::AppTitle), before);
        EXPECT_GT(before, 0);
        EXPECT_FALSE(QFontInfo(shopFont()).family().isEmpty());
    }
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
