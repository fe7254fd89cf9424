/*
 * Free functions in three groups: conversions and lookups for logging, passwords and hexadecimal
 * data; option strings; and checks of e-mail addresses, postal codes and Polish identification
 * numbers. Option strings are built by StrToParam and its callers and read back through
 * MatchParam, which both Find functions share; the typed ParamAs readers sit on FindParamValue and
 * turn its failure into a neutral result. The number checks first reduce the text to digits with
 * DigitsOf, confirm how many there are, and only then compare a WeightedSum with the last digit.
 * PESEL dates are converted in both directions through one century table.
 */
#include "core/util/VQUtils.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/object/Object.h"
#include "platform/strings/StrUtils.h"

#include <QRandomGenerator>

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <span>

namespace {

// QChar::isDigit would also accept digits of other scripts, for which the subtraction in DigitsOf
// would give values outside 0 to 9.
bool IsAsciiDigit(QChar AChar)
{
    return AChar >= u'0' && AChar <= u'9';
}

// The ASCII digits of a text; identification numbers are typed with dashes and blanks.
QList<int> DigitsOf(const QString &AText)
{
    QList<int> digits;
    for (const QChar c : AText)
        if (IsAsciiDigit(c))
            digits.append(c.unicode() - u'0');
    return digits;
}

// The weights set the length of the loop, so ADigits must hold at least as many entries: callers
// check the count first. The check digit, which has no weight, stays out of the sum.
int WeightedSum(const QList<int> &ADigits, std::span<const int> AWeights)
{
    int sum = 0;
    for (size_t i = 0; i < AWeights.size(); ++i)
        sum += ADigits.at(static_cast<qsizetype>(i)) * AWeights[i];
    return sum;
}

int HexValue(QChar AChar)
{
    const char16_t c = AChar.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    // A negative result cannot be mistaken for a digit; HexStrToStream ends its conversion on it.
    return -1;
}

// The name part of an option item: "name=..." or the bare name, ignoring case.
bool MatchParam(const QString &AItem, const QString &AName, QString &AValue)
{
    // Including "=" in the comparison keeps a name from matching a longer one that begins with it.
    // The cut comes after the first "=" only: "Mode=a=b" searched for "mode" gives "a=b".
    if (AItem.startsWith(AName + QLatin1Char('='), Qt::CaseInsensitive)) {
        AValue = AItem.mid(AName.size() + 1);
        return true;
    }
    // A bare name leaves AValue untouched, so the marker that the Find functions store before
    // their loops survives as the result.
    return AItem.compare(AName, Qt::CaseInsensitive) == 0;
}

// PESEL century table: the month digits are the birth month plus the offset of the century.
struct TPESELCentury
{
    int FirstYear;
    int LastYear;
    int MonthOffset;
};

// The month codes of the rows are 81-92, 1-12, 21-32, 41-52 and 61-72. They do not overlap, so a
// code names one century at most; a new row must keep that true for both directions of the
// conversion.
constexpr std::array<TPESELCentury, 5> PESELCenturies{{
    {1800, 1899, 80},
    {1900, 1999, 0},
    {2000, 2099, 20},
    {2100, 2199, 40},
    {2200, 2299, 60},
}};

} // namespace

// General

QString VarArrayToStr(const TVariantArray &AValues, const QString &ASeparator)
{
    QStringList items;
    items.reserve(static_cast<qsizetype>(AValues.size()));
    for (size_t i = 0; i < AValues.size(); ++i) {
        const Variant &value = AValues[i];
        switch (value.VarType()) {
        case TVarType::String:
            items.append(QuotedStr(value.AsString()));
            break;
        case TVarType::Array:
            // Nested arrays are not expanded; the index counts from 0, unlike text positions.
            items.append(QStringLiteral("[ARRAY(INDEX=%1))]").arg(i));
            break;
        // A log line must not fail on an object passed positionally: it shows the class.
        case TVarType::Object:
            items.append(value.AsObject() ? value.AsObject()->ClassName() : QStringLiteral("nil"));
            break;
        default:
            items.append(VarToStr(value));
            break;
        }
    }
    return items.join(ASeparator);
}

int PosFrom(const QString &ASubText, const QString &AText, int AOffset)
{
    // An empty ASubText is refused here because indexOf would report it as found at the offset
    // itself.
    if (AOffset <= 0 || ASubText.isEmpty() || AOffset > AText.size())
        return 0;
    // The -1 that indexOf gives for an absent text becomes 0. For "@" in "a@b@c" with AOffset 3
    // the search starts at index 2, finds index 3 and answers 4.
    return static_cast<int>(AText.indexOf(ASubText, AOffset - 1)) + 1;
}

