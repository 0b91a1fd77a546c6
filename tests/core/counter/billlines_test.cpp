// Booking a bill's lines: the stock each way and the lines written under the
// bill, for a sale, a return and a deleted bill.
#include "core/counter/billlines.h"
#include "counterfixture.h"

#include <gtest/gtest.h>

namespace billlines_test
{

using namespace zv;
using namespace zv::counter;
using zv::test::cur;
using zv::test::rowsOf;

namespace
{

class BillLinesTest : public zv::test::CounterTest
{
protected:
    void SetUp() override
    {
        CounterTest::SetUp();
        addGoods({.bh = QStringLiteral("A"), .spmc = QStringLiteral("甲"), .stock = 10, .lbid = 7});
        addGoods({.bh = QStringLiteral("B"), .spmc = QStringLiteral("乙"), .stock = 10});
    }
    static PendingLine line(const char *spid, qint64 sl, const char *hjje, const char *sdjf)
    {
        PendingLine l;
        l.spid = QString::fromLatin1(spid);
        l.spmc = QStringLiteral("名");
        l.dj = cur("10");
        l.sl = sl;
        l.zk = cur("1");
        l.zhdj = cur("10");
        l.hjje = cur(hjje);
        l.sdjf = cur(sdjf);
        l.mxbz = QStringLiteral("备注");
        return l;
    }
    // rksl, xfsl and kcsl of a goods.
    QString stock(const char *spid) const
    {
        return rowsOf(db(),
                      QStringLiteral("select s.rksl, s.xfsl, k.kcsl from sprkinfo s join kcxx k on k.bh=s.spid "
                                     "where s.spid=?"),
                      {QString::fromLatin1(spid)})
            .join(QLatin1Char(';'));
    }
};

TEST_F(BillLinesTest, StockMovesByTheSignAndLinesAreWrittenSigned)
{
    const BookedBill bill{QStringLiteral("XF20240315001"), QStringLiteral("K1"), QStringLiteral("2024-03-15 10:00:00"),
                          PendingKey(QStringLiteral("XF20240315001"), Station)};
    const QList<PendingLine> lines = {line("A", 2, "20", "2"), line("B", 3, "30.5", "3.05"), line("A", 1, "10", "0")};
    const struct {
        const char *name;
        LineSign sign;
        QString after;         // rksl|xfsl|kcsl of each goods (three units of each move)
        QStringList xfspLines; // sl|hjje|sdjf of the rows written
    } cases[] = {
        {"sale", LineSign::Sale, "7|3|7", {"2|200000|20000", "3|305000|30500", "1|100000|0"}},
        {"return", LineSign::Return, "13|-3|13", {"-2|-200000|-20000", "-3|-305000|-30500", "-1|-100000|0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        runQuery(db(), QStringLiteral("update sprkinfo set rksl=10, xfsl=0"));
        runQuery(db(), QStringLiteral("update kcxx set kcsl=10"));
        runQuery(db(), QStringLiteral("delete from xfsp"));
        const BookedLines booked = BookBillLines(db(), bill, lines, c.sign);
        EXPECT_EQ(booked.amount, cur("60.5"));
        EXPECT_EQ(booked.points, cur("5.05"));
        EXPECT_EQ(booked.quantity, 6);
        EXPECT_EQ(stock("A"), c.after);
        EXPECT_EQ(stock("B"), c.after);
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select sl, hjje, sdjf from xfsp order by id")), c.xfspLines);
        // Every line carries its bill's number, member, moment, key and the goods' category.
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select distinct xfid, hykh, xfrq, xfid_bak, mxbz from xfsp")),
                  QStringList{QStringLiteral("XF20240315001|K1|2024-03-15 10:00:00|XF20240315001WS1|备注")});
        EXPECT_EQ(rowsOf(db(), QStringLiteral("select spid, lbid from xfsp order by id")),
                  (QStringList{"A|7", "B|-1", "A|7"}));
    }
}

TEST_F(BillLinesTest, WithoutABillOnlyTheStockMoves)
{
    // A deleted sale's stored lines bring its goods back; a deleted return's
    // stored (negative) lines take them out again.
    BookBillLines(db(), std::nullopt, {line("A", 4, "40", "4"), line("B", -2, "-20", "-2")}, LineSign::Return);
    EXPECT_EQ(stock("A"), QStringLiteral("14|-4|14"));
    EXPECT_EQ(stock("B"), QStringLiteral("8|2|8"));
    EXPECT_EQ(count(QStringLiteral("xfsp")), 0);
}

} // namespace

} // namespace billlines_test
