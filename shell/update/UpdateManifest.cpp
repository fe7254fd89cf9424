/*
 * Writes and reads the text of update manifests and makes and checks their Ed25519 signatures.
 * Signatures cover the raw bytes, and VerifiedUpdateManifest checks them before a single line is
 * parsed. WriteUpdateManifest sorts files by the UTF-8 bytes of their paths, ParseUpdateManifest
 * demands that order, and Find's binary search depends on it. OpenSSL is reached through Crypto(),
 * with its handles held by unique_ptr. Refusals are thrown as EUpdateManifestError, while
 * VerifyUpdateManifest answers false for a signature that does not match.
 */
#include "shell/update/UpdateManifest.h"

#include "platform/libraries/CryptoLibrary.h"

#include <QCryptographicHash>
#include <QList>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <memory>

#include <sys/stat.h>

namespace {

const QByteArray Header = "Tessaria update manifest 1";
const QByteArray VersionKey = "version ";
constexpr int Ed25519SignatureBytes = 64;

[[noreturn]] void RefuseManifest(const QString &aWhy)
{
    throw EUpdateManifestError(QStringLiteral("Nieprawidłowy manifest aktualizacji: ") + aWhy);
}

// These deleters free a handle on every way out of a function, a thrown refusal included.
// unique_ptr does not call them for a null pointer.
struct TPkeyFree
{
    void operator()(EVP_PKEY *aKey) const { Crypto().EVP_PKEY_free(aKey); }
};
struct TBioFree
{
    void operator()(BIO *aBio) const { Crypto().BIO_free(aBio); }
};
struct TMdCtxFree
{
    void operator()(EVP_MD_CTX *aContext) const { Crypto().EVP_MD_CTX_free(aContext); }
};
struct TPkeyCtxFree
{
    void operator()(EVP_PKEY_CTX *aContext) const { Crypto().EVP_PKEY_CTX_free(aContext); }
};
using TPkey = std::unique_ptr<EVP_PKEY, TPkeyFree>;
using TBio = std::unique_ptr<BIO, TBioFree>;
using TMdCtx = std::unique_ptr<EVP_MD_CTX, TMdCtxFree>;

// The BIO reads aBytes in place without copying, so the array must outlive it. ReadKey limits the
// size to 64 KiB first, which keeps the cast to int exact.
TBio MemoryBio(const QByteArray &aBytes)
{
    return TBio(Crypto().BIO_new_mem_buf(aBytes.constData(), static_cast<int>(aBytes.size())));
}

QByteArray BioText(BIO *aBio)
{
    char *data = nullptr;
    // This is what the BIO_get_mem_data macro does: data is pointed into the BIO's own buffer. The
    // QByteArray built from it copies the bytes, so the result survives the BIO.
    const long size = Crypto().BIO_ctrl(aBio, BIO_CTRL_INFO, 0, reinterpret_cast<char *>(&data));
    return QByteArray(data, static_cast<qsizetype>(size));
}

// An Ed25519 key, or a refusal naming what was wrong.
TPkey ReadKey(const QByteArray &aPem, bool aPrivate)
{
    if (aPem.size() > 64 * 1024)
        throw EUpdateManifestError(QStringLiteral("Nieprawidłowy klucz podpisu aktualizacji"));
    TBio bio = MemoryBio(aPem);
    TPkey key(aPrivate ? Crypto().PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr)
                       : Crypto().PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // PEM reading accepts other key types too, such as RSA, so the type needs a test of its own.
    if (!key || Crypto().EVP_PKEY_get_id(key.get()) != EVP_PKEY_ED25519)
        throw EUpdateManifestError(QStringLiteral("Nieprawidłowy klucz podpisu aktualizacji"));
    return key;
}

// Upper-case digits are refused, which leaves each digest one spelling, the one toHex writes. An
// empty text passes, so the caller has to check the length.
bool IsHex(const QByteArray &aText)
{
    for (const char c : aText)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

TManifestFile ParseFileLine(const QByteArray &aLine)
{
    // mode size digest path: the path takes the rest of the line, blanks included.
    const qsizetype first = aLine.indexOf(' ');
    // A failed search hands -1 on, so the one test of third covers any missing blank. In "0644 6
    // <64 digits> share/VERSION" the blanks are at 4, 6 and 71, and the path starts at 72.
    const qsizetype second = first < 0 ? -1 : aLine.indexOf(' ', first + 1);
    const qsizetype third = second < 0 ? -1 : aLine.indexOf(' ', second + 1);
    if (third < 0)
        RefuseManifest(QStringLiteral("niepełny wiersz pliku"));
    const QByteArray mode = aLine.left(first);
    const QByteArray size = aLine.mid(first + 1, second - first - 1);
    const QByteArray digest = aLine.mid(second + 1, third - second - 1);
    const QByteArray path = aLine.mid(third + 1);

    TManifestFile file;
    // The mode must be four characters starting with 0, read as octal: "0755" gives 493 decimal,
    // while "755" and "1755" are refused. "0775" gets through here but fails IsSafeUpdateMode for
    // its group write bit.
    bool ok = mode.size() == 4 && mode.at(0) == '0';
    const uint modeValue = ok ? mode.toUInt(&ok, 8) : 0;
    if (!ok || !IsSafeUpdateMode(static_cast<mode_t>(modeValue)))
        RefuseManifest(QStringLiteral("niedozwolone uprawnienia %1").arg(QString::fromLatin1(mode.left(8))));
    file.Mode = static_cast<mode_t>(modeValue);
    // Fifteen digits stay well within qint64, and without leading zeros each size has one
    // spelling: "0" and "123456" pass, "007" does not. The loop also keeps out a sign, which
    // toLongLong would accept.
    ok = !size.isEmpty() && size.size() <= 15 && (size == "0" || size.at(0) != '0');
    for (const char c : size)
        ok = ok && c >= '0' && c <= '9';
    file.Size = ok ? size.toLongLong(&ok) : 0;
    if (!ok)
        RefuseManifest(QStringLiteral("nieprawidłowy rozmiar pliku"));
    // fromHex skips characters that are not hex digits instead of failing, so the digits must be
    // checked before it runs.
    if (digest.size() != 64 || !IsHex(digest))
        RefuseManifest(QStringLiteral("nieprawidłowy skrót pliku"));
    file.Sha256 = QByteArray::fromHex(digest);
    // Stateless makes a sequence cut off at the end of the path count as an error. hasError may be
    // asked only after the assignment to file.Path, because that is when the bytes are really
    // decoded.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    file.Path = utf8.decode(path);
    if (utf8.hasError() || !IsSafeUpdatePath(file.Path))
        RefuseManifest(QStringLiteral("niedozwolona ścieżka pliku"));
    // The comparison is with the whole path, so only the top-level names are reserved;
    // "share/update.manifest" is an ordinary file.
    if (file.Path == UpdateManifestFileName || file.Path == UpdateSignatureFileName || file.Path == UpdateLogFileName)
        RefuseManifest(QStringLiteral("zastrzeżona nazwa pliku ") + file.Path);
    return file;
}

} // namespace

// Needs Files in the order ParseUpdateManifest guarantees; a manifest filled by hand may not be
// sorted. Keys are compared as UTF-8 because QString orders by UTF-16 units, which puts characters
// above U+FFFF before U+E000 to U+FFFF. The pointer leads into Files and is valid only until that
// vector changes.
const TManifestFile *TUpdateManifest::Find(const QString &aPath) const
{
    const QByteArray key = aPath.toUtf8();
    const auto found =
        std::lower_bound(Files.begin(), Files.end(), key,
                         [](const TManifestFile &aFile, const QByteArray &aKey) { return aFile.Path.toUtf8() < aKey; });
    return found != Files.end() && found->Path == aPath ? &*found : nullptr;
}

bool IsSafeUpdatePath(const QString &aPath)
{
    if (aPath.isEmpty() || aPath.size() > 4096)
        return false;
    for (const QChar c : aPath)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == QLatin1Char('\\'))
            return false;
    // A leading, trailing or doubled slash yields an empty step, so "/etc" splits into "" and
    // "etc" and is refused. Steps are compared whole, so a name like "a..b" passes.
    for (const QStringView part : QStringView(aPath).split(QLatin1Char('/')))
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

bool IsSafeUpdateMode(mode_t aMode)
{
    // The first test catches bits above 0777: 04755 leaves 04000. The second catches write access
    // for others: 0775 leaves 020. 0755 passes both.
    return (aMode & ~static_cast<mode_t>(0777)) == 0 && (aMode & (S_IWGRP | S_IWOTH)) == 0;
}

bool IsValidUpdateVersion(const QString &aVersion)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z._+-]{1,64}$"));
    return pattern.match(aVersion).hasMatch();
}