QString GetLocalIPAddress()
{
    std::array<char, 256> host{};
    // The buffer starts zeroed and its last byte is withheld, so the name stays terminated even if
    // it is cut to fit.
    if (gethostname(host.data(), host.size() - 1) != 0)
        return QString();
    addrinfo hints{};
    // Restricting the lookup to IPv4 is what makes the cast to sockaddr_in below valid.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (getaddrinfo(host.data(), nullptr, &hints, &found) != 0 || !found)
        return QString();
    std::array<char, INET_ADDRSTRLEN> text{};
    const auto *address = reinterpret_cast<const sockaddr_in *>(found->ai_addr);
    // The address points into the list that getaddrinfo allocated, so it is converted before
    // freeaddrinfo, and the list is released whether or not the conversion worked.
    const bool converted = inet_ntop(AF_INET, &address->sin_addr, text.data(), text.size()) != nullptr;
    freeaddrinfo(found);
    return converted ? QString::fromLatin1(text.data()) : QString();
}

int MaxOf(int A, int B)
{
    return A > B ? A : B;
}

namespace {

// Each character is an independent draw, so repeats are possible and no character class is
// guaranteed to appear. The alphabet must not be empty, since bounded needs a positive limit.
QString RandomText(int ALength, const QString &aAlphabet)
{
    QString result;
    if (ALength <= 0)
        return result;
    result.reserve(ALength);
    QRandomGenerator *generator = QRandomGenerator::system();
    for (int i = 0; i < ALength; ++i)
        result.append(aAlphabet.at(generator->bounded(static_cast<int>(aAlphabet.size()))));
    return result;
}

} // namespace

