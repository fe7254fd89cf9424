#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// A throw-away certificate authority made for one test (P-256 keys, valid from an hour ago for a
// day), and the server certificates it signs: what a server with a certificate of its own
// authority has, without any file of the machine.
class TTestAuthority
{
public:
    TTestAuthority();
    ~TTestAuthority();
    TTestAuthority(const TTestAuthority &) = delete;
    TTestAuthority &operator=(const TTestAuthority &) = delete;

    // The authority's certificate (PEM): what a client trusts.
    QByteArray CertificatePem() const;

    struct TIssued
    {
        QByteArray CertificatePem;
        QByteArray KeyPem;
    };
    // A server certificate for the names in subject-alternative-name form ("IP:127.0.0.1",
    // "DNS:localhost") and its key.
    TIssued IssueServer(const QStringList &aNames) const;

    // Writes aBytes into aFileName; false when it cannot.
    static bool WriteFile(const QString &aFileName, const QByteArray &aBytes);

private:
    struct TImpl;
    std::unique_ptr<TImpl> d;
};