int CompareUpdateVersions(const QString &aLeft, const QString &aRight)
{
    const QStringList left = aLeft.split(QLatin1Char('.'));
    const QStringList right = aRight.split(QLatin1Char('.'));
    // A missing part counts as 0, so "2.26" equals "2.26.0", and a result of 0 does not mean that
    // the texts are the same. For "2.10" and "2.9" the first parts tie, then 10 > 9 gives 1.
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        const QString a = left.value(i, QStringLiteral("0"));
        const QString b = right.value(i, QStringLiteral("0"));
        bool aNumber = false;
        bool bNumber = false;
        const qulonglong x = a.toULongLong(&aNumber);
        const qulonglong y = b.toULongLong(&bNumber);
        if (aNumber && bNumber) {
            if (x != y)
                return x < y ? -1 : 1;
            continue;
        }
        // Reached when at least one part is no number or is too large for qulonglong; both parts
        // are then compared as text.
        const int text = a.compare(b);
        if (text != 0)
            return text < 0 ? -1 : 1;
    }
    return 0;
}

TUpdateManifest ParseUpdateManifest(const QByteArray &aText)
{
    if (aText.size() > UpdateManifestMaxBytes)
        RefuseManifest(QStringLiteral("zbyt duży"));
    // Requiring the last line end exposes a text cut off within its last line. It also means that
    // split always leaves one empty item at the end, which is then dropped.
    if (!aText.endsWith('\n'))
        RefuseManifest(QStringLiteral("brak końca wiersza"));
    QList<QByteArray> lines = aText.split('\n');
    lines.removeLast(); // after the last line end
    // The count is tested first so that at(0) and at(1) exist. The header must match exactly, so a
    // text with CR LF line ends is refused here.
    if (lines.size() < 2 || lines.at(0) != Header)
        RefuseManifest(QStringLiteral("nieznany nagłówek"));
    if (!lines.at(1).startsWith(VersionKey))
        RefuseManifest(QStringLiteral("brak wersji"));
    TUpdateManifest manifest;
    manifest.Version = QString::fromLatin1(lines.at(1).mid(VersionKey.size()));
    if (!IsValidUpdateVersion(manifest.Version))
        RefuseManifest(QStringLiteral("nieprawidłowa wersja"));
    if (lines.size() - 2 > UpdateManifestMaxFiles)
        RefuseManifest(QStringLiteral("zbyt wiele plików"));
    QByteArray previous;
    for (qsizetype i = 2; i < lines.size(); ++i) {
        TManifestFile file = ParseFileLine(lines.at(i));
        const QByteArray key = file.Path.toUtf8();
        // Strictly rising keys rule out duplicates and disorder in one test, and give Find the
        // order it needs.
        if (!manifest.Files.empty() && !(previous < key))
            RefuseManifest(QStringLiteral("pliki powtórzone lub nie w kolejności"));
        previous = key;
        manifest.Files.push_back(std::move(file));
    }
    if (manifest.Files.empty())
        RefuseManifest(QStringLiteral("brak plików"));
    return manifest;
}

