/*
 * Pins down the operator password cipher in layers: one cipher block and the key first, then whole
 * stored texts in both directions. A stored text is Base64 over exactly as many cipher bytes as
 * the password has GBK bytes, so the tests can compare lengths and prefixes as well as complete
 * texts. Each test calls free functions and shares no state with the others.
 */
#include "core/app/cipher.h"
#include "core/util/gbk.h"

#include <gtest/gtest.h>

namespace cipher_test
{

using namespace zv;

TEST(OperatorCipher, Cast128BlockMatchesPublishedVector)
{
    // RFC 2144, appendix B.1, 128-bit key.
    const QByteArray key = QByteArray::fromHex("0123456712345678234567893456789A");
    const QByteArray plain = QByteArray::fromHex("0123456789ABCDEF");
    EXPECT_EQ(cast128EncryptBlock(key, plain).toHex(), QByteArray("238b4fe5847e44b2"));
}

TEST(OperatorCipher, KeyIsTruncatedSha1OfKeyString)
{
    // SHA-1("47315926"), first 16 bytes.
    EXPECT_EQ(operatorPasswordKey().toHex(), QByteArray("e1b48c666d5f949f09c7003b1fa65a90"));
}

TEST(OperatorCipher, StoredTextsMatchIndependentComputation)
{
    // Expected texts computed outside the program: CAST5-ECB of OpenSSL for each
    // block, CFB with 8-bit feedback by hand, IV = E(00..00), standard Base64.
    struct Case {
        QString password;
        QString stored;
    };
    // "888" is three bytes and so four Base64 characters, and the ten eights begin with the same
    // "g/7t", because a cipher byte depends on nothing that follows it. The five Chinese
    // characters take ten GBK bytes.
    const Case cases[] = {
        {QStringLiteral("888"), QStringLiteral("g/7t")},
        {QStringLiteral("abc123"), QStringLiteral("2rdZI3yI")},
        {QStringLiteral(" 8"), QStringLiteral("m28=")},
        {QStringLiteral("管理员密码"), QStringLiteral("Aq6FTLnds+wjnA==")},
        {QStringLiteral("8888888888"), QStringLiteral("g/7tR4tablQC/Q==")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password.toStdString());
        EXPECT_EQ(EncryptOperatorPassword(c.password), c.stored);
        EXPECT_EQ(DecryptOperatorPassword(c.stored), c.password);
    }
}

TEST(OperatorCipher, EmptyPasswordIsEmptyText)
{
    EXPECT_EQ(EncryptOperatorPassword(QString()), QString());
    EXPECT_EQ(DecryptOperatorPassword(QString()), QString());
}

TEST(OperatorCipher, EveryCallStartsAfresh)
{
    const QString first = EncryptOperatorPassword(QStringLiteral("secret"));
    // A feedback register left over from this call would change the next result for "secret".
    EncryptOperatorPassword(QStringLiteral("something else entirely"));
    EXPECT_EQ(EncryptOperatorPassword(QStringLiteral("secret")), first);
    EXPECT_EQ(DecryptOperatorPassword(first), QStringLiteral("secret"));
}

TEST(OperatorCipher, PrefixOfPasswordGivesPrefixOfCipherBytes)
{
    // Three Chinese characters and four digits make 3 * 2 + 4 = 10 bytes, of which the first four
    // must equal the shorter text's.
    const QByteArray whole = QByteArray::fromBase64(EncryptOperatorPassword(QStringLiteral("收银员2026")).toLatin1());
    const QByteArray part = QByteArray::fromBase64(EncryptOperatorPassword(QStringLiteral("收银")).toLatin1());
    ASSERT_EQ(part.size(), 4); // two GBK characters
    EXPECT_EQ(whole.left(part.size()), part);
    EXPECT_EQ(whole.size(), toGbk(QStringLiteral("收银员2026")).size());
}

TEST(OperatorCipher, InvalidStoredTextNeverMatches)
{
    EXPECT_NE(DecryptOperatorPassword(QStringLiteral("!!!not base64")), QStringLiteral("888"));
}

} // namespace cipher_test
