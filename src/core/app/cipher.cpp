/*
 * Turns operator passwords into their stored text and back. Both directions drive one small cipher
 * object byte by byte; it only ever encrypts blocks, since XOR with the same keystream undoes
 * itself, and they differ just in which byte is fed back. No state outlives a call, so a password
 * gives the same stored text each time.
 */
#include "core/app/cipher.h"

#include "core/util/gbk.h"

#include <nettle/cast128.h>
#include <nettle/sha1.h>

#include <array>
#include <cstring>

namespace zv
{
namespace
{

constexpr char KeyString[] = "47315926";

// A freshly initialised cipher: key schedule and shift register start anew at each use.
class Cfb8
{
public:
    explicit Cfb8(const QByteArray &key16)
    {
        cast128_set_key(&m_ctx, reinterpret_cast<const uint8_t *>(key16.constData()));
        std::array<uint8_t, CAST128_BLOCK_SIZE> zero{};
        // The start register depends on the key alone, so decryption rebuilds it without a stored
        // IV.
        cast128_encrypt(&m_ctx, CAST128_BLOCK_SIZE, m_register.data(), zero.data());
    }
    ~Cfb8() { std::memset(&m_ctx, 0, sizeof m_ctx); }

    uint8_t keystreamByte()
    {
        // Leaves the register as it is: without a shiftIn between calls the same byte would come
        // out again.
        std::array<uint8_t, CAST128_BLOCK_SIZE> out{};
        cast128_encrypt(&m_ctx, CAST128_BLOCK_SIZE, out.data(), m_register.data());
        return out[0];
    }
    void shiftIn(uint8_t cipherByte)
    {
        // Drops the oldest byte and appends the new one: 1..8 becomes 2..8,c. The ranges overlap,
        // hence memmove.
        std::memmove(m_register.data(), m_register.data() + 1, CAST128_BLOCK_SIZE - 1);
        m_register[CAST128_BLOCK_SIZE - 1] = cipherByte;
    }

private:
    cast128_ctx m_ctx{};
    std::array<uint8_t, CAST128_BLOCK_SIZE> m_register{};
};

} // namespace

QByteArray operatorPasswordKey()
{
    sha1_ctx ctx;
    sha1_init(&ctx);
    // The - 1 leaves out the terminating NUL; hashing it would give another key.
    sha1_update(&ctx, sizeof KeyString - 1, reinterpret_cast<const uint8_t *>(KeyString));
    std::array<uint8_t, SHA1_DIGEST_SIZE> digest{};
    sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest.data());
    // Keeps 16 of the 20 digest bytes, as a copy, so the digest can be cleared afterwards.
    QByteArray key(reinterpret_cast<const char *>(digest.data()), CAST128_KEY_SIZE);
    digest.fill(0);
    return key;
}

QByteArray cast128EncryptBlock(const QByteArray &key16, const QByteArray &block8)
{
    cast128_ctx ctx;
    cast128_set_key(&ctx, reinterpret_cast<const uint8_t *>(key16.constData()));
    QByteArray out(CAST128_BLOCK_SIZE, Qt::Uninitialized);
    cast128_encrypt(&ctx, CAST128_BLOCK_SIZE, reinterpret_cast<uint8_t *>(out.data()),
                    reinterpret_cast<const uint8_t *>(block8.constData()));
    return out;
}

QByteArray cast128Cfb8Encrypt(const QByteArray &key16, const QByteArray &plain)
{
    Cfb8 cfb(key16);
    QByteArray out(plain.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const uint8_t c = static_cast<uint8_t>(plain[i]) ^ cfb.keystreamByte();
        out[i] = static_cast<char>(c);
        cfb.shiftIn(c);
    }
    return out;
}

QByteArray cast128Cfb8Decrypt(const QByteArray &key16, const QByteArray &cipher)
{
    Cfb8 cfb(key16);
    QByteArray out(cipher.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < cipher.size(); ++i) {
        // The feedback takes the byte read, not the decrypted one; otherwise everything after the
        // first byte would come out wrong.
        const uint8_t c = static_cast<uint8_t>(cipher[i]);
        out[i] = static_cast<char>(c ^ cfb.keystreamByte());
        cfb.shiftIn(c);
    }
    return out;
}

QString EncryptOperatorPassword(const QString &password)
{
    const QByteArray plain = toGbk(password);
    // An empty password is stored as an empty string, and decryption maps that back to empty.
    if (plain.isEmpty())
        return {};
    // The cipher keeps the length: 6 ASCII characters give 6 bytes, then 8 Base64 characters.
    return QString::fromLatin1(cast128Cfb8Encrypt(operatorPasswordKey(), plain).toBase64());
}

QString DecryptOperatorPassword(const QString &stored)
{
    const QByteArray cipher = QByteArray::fromBase64(stored.toLatin1());
    if (cipher.isEmpty())
        return {};
    return fromGbk(cast128Cfb8Decrypt(operatorPasswordKey(), cipher));
}

} // namespace zv
