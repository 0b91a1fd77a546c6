// A box limited to its column keeps a long text exactly as the operations
// keep one that reached them another way.
#include "gui/util/textlimit.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace textlimit_test
{

using namespace zv;

TEST(TextLimit, ABoxCutsATextAsTheOperationsDo)
{
    for (const char *column : {"hyxm", "hykh", "bz", "lxdz", "spmc"}) {
        SCOPED_TRACE(column);
        QLineEdit box;
        LimitToColumn(&box, QString::fromLatin1(column));
        const QString typed(10000, QChar(0x4E2D));
        box.setText(typed);
        EXPECT_EQ(box.text(), CutToColumn(typed, QString::fromLatin1(column)));
        EXPECT_EQ(box.text().size(), TextColumnLength(QString::fromLatin1(column)));
    }
}

} // namespace textlimit_test
