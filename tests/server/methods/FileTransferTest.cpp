// The server's readers of the attachment methods' input: the braced GUID that finds a file and
// the upload form, as a client or an attacker may send them.
#include "server/methods/FileTransfer.h"

#include <gtest/gtest.h>

namespace {

// A GUID is accepted with its braces only and comes back in upper case, so two spellings of one
// GUID lead to the same file.
TEST(AttachmentGuid, OnlyABracedGuidFindsAFile)
{
    // The refused texts include a valid GUID with something after it, even a single line end: the
    // whole text must match, not just its start.
    const struct
    {
        const char *text;
        const char *canonical; // nullptr: refused
    } cases[] = {
        {"{0a1b2c3d-0000-4000-8000-00000000000b}", "{0A1B2C3D-0000-4000-8000-00000000000B}"},
        {"{0A1B2C3D-0000-4000-8000-00000000000B}", "{0A1B2C3D-0000-4000-8000-00000000000B}"},
        {"0A1B2C3D-0000-4000-8000-00000000000B", nullptr},
        {"../x", nullptr},
        {"{..}/../", nullptr},
        {"{0A1B2C3D-0000-4000-8000-00000000000B}/../a", nullptr},
        {"{0A1B2C3D-0000-4000-8000-00000000000G}", nullptr},
        {"{0A1B2C3D-0000-4000-8000-00000000000B}\n", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> guid = server::canonicalGuid(QString::fromUtf8(c.text));
        // The two branches differ because an empty optional has to be told apart from a text that
        // is merely wrong.
        if (c.canonical)
            EXPECT_EQ(guid, QString::fromUtf8(c.canonical)) << c.text;
        else
            EXPECT_FALSE(guid.has_value()) << c.text;
    }
}

TEST(UploadForm, PartsAreReadWithTheirNamesFileNamesAndBytes)
{
    // The parser gets the body alone, so the boundary has to come from its first line, here
    // "--XyZ". The second part's file name holds escaped quotes and a semicolon, which must not
    // end it early.
    const QByteArray body = "--XyZ\r\n"
                            "Content-Disposition: form-data; name=\"GUID\"\r\n\r\n"
                            "{G}\r\n"
                            "--XyZ\r\n"
                            "Content-Disposition: form-data; name=\"FileName\"; filename=\"a \\\"b\\\";c.txt\"\r\n"
                            "Content-Type: text/plain\r\n\r\n"
                            "line\r\n--XyZnot the end\r\n\r\n"
                            "--XyZ--\r\n";
    const auto parts = server::parseMultipartBody(body);
    ASSERT_TRUE(parts.has_value());
    ASSERT_EQ(parts->size(), 2);
    EXPECT_EQ((*parts)[0].name, "GUID");
    EXPECT_FALSE((*parts)[0].fileName.has_value());
    EXPECT_EQ((*parts)[0].data, "{G}");
    EXPECT_EQ((*parts)[1].name, "FileName");
    // The backslashes are gone from the name. Of the two line ends before the closing boundary,
    // the last belongs to the boundary and the first to the file.
    EXPECT_EQ((*parts)[1].fileName, QByteArray("a \"b\";c.txt"));
    // Bytes that merely resemble the boundary stay in the file.
    EXPECT_EQ((*parts)[1].data, "line\r\n--XyZnot the end\r\n");
}

TEST(UploadForm, BodiesThatAreNoFormAreRefused)
{
    // In order: nothing, no boundary, no closing boundary, a part without a name, a head that
    // never ends, junk after the last boundary, and a boundary of 300 letters.
    const QList<QByteArray> bodies{
        "",
        "GUID={G}",
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nno end",
        "--b\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b--",
        "--b\r\nno blank line after the head",
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx\r\n--bjunk",
        "--" + QByteArray(300, 'b') + "\r\n",
    };
    for (const QByteArray &body : bodies)
        EXPECT_FALSE(server::parseMultipartBody(body).has_value()) << body.left(60).toStdString();
}

} // namespace
