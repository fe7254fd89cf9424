// Character codes in layout texts: decimal and hexadecimal codes, numbers that cannot be read,
// and codes without their end.
#include "reports/model/PrintLayoutText.h"

#include <gtest/gtest.h>

namespace {

TEST(PrintLayoutText, CodesAreReplacedByTheirCharacters)
{
    const struct
    {
        QString Text;
        QString Decoded;
    } cases[] = {
        {QStringLiteral("Nr@#46; 5"), QStringLiteral("Nr. 5")},
        {QStringLiteral("@#x41;@#X42;"), QStringLiteral("AB")},
        {QStringLiteral("a@#abc;b"), QStringLiteral("a b")},                 // decimal that cannot be read
        {QStringLiteral("a@#;b"), QStringLiteral("a b")},                    // no number at all
        {QStringLiteral("a@#xZZ;b"), QStringLiteral("a") + QChar(0) + u'b'}, // hexadecimal that cannot be read
        {QStringLiteral("a@#x;b"), QStringLiteral("a") + QChar(0) + u'b'},
        {QStringLiteral("a@#99999999;b"), QStringLiteral("a b")},    // beyond every character
        {QStringLiteral("@#64;#35;"), QStringLiteral("@#35;")},      // the search goes on after the character
        {QStringLiteral("x@#12"), QStringLiteral("x@#12")},          // no ";": decoding ends
        {QStringLiteral("@#46;x@#12 @#46;"), QStringLiteral(".x ")}, // the next ";" closes the open code
        {QStringLiteral("@#261;"), QStringLiteral("ą")},
        {QStringLiteral("no codes; here"), QStringLiteral("no codes; here")},
    };
    for (const auto &c : cases) {
        QString text = c.Text;
        DecodeTextCodes(text);
        EXPECT_EQ(text, c.Decoded) << c.Text.toStdString();
    }
}

} // namespace