// Sorts pointers, so aManifest keeps its own order. Nothing is validated here: a bad path or mode
// is noticed only by ParseUpdateManifest, which is why the signing functions parse this text
// before signing it.
QByteArray WriteUpdateManifest(const TUpdateManifest &aManifest)
{
    std::vector<const TManifestFile *> files;
    for (const TManifestFile &file : aManifest.Files)
        files.push_back(&file);
    std::sort(files.begin(), files.end(),
              [](const TManifestFile *a, const TManifestFile *b) { return a->Path.toUtf8() < b->Path.toUtf8(); });
    QByteArray text = Header + '\n' + VersionKey + aManifest.Version.toLatin1() + '\n';
    // Mode 0644 is written by number() as "644" and padded to the four characters that
    // ParseFileLine expects.
    for (const TManifestFile *file : files)
        text += QByteArray::number(file->Mode, 8).rightJustified(4, '0') + ' ' + QByteArray::number(file->Size) + ' ' +
                file->Sha256.toHex() + ' ' + file->Path.toUtf8() + '\n';
    return text;
}

TUpdateKeyPair GenerateUpdateKeyPair()
{
    std::unique_ptr<EVP_PKEY_CTX, TPkeyCtxFree> context(Crypto().EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY *raw = nullptr;
    if (!context || Crypto().EVP_PKEY_keygen_init(context.get()) <= 0 ||
        Crypto().EVP_PKEY_keygen(context.get(), &raw) <= 0)
        throw EUpdateManifestError(QStringLiteral("Nie można utworzyć klucza podpisu aktualizacji"));
    const TPkey key(raw);
    const TBio privateBio(Crypto().BIO_new(Crypto().BIO_s_mem()));
    const TBio publicBio(Crypto().BIO_new(Crypto().BIO_s_mem()));
    // No cipher or pass phrase is passed, so PrivatePem holds the key unencrypted.
    if (!Crypto().PEM_write_bio_PrivateKey(privateBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) ||
        !Crypto().PEM_write_bio_PUBKEY(publicBio.get(), key.get()))
        throw EUpdateManifestError(QStringLiteral("Nie można zapisać klucza podpisu aktualizacji"));
    return {BioText(privateBio.get()), BioText(publicBio.get())};
}

QByteArray SignUpdateManifest(const QByteArray &aManifest, const QByteArray &aPrivatePem)
{
    const TPkey key = ReadKey(aPrivatePem, true);
    const TMdCtx context(Crypto().EVP_MD_CTX_new());
    unsigned char signature[Ed25519SignatureBytes];
    size_t length = sizeof signature;
    // Ed25519 does its own hashing, so the digest argument stays null and the whole manifest goes
    // in with one call. length enters as the buffer's size and comes back as the bytes written; 64
    // bytes become 88 Base64 characters.
    if (!context || Crypto().EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) <= 0 ||
        Crypto().EVP_DigestSign(context.get(), signature, &length,
                                reinterpret_cast<const unsigned char *>(aManifest.constData()),
                                static_cast<size_t>(aManifest.size())) <= 0)
        throw EUpdateManifestError(QStringLiteral("Nie można podpisać manifestu aktualizacji"));
    return QByteArray(reinterpret_cast<const char *>(signature), static_cast<qsizetype>(length)).toBase64() + '\n';
}

