/*
 * Holds a list's keys in fixed-size blocks behind shared pointers, so a copy of the list shares
 * its blocks until one side writes. A block without a pointer stands for places whose keys have
 * not arrived, which lets a list have its full length before its keys are read. Writes go through
 * writable(), which makes or detaches the block first; the searches read blocks directly and treat
 * a missing one as all NotYetRead.
 */
#include "gui/util/gridkeys.h"

#include <algorithm>

namespace zv
{

// The block must already have its slot in m_blocks: resize() makes the slots, this only fills
// them.
GridKeys::Block &GridKeys::writable(qsizetype block)
{
    std::shared_ptr<Block> &b = m_blocks[static_cast<std::size_t>(block)];
    if (!b) {
        b = std::make_shared<Block>();
        // Only some places may be written next; the others must still read as not arrived.
        b->fill(NotYetRead);
    } else if (b.use_count() > 1) {
        // Still read by a copy (perhaps in another thread): that copy keeps the old block.
        b = std::make_shared<Block>(*b);
    }
    return *b;
}

void GridKeys::set(qsizetype i, qint64 key)
{
    writable(i / BlockKeys)[static_cast<std::size_t>(i % BlockKeys)] = key;
}

// Overwrites places that exist and never grows the list. The run is cut at block borders: with
// blocks of 4, five keys at place 6 go as 2 into block 1, then 3 into block 2.
void GridKeys::assign(qsizetype at, const qint64 *first, const qint64 *last)
{
    while (first < last) {
        const qsizetype offset = at % BlockKeys;
        const qsizetype n = std::min<qsizetype>(BlockKeys - offset, last - first);
        Block &b = writable(at / BlockKeys);
        std::copy(first, first + n, b.begin() + offset);
        first += n;
        at += n;
    }
}

bool GridKeys::holds(qsizetype at, const qint64 *first, const qint64 *last) const
{
    while (first < last) {
        const qsizetype offset = at % BlockKeys;
        const qsizetype n = std::min<qsizetype>(BlockKeys - offset, last - first);
        const Block *b = m_blocks[static_cast<std::size_t>(at / BlockKeys)].get();
        // A missing block equals the given keys only where they are all NotYetRead, so comparing
        // creates no block.
        if (b ? !std::equal(first, first + n, b->begin() + offset)
              : std::any_of(first, first + n, [](qint64 k) { return k != NotYetRead; }))
            return false;
        first += n;
        at += n;
    }
    return true;
}

void GridKeys::append(const qint64 *first, const qint64 *last)
{
    const qsizetype at = m_size;
    // The slots must exist before assign() writes into them.
    resize(m_size + (last - first));
    assign(at, first, last);
}

void GridKeys::resize(qsizetype n)
{
    n = std::max<qsizetype>(n, 0);
    if (n < m_size) {
        m_blocks.resize(static_cast<std::size_t>((n + BlockKeys - 1) / BlockKeys));
        // The places of the last block beyond the end read as not arrived when the list grows again.
        if (n % BlockKeys != 0 && m_blocks.back()) {
            Block &b = writable(static_cast<qsizetype>(m_blocks.size()) - 1);
            std::fill(b.begin() + n % BlockKeys, b.end(), NotYetRead);
        }
    } else {
        // New blocks are made when a key is written into them.
        m_blocks.resize(static_cast<std::size_t>((n + BlockKeys - 1) / BlockKeys));
    }
    m_size = n;
}

void GridKeys::remove(qsizetype i)
{
    if (i < 0 || i >= m_size)
        return;
    // Each later key moves up one place; a block whose keys have not arrived stays so.
    const qsizetype blocks = static_cast<qsizetype>(m_blocks.size());
    for (qsizetype block = i / BlockKeys; block < blocks; ++block) {
        const qsizetype from = block == i / BlockKeys ? i % BlockKeys : 0;
        // Read before the next block is shifted, as its first key moves into this block's last
        // place.
        const qint64 next = block + 1 < blocks ? (*this)[(block + 1) * BlockKeys] : NotYetRead;
        // Nothing would change here, so the block stays unallocated; a known next key forces it to
        // be made.
        if (!m_blocks[static_cast<std::size_t>(block)] && next == NotYetRead)
            continue;
        Block &b = writable(block);
        std::copy(b.begin() + from + 1, b.end(), b.begin() + from);
        b.back() = next;
    }
    resize(m_size - 1);
}

void GridKeys::clear()
{
    m_blocks.clear();
    m_size = 0;
}

qsizetype GridKeys::indexOf(qint64 key, qsizetype from, qsizetype to) const
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, m_size);
    while (from < to) {
        const qsizetype block = from / BlockKeys;
        const qsizetype end = std::min(to, (block + 1) * BlockKeys);
        if (const Block *b = m_blocks[static_cast<std::size_t>(block)].get()) {
            const auto first = b->begin() + from % BlockKeys;
            const auto last = b->begin() + (end - block * BlockKeys);
            const auto found = std::find(first, last, key);
            if (found != last)
                return block * BlockKeys + (found - b->begin());
        } else if (key == NotYetRead) {
            // Every place of a missing block matches, so the first one searched is the answer.
            return from;
        }
        from = end;
    }
    return -1;
}

// One past the last key that has arrived, gaps before it included; 0 when none has. With blocks of
// 4, size 10, block 2 missing and place 5 the last known, the result is 6.
qsizetype GridKeys::knownEnd() const
{
    qsizetype end = m_size;
    while (end > 0) {
        const qsizetype block = (end - 1) / BlockKeys;
        const Block *b = m_blocks[static_cast<std::size_t>(block)].get();
        if (!b) {
            end = block * BlockKeys;
            continue;
        }
        const auto last = b->begin() + (end - block * BlockKeys);
        const auto known =
            std::find_if(std::make_reverse_iterator(last), b->rend(), [](qint64 k) { return k != NotYetRead; });
        // base() of a reverse iterator already points one past the key found.
        if (known != b->rend())
            return block * BlockKeys + (known.base() - b->begin());
        end = block * BlockKeys;
    }
    return 0;
}

} // namespace zv