QString RandomPassword(int ALength)
{
    return RandomText(ALength, QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@#$%&"));
}

QString ReadableRandomPassword(int ALength)
{
    return RandomText(ALength, QStringLiteral("abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789@#$%&"));
}

std::unique_ptr<QBuffer> HexStrToStream(const QString &AText)
{
    QByteArray bytes;
    // The two prefix characters are dropped without being looked at; a text of two characters or
    // fewer gives an empty stream.
    const QString digits = AText.mid(2);
    bytes.reserve(digits.size() / 2);
    // The condition needs a complete pair, so a last odd digit is left out: "0x4A4B5" gives the
    // two bytes 4A and 4B.
    for (qsizetype i = 0; i + 1 < digits.size(); i += 2) {
        const int high = HexValue(digits.at(i));
        const int low = HexValue(digits.at(i + 1));
        if (high < 0 || low < 0)
            break;
        bytes.append(static_cast<char>(high * 16 + low));
    }
    auto stream = std::make_unique<QBuffer>();
    // QBuffer takes new data only while closed, so this has to come before open.
    stream->setData(bytes);
    stream->open(QIODevice::ReadWrite);
    return stream;
}

void AppendHexDigits(QByteArray &aOut, QByteArrayView aBytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const qsizetype start = aOut.size();
    aOut.resize(start + 2 * aBytes.size());
    // The pointer is taken after resize, which may move the storage. For the same reason aBytes
    // must not be a view of aOut.
    char *out = aOut.data() + start;
    for (const char byte : aBytes) {
        // Where char is signed, a byte such as B4 would be negative and its shifted value would
        // index outside the digits.
        const auto value = static_cast<unsigned char>(byte);
        *out++ = digits[value >> 4];
        *out++ = digits[value & 0x0F];
    }
}

namespace {

// The value of every byte as a hexadecimal digit, -1 for the rest.
struct THexDigitTable
{
    constexpr THexDigitTable()
    {
        for (int c = 0; c < 256; ++c)
            Values[c] = c >= '0' && c <= '9'   ? static_cast<signed char>(c - '0')
                        : c >= 'a' && c <= 'f' ? static_cast<signed char>(c - 'a' + 10)
                        : c >= 'A' && c <= 'F' ? static_cast<signed char>(c - 'A' + 10)
                                               : static_cast<signed char>(-1);
    }
    signed char Values[256] = {};
};

// Computed at compile time, so it needs no initialisation at start-up and DecodeHexDump classifies
// a character with a single lookup.
constexpr THexDigitTable HexDigitTable;

} // namespace

qsizetype DecodeHexDump(QByteArrayView aText, char *aOut)
{
    // The size is tested first, so the two prefix characters can be read; the minimum of 4 refuses
    // a bare "0x".
    if (aText.size() < 4 || aText.size() % 2 != 0 || aText[0] != '0' || (aText[1] != 'x' && aText[1] != 'X'))
        return -1;
    // Unsigned bytes keep the index within the table's 256 entries for characters above 127.
    const auto *in = reinterpret_cast<const unsigned char *>(aText.data()) + 2;
    const qsizetype count = (aText.size() - 2) / 2;
    // Byte i is written where pair i - 1 was already read: the same buffer serves both.
    for (qsizetype i = 0; i < count; ++i) {
        const int high = HexDigitTable.Values[in[2 * i]];
        const int low = HexDigitTable.Values[in[2 * i + 1]];
        // Only -1 has the sign bit set, so the combined value is negative as soon as either
        // character is no digit. Pairs decoded earlier have already been written by then.
        if ((high | low) < 0)
            return -1;
        // For "4A" this is 4 << 4 | 10, which is 74.
        aOut[i] = static_cast<char>(high << 4 | low);
    }
    return count;
}

// Option strings

QString StrToParam(const QString &AName, const QString &AValue)
{
    return AName + QLatin1Char('=') + AValue;
}

QString BoolToParam(const QString &AName, bool AValue)
{
    // ParamAsBool compares with exactly this upper-case "T"; the two must change together.
    return StrToParam(AName, AValue ? QStringLiteral("T") : QStringLiteral("F"));
}

QString ObjectToParam(const QString &AName, TObject *AObject)
{
    // ParamAsObject tests for this same word before it tries to read a number.
    if (!AObject)
        return StrToParam(AName, QStringLiteral("nil"));
    return StrToParam(AName, QString::number(IssueObjectHandle(AObject)));
}

bool FindParamValue(const QString &AName, const TVariantArray &AParams, QString &AValue)
{
    // Set before the search, because MatchParam writes a value only for an item that has "=".
    AValue = UndefinedParamValue;
    for (const Variant &item : AParams)
        if (item.IsString() && MatchParam(item.AsString(), AName, AValue))
            return true;
    return false;
}

bool FindParamValueInArray(const QString &AName, const QStringList &AParams, QString &AValue)
{
    AValue = UndefinedParamValue;
    for (const QString &item : AParams)
        if (MatchParam(item, AName, AValue))
            return true;
    return false;
}

void ParamAsString(const QString &AName, const TVariantArray &AParams, QString &AValue)
{
    // An absent name would otherwise leave the "<undefined>" marker in AValue.
    if (!FindParamValue(AName, AParams, AValue))
        AValue.clear();
}

bool ParamAsInteger(const QString &AName, const TVariantArray &AParams, int &AValue)
{
    QString text;
    int value = 0;
    // Conversion goes into a local, so a default the caller placed in AValue survives an absent
    // name, a bare name or a text that is no number.
    if (!FindParamValue(AName, AParams, text) || !TryStrToInt(text, value))
        return false;
    AValue = value;
    return true;
}

bool ParamAsBool(const QString &AName, const TVariantArray &AParams)
{
    QString value;
    // A bare name counts as false, since its value is the marker and not "T".
    return FindParamValue(AName, AParams, value) && value == QLatin1String("T");
}

TObject *ParamAsObject(const QString &AName, const TVariantArray &AParams)
{
    QString value;
    qint64 handle = 0;
    if (!FindParamValue(AName, AParams, value) || value == QLatin1String("nil") || !TryStrToInt64(value, handle))
        return nullptr;
    // Only a handle issued for a live object resolves: a stale or forged number gives nothing.
    return ResolveObjectHandle(handle);
}

// Validators

bool IsValidEmail(const QString &AText)
{
    // An empty text passes, so a caller that requires an address must test for that itself.
    if (AText.isEmpty())
        return true;
    if (AText.contains(QLatin1String("@.")) || AText.contains(QLatin1String(".@")) ||
        AText.contains(QLatin1String("..")))
        return false;
    static const QString forbidden = QStringLiteral(" !#$^&*()+|{}[]?<>~%:;/\\,=`\"'");
    for (const QChar c : AText)
        if (forbidden.contains(c))
            return false;
    // An address needs a local part: a leading "@" would otherwise go unseen and let "@a@b.pl" pass.
    if (AText.startsWith(QLatin1Char('@')))
        return false;
    // Position 1 was ruled out above, so the search begins at 2. The second search, from just
    // after the match, refuses another "@".
    const int at = PosFrom(QStringLiteral("@"), AText, 2);
    if (at == 0 || PosFrom(QStringLiteral("@"), AText, at + 1) > 0)
        return false;
    // Without any dot this is 0 and fails the next test, as does a dot that stands only before the
    // "@" or ends the text.
    const int lastDot = static_cast<int>(AText.lastIndexOf(QLatin1Char('.'))) + 1;
    if (lastDot <= at || lastDot == AText.size())
        return false;
    const QString topLevel = AText.mid(lastDot, 30);
    for (const QChar c : topLevel)
        if (IsAsciiDigit(c))
            return false;
    return true;
}

bool PESELChecksumOK(const QString &APESEL)
{
    static constexpr std::array<int, 10> weights{1, 3, 7, 9, 1, 3, 7, 9, 1, 3};
    const QList<int> digits = DigitsOf(APESEL);
    // Both counts must be 11, so separators are refused here, unlike in IsValidREGON and
    // IsValidNIP. It also guarantees the digits that the sum and at(10) read.
    if (APESEL.size() != 11 || digits.size() != 11)
        return false;
    // A sum of 101 gives 10 - 1 = 9; a sum of 100 gives 10, which the outer remainder turns into
    // 0.
    return (10 - WeightedSum(digits, weights) % 10) % 10 == digits.at(10);
}

bool PESELMatchesDate(const QString &APESEL, TDateTime ABirthDate)
{
    int year = 0;
    int month = 0;
    int day = 0;
    // DecodeDate may raise for a value it cannot split; the validators answer false instead.
    try {
        ABirthDate.DecodeDate(year, month, day);
    } catch (const Exception &) {
        return false;
    }
    for (const TPESELCentury &century : PESELCenturies)
        if (year >= century.FirstYear && year <= century.LastYear)
            month += century.MonthOffset;
    // Year 2005, month 3, day 7 has offset 20 and gives "052307". The zero padding matters,
    // because the comparison is by text.
    const QString encoded = QStringLiteral("%1%2%3")
                                .arg(year % 100, 2, 10, QLatin1Char('0'))
                                .arg(month, 2, 10, QLatin1Char('0'))
                                .arg(day, 2, 10, QLatin1Char('0'));
    return APESEL.left(6) == encoded;
}

bool IsValidPESEL(const QString &APESEL, TDateTime ABirthDate)
{
    if (!PESELChecksumOK(APESEL))
        return false;
    // A date value of 0 or less means no birth date was supplied, and the check digit alone
    // decides.
    return ABirthDate.Value() <= 0 || PESELMatchesDate(APESEL, ABirthDate);
}

bool PESELToBirthDate(const QString &APESEL, TDateTime &ADate)
{
    if (!PESELChecksumOK(APESEL))
        return false;
    const QList<int> digits = DigitsOf(APESEL);
    int month = digits.at(2) * 10 + digits.at(3);
    int firstYear = -1;
    // Code 23 lies in 21-32 and selects 2000. Codes between the ranges, such as 0 or 13 to 20,
    // select nothing and are refused.
    for (const TPESELCentury &century : PESELCenturies)
        if (month > century.MonthOffset && month <= century.MonthOffset + 12)
            firstYear = century.FirstYear;
    if (firstYear < 0)
        return false;
    // The offsets are multiples of 20, so this brings every accepted code back to 1-12: 92 goes
    // through 72, 52 and 32 to 12.
    while (month > 20)
        month -= 20;
    const int year = firstYear + digits.at(0) * 10 + digits.at(1);
    const int day = digits.at(4) * 10 + digits.at(5);
    TDateTime date;
    // Refuses days the month does not have, such as 31 in April. ADate is assigned only after this
    // succeeds.
    if (!TDateTime::TryEncodeDate(year, month, day, date))
        return false;
    ADate = date;
    return true;
}

bool IsValidREGON(const QString &AText)
{
    static constexpr std::array<int, 6> weights7{2, 3, 4, 5, 6, 7};
    static constexpr std::array<int, 8> weights9{8, 9, 2, 3, 4, 5, 6, 7};
    static constexpr std::array<int, 13> weights14{2, 4, 8, 5, 0, 9, 7, 3, 6, 1, 2, 4, 8};
    const QList<int> digits = DigitsOf(AText);
    int sum = 0;
    // The digit count selects the weights, and each set is one shorter than its number, leaving
    // the last digit for the comparison.
    switch (digits.size()) {
    case 7:
        sum = WeightedSum(digits, weights7);
        break;
    case 9:
        sum = WeightedSum(digits, weights9);
        break;
    case 14:
        sum = WeightedSum(digits, weights14);
        break;
    default:
        return false;
    }
    // A remainder of 10 counts as 0: a sum of 54 leaves 10 after division by 11 and so requires a
    // last digit of 0.
    return sum % 11 % 10 == digits.last();
}

bool IsValidNIP(const QString &AText, bool ACheck)
{
    static constexpr std::array<int, 9> weights{6, 5, 7, 2, 3, 4, 5, 6, 7};
    if (!ACheck)
        return true;
    const QList<int> digits = DigitsOf(AText);
    if (digits.size() != 10)
        return false;
    const int check = WeightedSum(digits, weights) % 11;
    // A remainder of 10 cannot be written as one digit, so such a number is invalid here, while
    // IsValidREGON folds it to 0.
    return check != 10 && check == digits.last();
}

QString FormatPostalCode(const QString &AText)
{
    // Length and digit count must both be 5, so a code that already has its dash comes back as it
    // was.
    if (AText.size() != 5 || DigitsOf(AText).size() != 5)
        return AText;
    return AText.left(2) + QLatin1Char('-') + AText.mid(2);
}
