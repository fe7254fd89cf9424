/*
 * Enciphers and deciphers single preference texts with AES-256-GCM through the loaded OpenSSL
 * functions. EncodeString gets the installation's key from Key, which reads the key file or makes
 * it, and stores marker, nonce, ciphertext and tag as one text. DecodeString picks the key by the
 * marker: marked texts need the key file, unmarked ones use the old built-in key and set the flag
 * that ReadOldValues reports. The key is kept in the object after its first successful read, while
 * a failed read is tried again at the next call.
 */
#include "core/config/RegPrefGroup.h"

#include "core/config/LocalConfigLog.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/libraries/CryptoLibrary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace {

constexpr int NonceLength = 12;
constexpr int TagLength = 16;
constexpr int KeyLength = 32;
// Marks a value enciphered under the installation's key.
const QString Marker = QStringLiteral("2:");

// How the program enciphered before: under the SHA-256 digest of this text, the same in every
// copy of the program. Only read, so that such values can be written again under the own key.
constexpr char OldKeyText[] = "Corvanti/RegPrefGroup/2f6c0a94-preferences";

// Lets unique_ptr release the context on every way out, including the exception that EncodeString
// throws after a failed step.
struct CipherContextFree
{
    void operator()(EVP_CIPHER_CTX *aContext) const { Crypto().EVP_CIPHER_CTX_free(aContext); }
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

QByteArray OldKey()
{
    // The closing zero byte of the array is left out; hashing it too would give another key, and
    // the old values would no longer decipher.
    return QCryptographicHash::hash(QByteArrayView(OldKeyText, sizeof OldKeyText - 1), QCryptographicHash::Sha256);
}

// The key file's 32 bytes; nullopt when it is missing, unreadable or not a key.
std::optional<QByteArray> ReadKeyFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // One byte more than a key is asked for, so that a longer file shows up as 33 bytes and is
    // refused instead of being cut to 32.
    const QByteArray key = file.read(KeyLength + 1);
    if (key.size() != KeyLength)
        return std::nullopt;
    return key;
}

