// The signed manifest of an update: what it accepts, what it refuses, and that only the maker's
// key makes a signature that verifies.
#include "shell/update/UpdateManifest.h"
#include "shell/update/UpdateSigning.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Sixty-four lower-case hex digits, the text form of a SHA-256 digest. The digit has to be a
// letter: the upper-case refusal below relies on toUpper() changing the text.
const QByteArray Digest(64, 'a');

// Puts the header and version line before the given file lines and adds nothing after them. The
// caller ends its own lines, which is how a case can leave out the last line end or list no file.
QByteArray Manifest(const QByteArray &aFileLines, const QByteArray &aVersion = "2.26.0")
{
    return "Tessaria update manifest 1\nversion " + aVersion + "\n" + aFileLines;
}

// The path is whatever follows the third blank, so a name may hold blanks and letters outside
// ASCII. The two entries stand in byte order, 'T' (0x54) before 'l' (0x6c), because a list out of
// order is refused. A size of 0 is accepted.
TEST(UpdateManifest, ReadsFilesWithModesSizesAndDigests)
{
    const TUpdateManifest manifest =
        ParseUpdateManifest(Manifest("0755 7 " + Digest + " Tessaria\n0644 0 " + Digest + " lib/z pliku ż.txt\n"));
    EXPECT_EQ(manifest.Version, QStringLiteral("2.26.0"));
    ASSERT_EQ(manifest.Files.size(), 2u);
    // The mode's text is read as octal, so "0755" equals the C++ literal 0755, which is 493 in
    // decimal.
    EXPECT_EQ(manifest.Files[0].Mode, 0755u);
    EXPECT_EQ(manifest.Files[0].Size, 7);
    // Two hex digits make one byte: the 64 letters "aa...a" become 32 bytes of 0xaa.
    EXPECT_EQ(manifest.Files[0].Sha256, QByteArray(32, '\xaa'));
    EXPECT_EQ(manifest.Files[1].Path, QStringLiteral("lib/z pliku ż.txt"));
    // Find answers a null pointer for a path that is not listed, and it compares letter case:
    // "tessaria" does not find "Tessaria".
    ASSERT_NE(manifest.Find(QStringLiteral("Tessaria")), nullptr);
    EXPECT_EQ(manifest.Find(QStringLiteral("tessaria")), nullptr);
    // Written back, it reads the same.
    EXPECT_EQ(WriteUpdateManifest(manifest),
              Manifest("0755 7 " + Digest + " Tessaria\n0644 0 " + Digest + " lib/z pliku ż.txt\n"));
}

