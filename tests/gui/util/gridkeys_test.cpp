#include "gui/util/gridkeys.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

namespace gridkeys_test
{

using namespace zv;

namespace
{

constexpr qsizetype Block = GridKeys::BlockKeys;

std::vector<qint64> run(qint64 first, qsizetype n)
{
    std::vector<qint64> keys(static_cast<std::size_t>(n));
    std::iota(keys.begin(), keys.end(), first);
    return keys;
}

void append(GridKeys &list, const std::vector<qint64> &keys)
{
    list.append(keys.data(), keys.data() + keys.size());
}

std::vector<qint64> all(const GridKeys &list)
{
    std::vector<qint64> out;
    for (qsizetype i = 0; i < list.size(); ++i)
        out.push_back(list[i]);
    return out;
}

} // namespace

TEST(GridKeys, GrowingByPiecesKeepsEveryKeyInPlaceAndInOrder)
{
    GridKeys list;
    EXPECT_TRUE(list.isEmpty());
    // Pieces of odd sizes, as a reading thread hands them over, across many blocks.
    std::vector<qint64> expected;
    std::vector<const qint64 *> placed;
    qint64 next = 1;
    for (const qsizetype piece : {qsizetype(1), qsizetype(255), Block - 256, Block + 3, 5 * Block, qsizetype(7)}) {
        const std::vector<qint64> keys = run(next, piece);
        next += piece;
        append(list, keys);
        expected.insert(expected.end(), keys.begin(), keys.end());
        // The blocks filled before stay where they were: growing never copies the keys already held.
        for (std::size_t b = 0; b < placed.size(); ++b)
            EXPECT_EQ(list.blockData(static_cast<qsizetype>(b)), placed[b]) << "block " << b;
        placed.clear();
        for (qsizetype b = 0; b < list.blockCount(); ++b)
            placed.push_back(list.blockData(b));
    }
    ASSERT_EQ(list.size(), static_cast<qsizetype>(expected.size()));
    EXPECT_EQ(all(list), expected);
    EXPECT_EQ(list.blockCount(), (list.size() + Block - 1) / Block);
    EXPECT_EQ(list.knownEnd(), list.size());
}

TEST(GridKeys, PlacesWaitingForTheirKeysCostNothingUntilWritten)
{
    GridKeys list;
    append(list, run(100, 10));
    // A list of millions keeps its length while a new order arrives.
    list.resize(3 * Block + 5);
    EXPECT_EQ(list.size(), 3 * Block + 5);
    EXPECT_EQ(list[9], 109);
    EXPECT_EQ(list[10], GridKeys::NotYetRead);
    EXPECT_EQ(list[3 * Block + 4], GridKeys::NotYetRead);
    EXPECT_EQ(list.blockData(1), nullptr);
    EXPECT_EQ(list.blockData(3), nullptr);
    EXPECT_EQ(list.knownEnd(), 10);

    // Keys of the new order land over the waiting places.
    const std::vector<qint64> piece = run(500, Block);
    EXPECT_FALSE(list.holds(Block - 2, piece.data(), piece.data() + piece.size()));
    list.assign(Block - 2, piece.data(), piece.data() + piece.size());
    EXPECT_TRUE(list.holds(Block - 2, piece.data(), piece.data() + piece.size()));
    EXPECT_EQ(list[Block - 3], GridKeys::NotYetRead);
    EXPECT_EQ(list[Block - 2], 500);
    EXPECT_EQ(list[2 * Block - 3], 500 + Block - 1);
    EXPECT_EQ(list[2 * Block - 2], GridKeys::NotYetRead);
    EXPECT_EQ(list.blockData(3), nullptr);
    EXPECT_EQ(list.knownEnd(), 2 * Block - 2);
    // Waiting places hold no key: a run of them is what they hold.
    const std::vector<qint64> waiting(3, GridKeys::NotYetRead);
    EXPECT_TRUE(list.holds(3 * Block, waiting.data(), waiting.data() + waiting.size()));

    // Found past the waiting blocks; a key not there is not found.
    EXPECT_EQ(list.indexOf(500 + Block - 1, 0, list.size()), 2 * Block - 3);
    EXPECT_EQ(list.indexOf(105, 6, list.size()), -1);
    EXPECT_EQ(list.indexOf(105, 0, 5), -1);
    EXPECT_EQ(list.indexOf(105, 0, 6), 5);
    EXPECT_EQ(list.indexOf(42, 0, list.size()), -1);

    // Shortened to the keys that came, then grown again: what was cut off does not come back.
    list.resize(list.knownEnd());
    EXPECT_EQ(list.size(), 2 * Block - 2);
    list.resize(2 * Block + 2);
    EXPECT_EQ(list[2 * Block - 3], 500 + Block - 1);
    for (qsizetype i = 2 * Block - 2; i < list.size(); ++i)
        EXPECT_EQ(list[i], GridKeys::NotYetRead) << i;
    list.clear();
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.knownEnd(), 0);
}

