#include "core/config/RegPrefGroup.h"

#include "core/config/LocalConfigLog.h"
#include "platform/exceptions/Exceptions.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <memory>

namespace {

constexpr int NonceLength = 12;
constexpr int TagLength = 16;

// The key text; the cipher key is its SHA-256 digest.
constexpr char KeyText[] = "Corvanti/RegPrefGroup/2f6c0a94-preferences";

struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *aContext) const { EVP_CIPHER_CTX_free(aContext); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

unsigned char *Bytes(QByteArray &aArray)
{
    return reinterpret_cast<unsigned char *>(aArray.data());
}

const unsigned char *Bytes(const QByteArray &aArray)
{
    return reinterpret_cast<const unsigned char *>(aArray.constData());
}

} // namespace

TRegPreferencesGroup::TRegPreferencesGroup() : fKey(SHA256_DIGEST_LENGTH, '\0')
{
    SHA256(reinterpret_cast<const unsigned char *>(KeyText), sizeof KeyText - 1, Bytes(fKey));
}

QString TRegPreferencesGroup::EncodeString(const QString &Value) const
{
    if (Value.isEmpty())
        return QString();
    const QByteArray plain = Value.toUtf8();
    QByteArray nonce(NonceLength, '\0');
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(TagLength, '\0');
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    const bool ok = context && RAND_bytes(Bytes(nonce), NonceLength) == 1 &&
                    EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(fKey), Bytes(nonce)) == 1 &&
                    EVP_EncryptUpdate(context.get(), Bytes(cipher), &length, Bytes(plain), int(plain.size())) == 1 &&
                    EVP_EncryptFinal_ex(context.get(), Bytes(cipher) + length, &length) == 1 &&
                    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagLength, tag.data()) == 1;
    if (!ok)
        throw Exception(QStringLiteral("Nie można zapisać ustawienia: błąd biblioteki OpenSSL"));
    return QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString TRegPreferencesGroup::DecodeString(const QString &Value) const
{
    if (Value.isEmpty())
        return QString();
    const auto decoded = QByteArray::fromBase64Encoding(Value.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &all = decoded.decoded;
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || all.size() < NonceLength + TagLength) {
        qCWarning(lcConfig) << "A stored preference is not in our enciphered form; it reads as empty";
        return QString();
    }
    const QByteArray nonce = all.left(NonceLength);
    const QByteArray cipher = all.mid(NonceLength, all.size() - NonceLength - TagLength);
    QByteArray tag = all.right(TagLength);
    QByteArray plain(cipher.size(), '\0');
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    const bool ok = context &&
                    EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, Bytes(fKey), Bytes(nonce)) == 1 &&
                    EVP_DecryptUpdate(context.get(), Bytes(plain), &length, Bytes(cipher), int(cipher.size())) == 1 &&
                    EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagLength, tag.data()) == 1 &&
                    EVP_DecryptFinal_ex(context.get(), Bytes(plain) + length, &length) == 1;
    if (!ok) {
        qCWarning(lcConfig) << "A stored preference does not decipher with this program's key; it reads as empty";
        return QString();
    }
    return QString::fromUtf8(plain);
}
