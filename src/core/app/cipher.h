#pragma once
#include <QByteArray>
#include <QString>

namespace zv
{

// Stored form of operator passwords: CAST-128 (key = first 16 bytes of the
// SHA-1 of a fixed key string) in 8-bit cipher feedback, IV = the encrypted
// zero block, over the GBK bytes of the password, then standard Base64.
QString EncryptOperatorPassword(const QString &password);
QString DecryptOperatorPassword(const QString &stored);

// The same on raw bytes, for tests against the published vectors.
QByteArray cast128Cfb8Encrypt(const QByteArray &key16, const QByteArray &plain);
QByteArray cast128Cfb8Decrypt(const QByteArray &key16, const QByteArray &cipher);
QByteArray operatorPasswordKey();
// One CAST-128 block (8 bytes) under a 16-byte key.
QByteArray cast128EncryptBlock(const QByteArray &key16, const QByteArray &block8);

} // namespace zv