TEST(GridKeys, RemovingARowMovesTheLaterKeysUpAcrossBlocks)
{
    struct Case {
        qsizetype length;
        qsizetype removed;
    };
    const Case cases[] = {{1, 0},
                          {Block * 2 + 10, 0},
                          {Block * 2 + 10, Block - 1},
                          {Block * 2 + 10, Block},
                          {Block * 2 + 10, Block * 2 + 9},
                          {Block * 2, Block * 2 - 1},
                          {Block + 1, Block}};
    for (const Case &c : cases) {
        GridKeys list;
        std::vector<qint64> expected = run(1, c.length);
        append(list, expected);
        list.remove(c.removed);
        expected.erase(expected.begin() + c.removed);
        EXPECT_EQ(all(list), expected) << c.length << " without " << c.removed;
        // The place freed at the end reads as waiting when the list grows again.
        list.resize(list.size() + 1);
        EXPECT_EQ(list[list.size() - 1], GridKeys::NotYetRead) << c.length << " without " << c.removed;
    }
    // Waiting places move up with the rest.
    GridKeys list;
    append(list, run(1, 3));
    list.resize(Block * 3);
    const qint64 last = 77;
    list.set(Block * 3 - 1, last);
    list.remove(0);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[2], GridKeys::NotYetRead);
    EXPECT_EQ(list[Block * 3 - 2], last);
    EXPECT_EQ(list.size(), Block * 3 - 1);
}

TEST(GridKeys, ACopyKeepsItsKeysWhileTheListGoesOnChanging)
{
    GridKeys list;
    append(list, run(1, 2 * Block));
    const GridKeys copy = list;
    // Shared, not copied: taking a copy is cheap.
    EXPECT_EQ(copy.blockData(0), list.blockData(0));
    EXPECT_EQ(copy.blockData(1), list.blockData(1));

    // Read in another thread while the list is written, grown and shortened.
    std::vector<qint64> seen;
    std::thread reader([&] {
        for (int pass = 0; pass < 20; ++pass) {
            seen.clear();
            for (qsizetype i = 0; i < copy.size(); ++i)
                seen.push_back(copy[i]);
        }
    });
    for (int pass = 0; pass < 20; ++pass) {
        list.set(5, -pass);
        list.set(Block + 5, -pass);
        append(list, run(1000000, Block));
        list.resize(2 * Block);
    }
    reader.join();
    EXPECT_EQ(seen, run(1, 2 * Block));
    EXPECT_EQ(all(copy), run(1, 2 * Block));
    EXPECT_EQ(list[5], -19);
    EXPECT_EQ(list[Block + 5], -19);
    // A written block is the list's own; the copy's are untouched.
    EXPECT_NE(copy.blockData(0), list.blockData(0));
}

} // namespace gridkeys_test
