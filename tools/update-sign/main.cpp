// update-sign: makes the maker's key pair and signs a new version for the update server.
//   update-sign keygen PRIVATE.pem PUBLIC.pem       a new Ed25519 key pair (the private key 0600)
//   update-sign folder PRIVATE.pem VERSION FOLDER   writes the manifest and signature into FOLDER
//   update-sign zip PRIVATE.pem VERSION ARCHIVE     adds the manifest and signature to a zip archive
//   update-sign verify PUBLIC.pem FOLDER            checks a signed folder against its manifest
#include "shell/update/UpdateManifest.h"
#include "shell/update/UpdateSigning.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int Usage()
{
    std::fputs("usage: update-sign keygen PRIVATE.pem PUBLIC.pem\n"
               "       update-sign folder PRIVATE.pem VERSION FOLDER\n"
               "       update-sign zip PRIVATE.pem VERSION ARCHIVE\n"
               "       update-sign verify PUBLIC.pem FOLDER\n",
               stderr);
    return 2;
}

QByteArray ReadFile(const QString &aFileName)
{
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EUpdateManifestError(QStringLiteral("Nie można odczytać pliku ") + aFileName);
    return file.readAll();
}

void WriteFile(const QString &aFileName, const QByteArray &aContent, QFileDevice::Permissions aPermissions)
{
    QFile file(aFileName);
    if (file.exists())
        throw EUpdateManifestError(QStringLiteral("Plik już istnieje: ") + aFileName);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(aPermissions) ||
        file.write(aContent) != aContent.size() || !file.flush())
        throw EUpdateManifestError(QStringLiteral("Nie można zapisać pliku ") + aFileName);
}

int Verify(const QString &aPublicKey, const QString &aFolder)
{
    const TUpdateManifest manifest = VerifyUpdateFolder(aFolder, ReadFile(aPublicKey), false);
    std::printf("version %s, %zu files: the signature and every file verify\n", qPrintable(manifest.Version),
                manifest.Files.size());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString command = args.value(1);
    try {
        if (command == QLatin1String("keygen") && args.size() == 4) {
            const TUpdateKeyPair pair = GenerateUpdateKeyPair();
            WriteFile(args.at(2), pair.PrivatePem, QFile::ReadOwner | QFile::WriteOwner);
            WriteFile(args.at(3), pair.PublicPem,
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            return 0;
        }
        if ((command == QLatin1String("folder") || command == QLatin1String("zip")) && args.size() == 5) {
            const QByteArray key = ReadFile(args.at(2));
            const TUpdateManifest manifest = command == QLatin1String("folder")
                                                 ? SignUpdateFolder(args.at(4), args.at(3), key)
                                                 : SignUpdateArchive(args.at(4), args.at(3), key);
            std::printf("signed version %s, %zu files\n", qPrintable(manifest.Version), manifest.Files.size());
            return 0;
        }
        if (command == QLatin1String("verify") && args.size() == 4)
            return Verify(args.at(2), args.at(3));
    } catch (const Exception &e) {
        std::fprintf(stderr, "update-sign: %s\n", e.what());
        return 1;
    }
    return Usage();
}
