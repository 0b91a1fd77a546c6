#pragma once
#include <QtGlobal>

#include <array>
#include <limits>
#include <memory>
#include <vector>

namespace zv
{

// The keys of a keyed list in shown order: up to tens of millions of them,
// arriving a piece at a time while the window goes on. They are kept in
// blocks of a fixed size, so that the list grows by adding blocks and never
// copies (or touches again) the keys it holds, and a place whose key has not
// arrived yet costs nothing until its block is written. A copy shares the
// blocks, as an implicitly shared list would: cheap to take, and safe to
// read in another thread while the list itself goes on changing (a block
// still shared is copied before it is written).
class GridKeys
{
public:
    // The key of a place whose key has not arrived yet.
    static constexpr qint64 NotYetRead = std::numeric_limits<qint64>::min();
    static constexpr qsizetype BlockKeys = 8192;

    qsizetype size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    qint64 operator[](qsizetype i) const
    {
        const Block *b = m_blocks[static_cast<std::size_t>(i / BlockKeys)].get();
        return b ? (*b)[static_cast<std::size_t>(i % BlockKeys)] : NotYetRead;
    }
    qint64 at(qsizetype i) const { return (*this)[i]; }

    void set(qsizetype i, qint64 key);
    void append(qint64 key) { append(&key, &key + 1); }
    void append(const qint64 *first, const qint64 *last);
    // Writes keys over the places from at on (which must exist).
    void assign(qsizetype at, const qint64 *first, const qint64 *last);
    // Whether the places from at on hold these keys.
    bool holds(qsizetype at, const qint64 *first, const qint64 *last) const;
    // A longer list gets places whose keys have not arrived yet.
    void resize(qsizetype n);
    void remove(qsizetype i);
    void clear();
    // The first place in [from, to) holding key; -1 when none does. Places
    // whose keys have not arrived are passed over a block at a time.
    qsizetype indexOf(qint64 key, qsizetype from, qsizetype to) const;
    // The length of the list without the places at its end whose keys have not arrived.
    qsizetype knownEnd() const;

    // Where the keys of a block lie (null: a block whose keys have not
    // arrived), for whoever checks that growing leaves them in place.
    const qint64 *blockData(qsizetype block) const
    {
        const Block *b = m_blocks[static_cast<std::size_t>(block)].get();
        return b ? b->data() : nullptr;
    }
    qsizetype blockCount() const { return static_cast<qsizetype>(m_blocks.size()); }

private:
    using Block = std::array<qint64, BlockKeys>;
    // The block of place i, its own and made when it did not exist yet.
    Block &writable(qsizetype block);

    std::vector<std::shared_ptr<Block>> m_blocks;
    qsizetype m_size = 0;
};

} // namespace zv