bool VerifyUpdateManifest(const QByteArray &aManifest, const QByteArray &aSignature, const QByteArray &aPublicPem)
{
    // The key is read first, so an unusable key throws even when the signature would be refused
    // anyway.
    const TPkey key = ReadKey(aPublicPem, false);
    if (aSignature.size() > UpdateSignatureMaxBytes)
        return false;
    QByteArray text = aSignature;
    if (text.endsWith('\n'))
        text.chop(1);
    const auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    const QByteArray &decoded = result.decoded;
    // Encoding again must give back the same text. The last Base64 group carries a single byte and
    // has four spare bits, so without this several texts would stand for one signature.
    if (!result || decoded.size() != Ed25519SignatureBytes || decoded.toBase64() != text)
        return false;
    const TMdCtx context(Crypto().EVP_MD_CTX_new());
    // EVP_DigestVerify answers 1 for a match, 0 for a mismatch and possibly a negative value for
    // other errors, so only 1 may count as success.
    return context && Crypto().EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) > 0 &&
           Crypto().EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(decoded.constData()),
                                     static_cast<size_t>(decoded.size()),
                                     reinterpret_cast<const unsigned char *>(aManifest.constData()),
                                     static_cast<size_t>(aManifest.size())) == 1;
}

TUpdateManifest VerifiedUpdateManifest(const QByteArray &aManifest, const QByteArray &aSignature,
                                       const QByteArray &aPublicPem)
{
    if (!VerifyUpdateManifest(aManifest, aSignature, aPublicPem))
        throw EUpdateManifestError(QStringLiteral("Podpis aktualizacji jest nieprawidłowy"));
    return ParseUpdateManifest(aManifest);
}

// FContext owns a QCryptographicHash behind a void pointer; each method must cast it back to
// exactly that type.
TSha256::TSha256() : FContext(new QCryptographicHash(QCryptographicHash::Sha256)) {}

TSha256::~TSha256()
{
    delete static_cast<QCryptographicHash *>(FContext);
}

void TSha256::Add(const char *aData, qsizetype aSize)
{
    static_cast<QCryptographicHash *>(FContext)->addData(QByteArrayView(aData, aSize));
}

// Gives the 32 raw bytes that TManifestFile::Sha256 holds, not hex text.
QByteArray TSha256::Result()
{
    return static_cast<QCryptographicHash *>(FContext)->result();
}