// Apart from its one defect a case keeps to the accepted form, so that the refusal comes from the
// rule named in the first column. A new rule needs a line of its own here, changed in one place
// only.
TEST(UpdateManifest, RefusesWhatCouldEscapeOrElevate)
{
    struct Case
    {
        const char *Name;
        // A QByteArray carries its length. The NUL case needs that: read as a plain C string, its
        // text would end at the NUL and fail for having no final line end instead.
        QByteArray Text;
    };
    const Case cases[] = {
        {"no header", "version 1\n0644 1 " + Digest + " a\n"},
        {"no files", Manifest("")},
        {"no final line end", Manifest("0644 1 " + Digest + " a")},
        {"a bad version", Manifest("0644 1 " + Digest + " a\n", "2.26 beta")},
        {"a parent step", Manifest("0644 1 " + Digest + " ../a\n")},
        {"a parent step deeper down", Manifest("0644 1 " + Digest + " lib/../../a\n")},
        {"an absolute path", Manifest("0644 1 " + Digest + " /etc/passwd\n")},
        {"an empty step", Manifest("0644 1 " + Digest + " lib//a\n")},
        {"a backslash", Manifest("0644 1 " + Digest + " lib\\a\n")},
        {"a carriage return", Manifest("0644 1 " + Digest + " a\r\n")},
        {"a NUL", Manifest("0644 1 " + Digest + " a" + QByteArray(1, '\0') + "b\n")},
        {"an escape", Manifest("0644 1 " + Digest + " a\x1b[2Jb\n")},
        {"invalid UTF-8", Manifest("0644 1 " + Digest + " a\xff\n")},
        {"set-user-id", Manifest("4755 1 " + Digest + " a\n")},
        {"set-group-id", Manifest("2755 1 " + Digest + " a\n")},
        {"group write", Manifest("0664 1 " + Digest + " a\n")},
        {"world write", Manifest("0646 1 " + Digest + " a\n")},
        {"a mode not in octal", Manifest("0648 1 " + Digest + " a\n")},
        {"a negative size", Manifest("0644 -1 " + Digest + " a\n")},
        {"a short digest", Manifest("0644 1 " + Digest.left(63) + " a\n")},
        {"an upper-case digest", Manifest("0644 1 " + Digest.toUpper() + " a\n")},
        {"a duplicate", Manifest("0644 1 " + Digest + " a\n0644 1 " + Digest + " a\n")},
        {"disorder", Manifest("0644 1 " + Digest + " b\n0644 1 " + Digest + " a\n")},
        {"the manifest itself", Manifest("0644 1 " + Digest + " update.manifest\n")},
        {"the service's log", Manifest("0644 1 " + Digest + " update_log.txt\n")},
    };
    // EXPECT_THROW goes on after a failure, so one run reports all the cases that were wrongly
    // accepted, by name.
    for (const Case &c : cases)
        EXPECT_THROW(ParseUpdateManifest(c.Text), EUpdateManifestError) << c.Name;
}

