// The service's line framing and request parsing on plain bytes.
#include "update/service/UpdateServiceProtocol.h"

#include <gtest/gtest.h>

// Checks how received bytes become lines, how a line becomes a keyword and a value, and how a
// reply becomes bytes. Append takes bytes in pieces of whatever size and NextLine hands out
// complete lines without their ending: std::nullopt means no whole line is available, while an
// empty QByteArray is a real, empty line. ParseServiceLine and LooksLikeHttp then work on one such
// line.
TEST(UpdateServiceProtocol, LinesEndInCrLfOrLfAndMayArriveInPieces)
{
    TLineReader reader;
    ASSERT_TRUE(reader.Append("filename=/opt/a\r\nupdate"));
    EXPECT_EQ(reader.NextLine(), QByteArray("filename=/opt/a"));
    EXPECT_EQ(reader.NextLine(), std::nullopt);
    ASSERT_TRUE(reader.Append("folder=/x/\n\r\n"));
    EXPECT_EQ(reader.NextLine(), QByteArray("updatefolder=/x/"));
    EXPECT_EQ(reader.NextLine(), QByteArray(""));
    EXPECT_EQ(reader.NextLine(), std::nullopt);
}

TEST(UpdateServiceProtocol, ALineLongerThanTheCapIsRefusedBeforeItsEndArrives)
{
    TLineReader reader(16);
    // The cap counts the text alone: 16 bytes fit even though CR LF makes 18.
    EXPECT_TRUE(reader.Append(QByteArray(16, 'a') + "\r\n"));
    EXPECT_EQ(reader.NextLine(), QByteArray(16, 'a'));

    // Without a line end, 18 bytes already exceed the cap of 16, so Append answers false at once.
    EXPECT_FALSE(reader.Append(QByteArray(18, 'b')));
    EXPECT_TRUE(reader.Overflowed());
    EXPECT_EQ(reader.NextLine(), std::nullopt);

    TLineReader complete(16);
    // Here Append answers true although the second line has 17 bytes. The short line still comes
    // out first, and the refusal shows when NextLine reaches the long one.
    EXPECT_TRUE(complete.Append("x\n" + QByteArray(17, 'c') + "\n"));
    EXPECT_EQ(complete.NextLine(), QByteArray("x"));
    EXPECT_EQ(complete.NextLine(), std::nullopt);
    EXPECT_TRUE(complete.Overflowed());
}

TEST(UpdateServiceProtocol, RequestLinesTable)
{
    using K = TServiceLine::TKind;
    struct Case
    {
        QByteArray Line;
        K Kind;
        QString Value;
    };
    const Case cases[] = {
        {"filename=/opt/tessaria/Tessaria", K::FileName, QStringLiteral("/opt/tessaria/Tessaria")},
        {"updatefolder=/home/a/{1}/", K::UpdateFolder, QStringLiteral("/home/a/{1}/")},
        {"updatefolder=", K::UpdateFolder, QString()},
        // Keywords are taken only as written, at the first character.
        {"FILENAME=/opt/x", K::Other, QString()},
        {"Updatefolder=/x/", K::Other, QString()},
        {" filename=/opt/x", K::Other, QString()},
        {"", K::Other, QString()},
        // Lines travel as UTF-8, so Polish folder names arrive whole.
        {"updatefolder=/home/żółw/aktualizacja/", K::UpdateFolder, QStringLiteral("/home/żółw/aktualizacja/")},
        // Only the keyword is taken off: a second one belongs to the value.
        {"filename=filename=x", K::FileName, QStringLiteral("filename=x")},
    };
    for (const Case &c : cases) {
        const TServiceLine line = ParseServiceLine(c.Line);
        EXPECT_EQ(line.Kind, c.Kind) << c.Line.constData();
        EXPECT_EQ(line.Value, c.Value) << c.Line.constData();
    }
}

TEST(UpdateServiceProtocol, HttpRequestLinesAreRecognised)
{
    EXPECT_TRUE(LooksLikeHttp("GET / HTTP/1.1"));
    EXPECT_TRUE(LooksLikeHttp("POST /x HTTP/1.0"));
    EXPECT_TRUE(LooksLikeHttp("OPTIONS * HTTP/1.1"));
    // An uncommon method counts too, so recognition must not stop at the usual ones.
    EXPECT_TRUE(LooksLikeHttp("BREW /pot HTTP/1.1"));
    // Contains "GET /x", but not at the start of the line.
    EXPECT_FALSE(LooksLikeHttp("filename=/opt/GET /x"));
    EXPECT_FALSE(LooksLikeHttp(""));
    EXPECT_FALSE(LooksLikeHttp("updatefolder=/home/a/"));
}

TEST(UpdateServiceProtocol, RepliesTravelAsUtf8WithCrLf)
{
    EXPECT_EQ(ServiceLineBytes(QStringLiteral("3")), QByteArray("3\r\n"));
    // The letter takes two bytes in UTF-8, C5 BC.
    EXPECT_EQ(ServiceLineBytes(QStringLiteral("/ż/")), QByteArray("/\xc5\xbc/\r\n"));
}