// A new key file, owner-only from its first byte; false when it cannot be made (or another
// program made it first: then that one holds the key).
bool CreateKeyFile(const QString &aFileName)
{
    if (!QDir().mkpath(QFileInfo(aFileName).absolutePath()))
        return false;
    QByteArray key(KeyLength, '\0');
    if (Crypto().RAND_bytes(Bytes(key), KeyLength) != 1)
        return false;
    // O_EXCL makes the call fail when the file exists, so a key already in use is never
    // overwritten, which would make the values enciphered under it unreadable.
    const int descriptor =
        ::open(QFile::encodeName(aFileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return false;
    const bool written = ::write(descriptor, key.constData(), KeyLength) == KeyLength;
    const bool closed = ::close(descriptor) == 0;
    // A file cut short must not stay: ReadKeyFile would refuse it and O_EXCL would keep a new one
    // from being made.
    if (!written || !closed) {
        QFile::remove(aFileName);
        return false;
    }
    return true;
}

// Nonce, ciphertext and tag deciphered under aKey; nullopt when they do not authenticate.
std::optional<QString> Decipher(const QByteArray &aAll, const QByteArray &aKey)
{
    // Nonce and tag alone take 12 + 16 = 28 bytes; anything shorter would give a negative
    // ciphertext length below.
    if (aAll.size() < NonceLength + TagLength)
        return std::nullopt;
    const QByteArray nonce = aAll.left(NonceLength);
    const QByteArray cipher = aAll.mid(NonceLength, aAll.size() - NonceLength - TagLength);
    QByteArray tag = aAll.right(TagLength);
    QByteArray plain(cipher.size(), '\0');
    CipherContext context(Crypto().EVP_CIPHER_CTX_new());
    int length = 0;
    // The steps depend on each other and stop at the first failure. The tag must be set before
    // EVP_DecryptFinal_ex, which checks it; until that succeeds, the bytes in plain are unproven
    // and must not be used. No nonce length is set, since 12 bytes is the default for GCM.
    const bool ok =
        context &&
        Crypto().EVP_DecryptInit_ex(context.get(), Crypto().EVP_aes_256_gcm(), nullptr, Bytes(aKey), Bytes(nonce)) ==
            1 &&
        Crypto().EVP_DecryptUpdate(context.get(), Bytes(plain), &length, Bytes(cipher), int(cipher.size())) == 1 &&
        Crypto().EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, TagLength, tag.data()) == 1 &&
        Crypto().EVP_DecryptFinal_ex(context.get(), Bytes(plain) + length, &length) == 1;
    if (!ok)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

std::optional<QByteArray> FromBase64(const QString &aText)
{
    // Strict decoding: by default Qt skips characters outside the alphabet, and a damaged text
    // would still yield bytes.
    const auto decoded = QByteArray::fromBase64Encoding(aText.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok)
        return std::nullopt;
    return decoded.decoded;
}

} // namespace

TRegPreferencesGroup::TRegPreferencesGroup(QString aKeyFile) : fKeyFile(std::move(aKeyFile)) {}

std::optional<QByteArray> TRegPreferencesGroup::Key(bool aCreate)
{
    if (fKey)
        return fKey;
    fKey = ReadKeyFile(fKeyFile);
    // Read back from the file rather than taken from CreateKeyFile, so the key used is the one
    // that is really stored.
    if (!fKey && aCreate && CreateKeyFile(fKeyFile))
        fKey = ReadKeyFile(fKeyFile);
    if (!fKey && aCreate)
        fKey = ReadKeyFile(fKeyFile); // made by another program meanwhile
    return fKey;
}

// Ciphertext is as long as the UTF-8 text. "Jan" gives 12 + 3 + 16 = 31 bytes, thus 44 Base64
// characters and 46 with the marker.
QString TRegPreferencesGroup::EncodeString(const QString &Value)
{
    if (Value.isEmpty())
        return QString();
    const std::optional<QByteArray> key = Key(true);
    if (!key)
        throw Exception(QStringLiteral("Nie można zapisać ustawienia: brak pliku klucza %1").arg(fKeyFile));
    const QByteArray plain = Value.toUtf8();
    QByteArray nonce(NonceLength, '\0');
    QByteArray cipher(plain.size(), '\0');
    QByteArray tag(TagLength, '\0');
    CipherContext context(Crypto().EVP_CIPHER_CTX_new());
    int length = 0;
    // The nonce must be filled before EVP_EncryptInit_ex takes it, and the tag exists only after
    // EVP_EncryptFinal_ex. Using a nonce twice under one key would break GCM's protection.
    const bool ok =
        context && Crypto().RAND_bytes(Bytes(nonce), NonceLength) == 1 &&
        Crypto().EVP_EncryptInit_ex(context.get(), Crypto().EVP_aes_256_gcm(), nullptr, Bytes(*key), Bytes(nonce)) ==
            1 &&
        Crypto().EVP_EncryptUpdate(context.get(), Bytes(cipher), &length, Bytes(plain), int(plain.size())) == 1 &&
        Crypto().EVP_EncryptFinal_ex(context.get(), Bytes(cipher) + length, &length) == 1 &&
        Crypto().EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, TagLength, tag.data()) == 1;
    if (!ok)
        throw Exception(QStringLiteral("Nie można zapisać ustawienia: błąd biblioteki OpenSSL"));
    return Marker + QString::fromLatin1((nonce + cipher + tag).toBase64());
}

QString TRegPreferencesGroup::DecodeString(const QString &Value)
{
    if (Value.isEmpty())
        return QString();
    // A colon is not in the Base64 alphabet, so an unmarked old value cannot be mistaken for a
    // marked one.
    if (Value.startsWith(Marker)) {
        const std::optional<QByteArray> all = FromBase64(Value.mid(Marker.size()));
        // Reading does not make a key file: a new random key could not decipher a value that
        // already exists.
        const std::optional<QByteArray> key = Key(false);
        const std::optional<QString> plain = all && key ? Decipher(*all, *key) : std::nullopt;
        if (!plain)
            qCWarning(lcConfig)
                << "A stored preference does not decipher with this installation's key; it reads as empty";
        return plain.value_or(QString());
    }
    const std::optional<QByteArray> all = FromBase64(Value);
    const std::optional<QString> plain = all ? Decipher(*all, OldKey()) : std::nullopt;
    if (!plain) {
        qCWarning(lcConfig) << "A stored preference is not in our enciphered form; it reads as empty";
        return QString();
    }
    // Set only after a successful decipher, and not cleared again in this class.
    fReadOldValues = true;
    return *plain;
}