// Parts compare as numbers, so 2.9 is below 2.10 although the text "9" sorts after "1". A missing
// part counts as zero: 2.25 equals 2.25.0. Where the numbers are equal, the remaining text
// decides, as with -rc and -rd.
TEST(UpdateManifest, VersionsCompareByTheirNumberedParts)
{
    struct Case
    {
        const char *Left;
        const char *Right;
        // The expected result is exactly -1, 0 or 1, since it is compared for equality and not
        // just by its sign.
        int Order;
    };
    const Case cases[] = {
        {"2.25.1", "2.25.1", 0}, {"2.26.0", "2.25.1", 1}, {"2.9", "2.10", -1},
        {"2.25", "2.25.0", 0},   {"3", "2.99.99", 1},     {"2.25.1-rc", "2.25.1-rd", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CompareUpdateVersions(QLatin1String(c.Left), QLatin1String(c.Right)), c.Order)
            << c.Left << " " << c.Right;
}

TEST(UpdateManifest, OnlyTheMakersKeyAndTheUnchangedTextVerify)
{
    // Both pairs are generated anew for the run, so no private key has to be kept with the tests.
    const TUpdateKeyPair maker = GenerateUpdateKeyPair();
    const TUpdateKeyPair foreign = GenerateUpdateKeyPair();
    const QByteArray text = Manifest("0755 7 " + Digest + " Tessaria\n");
    const QByteArray signature = SignUpdateManifest(text, maker.PrivatePem);

    // The two functions differ in how they answer. VerifyUpdateManifest gives a bool, while
    // VerifiedUpdateManifest also parses the text and returns the manifest, so it has to throw
    // when the signature does not fit.
    EXPECT_TRUE(VerifyUpdateManifest(text, signature, maker.PublicPem));
    EXPECT_EQ(VerifiedUpdateManifest(text, signature, maker.PublicPem).Version, QStringLiteral("2.26.0"));
    struct Case
    {
        const char *Name;
        QByteArray Text;
        QByteArray Signature;
        QByteArray Key;
    };
    // The signature is Base64 text, so it is decoded before the change. A letter altered in the
    // text itself might only make it unreadable; here the result is valid Base64 of the same
    // length with one wrong bit.
    QByteArray flipped = QByteArray::fromBase64(signature);
    // XOR with 1 turns over the lowest bit of the eleventh byte and leaves the other bits alone.
    // The cast is needed because the XOR is computed as an int.
    flipped[10] = static_cast<char>(flipped[10] ^ 1);
    const Case refused[] = {
        {"a foreign key's signature", text, SignUpdateManifest(text, foreign.PrivatePem), maker.PublicPem},
        {"verified with a foreign key", text, signature, foreign.PublicPem},
        {"a changed manifest", Manifest("0755 7 " + Digest + " Tessaria\n", "2.27.0"), signature, maker.PublicPem},
        {"a flipped bit", text, flipped.toBase64() + "\n", maker.PublicPem},
        {"a signature that is no Base64", text, "not base64!\n", maker.PublicPem},
        {"a truncated signature", text, signature.left(40) + "\n", maker.PublicPem},
        {"an empty signature", text, QByteArray(), maker.PublicPem},
    };
    for (const Case &c : refused) {
        EXPECT_FALSE(VerifyUpdateManifest(c.Text, c.Signature, c.Key)) << c.Name;
        // A text that does not verify must not come back as a manifest, even where it would parse,
        // as the changed one with version 2.27.0 does.
        EXPECT_THROW(VerifiedUpdateManifest(c.Text, c.Signature, c.Key), EUpdateManifestError) << c.Name;
    }
    // A private key where the public one belongs, or no key at all, is an error, not a "no".
    EXPECT_THROW(VerifyUpdateManifest(text, signature, "-----BEGIN PUBLIC KEY-----\nAAAA\n"), EUpdateManifestError);
    EXPECT_THROW(VerifyUpdateManifest(text, signature, QByteArray()), EUpdateManifestError);
}

TEST(UpdateManifest, SigningAFolderListsEveryFileWithItsMode)
{
    QTemporaryDir root;
    // QFile creates the file but not its folder, so lib has to exist before lib/a.so is written.
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("lib")));
    // The permissions are set after writing and explicitly, because those of a newly created file
    // depend on the umask of whoever runs the test.
    const auto write = [&root](const QString &aName, const QByteArray &aContent, QFile::Permissions aPermissions) {
        QFile file(root.filePath(aName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContent);
        file.setPermissions(aPermissions);
    };
    // The folder's own modes are 0700 here and 0620 for the library. Signing turns them into 0755
    // and 0644: the owner's execute bit chooses between the two, and the other bits are not
    // carried over.
    write(QStringLiteral("Tessaria"), "program", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    write(QStringLiteral("lib/a.so"), "library", QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup);
    const TUpdateKeyPair key = GenerateUpdateKeyPair();

    const TUpdateManifest manifest = SignUpdateFolder(root.path(), QStringLiteral("2.26.0"), key.PrivatePem);
    ASSERT_EQ(manifest.Files.size(), 2u);
    EXPECT_EQ(manifest.Find(QStringLiteral("Tessaria"))->Mode, 0755u);
    // Release modes only: never the folder's group write.
    EXPECT_EQ(manifest.Find(QStringLiteral("lib/a.so"))->Mode, 0644u);
    EXPECT_EQ(manifest.Find(QStringLiteral("lib/a.so"))->Size, 7);
    // The files are read back from the disk, so the check covers the bytes that were written and
    // not only the returned structure.
    QFile text(root.filePath(UpdateManifestFileName));
    QFile signature(root.filePath(UpdateSignatureFileName));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    ASSERT_TRUE(signature.open(QIODevice::ReadOnly));
    EXPECT_TRUE(VerifyUpdateManifest(text.readAll(), signature.readAll(), key.PublicPem));

    // Signing again (the manifest and signature present) gives the same files.
    EXPECT_EQ(SignUpdateFolder(root.path(), QStringLiteral("2.26.0"), key.PrivatePem).Files.size(), 2u);
    // This comes last because the link stays in the folder, and signing fails from then on. The
    // link is refused although its target is a listed file of the same folder.
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("Tessaria")), root.filePath(QStringLiteral("link"))));
    EXPECT_THROW(SignUpdateFolder(root.path(), QStringLiteral("2.26.0"), key.PrivatePem), EUpdateManifestError);
}

} // namespace
