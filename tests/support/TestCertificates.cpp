/*
 * Builds X.509 certificates in memory with OpenSSL and hands them out as PEM text. Constructing an
 * authority makes a key and a self-signed certificate; each server certificate then gets a new key
 * of its own and is signed with the authority's key. Both kinds start from the same unsigned
 * certificate, receive their extensions and are signed last, because the signature covers
 * everything before it. OpenSSL objects are held by owning pointers, and a failed check throws, so
 * a half-made certificate is not returned.
 */
#include "tests/support/TestCertificates.h"

#include <QFile>
#include <QRandomGenerator>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <limits>
#include <stdexcept>

namespace {

struct TKeyFree
{
    void operator()(EVP_PKEY *aKey) const { EVP_PKEY_free(aKey); }
};
struct TCertificateFree
{
    void operator()(X509 *aCertificate) const { X509_free(aCertificate); }
};
struct TBioFree
{
    void operator()(BIO *aBio) const { BIO_free(aBio); }
};
using TKey = std::unique_ptr<EVP_PKEY, TKeyFree>;
using TCertificate = std::unique_ptr<X509, TCertificateFree>;
using TBio = std::unique_ptr<BIO, TBioFree>;

void Check(bool aOk, const char *aWhat)
{
    if (!aOk)
        throw std::runtime_error(std::string("test certificate: ") + aWhat);
}

TKey NewKey()
{
    TKey key(EVP_EC_gen("P-256"));
    Check(key != nullptr, "key");
    return key;
}

// Serial numbers of one authority must differ; random ones do.
long NewSerial()
{
    // The upper bound is exclusive: the result runs from 1 to one below the largest int, so it is
    // positive and fits a long of 32 bits.
    return static_cast<long>(QRandomGenerator::global()->bounded(1, std::numeric_limits<int>::max()));
}

void AddExtension(X509 *aCertificate, X509 *aIssuer, int aNid, const char *aValue)
{
    X509V3_CTX context;
    // The issuer comes before the subject here, the reverse of this function's own parameters.
    X509V3_set_ctx(&context, aIssuer, aCertificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, aNid, aValue);
    Check(extension != nullptr, "extension");
    // The certificate takes a copy, so the extension is freed here in either case, and before the
    // check, which may throw.
    const int added = X509_add_ext(aCertificate, extension, -1);
    X509_EXTENSION_free(extension);
    Check(added == 1, "extension");
}

// A certificate of aCommonName for aKey, to be signed by aIssuer (none: the authority's own, which
// signs itself).
TCertificate NewCertificate(const char *aCommonName, EVP_PKEY *aKey, X509 *aIssuer)
{
    TCertificate certificate(X509_new());
    Check(certificate != nullptr, "certificate");
    X509 *x = certificate.get();
    // Versions count from zero: 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), NewSerial());
    // Both times are offsets in seconds from now: made at 12:00, it is valid from 11:00 until
    // 12:00 the next day.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, aKey);
    X509_NAME *name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Tessaria tests"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(aCommonName), -1, -1,
                               0);
    // For the authority itself the issuer is its own subject name, so both name entries must be in
    // place by now.
    X509_set_issuer_name(x, aIssuer ? X509_get_subject_name(aIssuer) : name);
    X509 *issuer = aIssuer ? aIssuer : x;
    // The hash is taken from the public key set above. This extension must precede the next one,
    // which for a self-signed certificate reads the identifier back from the same certificate.
    AddExtension(x, issuer, NID_subject_key_identifier, "hash");
    AddExtension(x, issuer, NID_authority_key_identifier, "keyid:always");
    return certificate;
}

void Sign(X509 *aCertificate, EVP_PKEY *aKey)
{
    // X509_sign returns the signature's length, and zero on failure.
    Check(X509_sign(aCertificate, aKey, EVP_sha256()) > 0, "signature");
}

QByteArray ReadBio(BIO *aBio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(aBio, &data);
    // The bytes belong to the BIO; the array copies them before the caller frees it.
    return QByteArray(data, static_cast<qsizetype>(size));
}

QByteArray CertificateToPem(X509 *aCertificate)
{
    const TBio bio(BIO_new(BIO_s_mem()));
    Check(bio && PEM_write_bio_X509(bio.get(), aCertificate) == 1, "PEM");
    return ReadBio(bio.get());
}

QByteArray KeyToPem(EVP_PKEY *aKey)
{
    const TBio bio(BIO_new(BIO_s_mem()));
    // Without a cipher or passphrase the key is written unencrypted.
    Check(bio && PEM_write_bio_PrivateKey(bio.get(), aKey, nullptr, nullptr, 0, nullptr, nullptr) == 1, "PEM");
    return ReadBio(bio.get());
}

} // namespace

struct TTestAuthority::TImpl
{
    TKey Key;
    TCertificate Certificate;
};

TTestAuthority::TTestAuthority() : d(std::make_unique<TImpl>())
{
    d->Key = NewKey();
    d->Certificate = NewCertificate("Tessaria test authority", d->Key.get(), nullptr);
    AddExtension(d->Certificate.get(), d->Certificate.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(d->Certificate.get(), d->Certificate.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    Sign(d->Certificate.get(), d->Key.get());
}

// Defined here, where TImpl is complete, as unique_ptr needs to delete it.
TTestAuthority::~TTestAuthority() = default;

QByteArray TTestAuthority::CertificatePem() const
{
    return CertificateToPem(d->Certificate.get());
}

TTestAuthority::TIssued TTestAuthority::IssueServer(const QStringList &aNames) const
{
    const TKey key = NewKey();
    // The common name is all that follows the first colon of the first name: "DNS:localhost" gives
    // "localhost".
    const QByteArray commonName = aNames.value(0).section(QLatin1Char(':'), 1).toUtf8();
    const TCertificate certificate = NewCertificate(commonName.constData(), key.get(), d->Certificate.get());
    X509 *x = certificate.get();
    AddExtension(x, d->Certificate.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(x, d->Certificate.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(x, d->Certificate.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(x, d->Certificate.get(), NID_subject_alt_name, aNames.join(QLatin1Char(',')).toUtf8().constData());
    Sign(x, d->Key.get());
    return {CertificateToPem(x), KeyToPem(key.get())};
}

bool TTestAuthority::WriteFile(const QString &aFileName, const QByteArray &aBytes)
{
    QFile file(aFileName);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(aBytes) == aBytes.size();
}
