/*
 * Parses a filter text into a tree of conditions and decides which records of a store satisfy it.
 * TParser resolves field names to column numbers once, and TEvaluator then walks the tree for a
 * record. Comparisons of a column with a literal can often be decided on the stored bytes or
 * number, without building a string for the cell; StoredTestOf recognises them. When the whole
 * filter is such comparisons joined by "and", Select runs them as a flat list and leaves the tree
 * alone. The expression refers to the store and its columns, so these must outlive it.
 */
#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/DataStore.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/CodePages.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Field to Lower yield values, Compare to Not yield conditions. TEvaluator::Value accepts the
// first group and Test the second; each raises an error for a node of the other.
enum class TKind
{
    Field,
    Number,
    Text,
    Upper,
    Lower,
    Compare,
    Like,
    IsNull,
    And,
    Or,
    Not,
};

enum class TCompare
{
    Eq,
    Ne,
    Lt,
    Gt,
    Le,
    Ge,
};

// A value during evaluation: NULL, a number or a text.
struct TValue
{
    enum
    {
        Null,
        Number,
        Text,
    } Kind = Null;
    double Num = 0;
    QString Str;
};

// % matches any run of characters, _ any one character.
bool LikeMatch(QStringView aText, QStringView aPattern)
{
    // star is the pattern position of the last % met, -1 before the first; mark is the text
    // position where the characters after that % were last tried.
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    while (t < aText.size()) {
        if (p < aPattern.size() && (aPattern[p] == u'_' || aPattern[p] == aText[t])) {
            ++t;
            ++p;
        } else if (p < aPattern.size() && aPattern[p] == u'%') {
            star = p++;
            mark = t;
        } else if (star >= 0) {
            // On a mismatch the last % takes one more character and the rest of the pattern is
            // tried again. With "abcb" and "%b", the b at position 1 matches but leaves text over,
            // so the search resumes at 2 and succeeds with the b at 3.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // The text is used up; what remains of the pattern may only be % signs, which match an empty
    // run.
    while (p < aPattern.size() && aPattern[p] == u'%')
        ++p;
    return p == aPattern.size();
}

} // namespace

struct TFilterExpression::TNode
{
    TKind Kind;
    TCompare Op = TCompare::Eq;
    // The store column of a Field node, set by the parser; -1 for other kinds.
    int Column = -1;
    double Num = 0;
    QString Str;
    // Set for "is not null" only; a "not" before a condition becomes a node of its own.
    bool Negate = false;
    // Nodes with one operand (Upper, Lower, IsNull, Not) use Left and leave Right null.
    std::unique_ptr<TNode> Left;
    std::unique_ptr<TNode> Right;
    // A text's bytes as each kind of text column stores it (empty optional: it cannot be stored
    // so), for comparing a column with it without making a string of every cell.
    std::optional<QByteArray> Ansi;
    std::optional<QByteArray> Latin1;
    QByteArray Utf16;
};

// A comparison of a column with a literal decided on the cell's stored bytes or number.
struct TFilterExpression::TStoredTest
{
    // Points into the store, so the column must stay where it is as long as the test is used.
    const TColumn *Column = nullptr;
    bool Text = false;     // the stored bytes equal (Eq) or differ from (Ne) Wanted
    // A view of the literal node's own bytes: the tree must outlive the test.
    QByteArrayView Wanted; // the literal as the column stores text
    TCompare Op = TCompare::Eq;
    bool FieldLeft = true; // the column stands left of the operator
    double Literal = 0;    // for a number column
};

namespace {

using TNode = TFilterExpression::TNode;
using TStoredTest = TFilterExpression::TStoredTest;

// aOrder is negative, zero or positive as the left operand is less than, equal to or greater than
// the right one.
bool Holds(TCompare aOp, int aOrder)
{
    switch (aOp) {
    case TCompare::Eq:
        return aOrder == 0;
    case TCompare::Ne:
        return aOrder != 0;
    case TCompare::Lt:
        return aOrder < 0;
    case TCompare::Gt:
        return aOrder > 0;
    case TCompare::Le:
        return aOrder <= 0;
    case TCompare::Ge:
        return aOrder >= 0;
    }
    return false;
}

// The number in a cell of a number column (not NULL).
double CellNumber(const TColumn &aColumn, quint32 aRecord)
{
    switch (aColumn.Storage) {
    case TStorage::Int32:
        return aColumn.Int32s[aRecord];
    case TStorage::Int64: {
        const auto value = static_cast<double>(aColumn.Int64s[aRecord]);
        // Money is kept as an integer count of ten-thousandths, so 123400 stands for 12.34 and
        // must be scaled before it meets a literal.
        const bool money =
            aColumn.Def.DataType() == TFieldType::ftCurrency || aColumn.Def.DataType() == TFieldType::ftBCD;
        return money ? value / 10000.0 : value;
    }
    case TStorage::Bool:
        return aColumn.Bools[aRecord] ? 1 : 0;
    case TStorage::Double:
        return aColumn.Doubles[aRecord];
    case TStorage::Decimal:
        return aColumn.Decimals[aRecord].ToDouble();
    case TStorage::Bytes:
    case TStorage::Nested:
        break;
    }
    // Byte and nested columns have no number; callers deal with these storages before they get
    // here.
    return 0;
}

// A column against a literal, on the stored bytes or number of the cell: equality of text (the
// same as QString's exact comparison, since each encoding reads back one way only) and every
// comparison of numbers. Empty when the slow way must decide.
std::optional<TStoredTest> StoredTestOf(const TNode &aNode, const TDataStore &aStore)
{
    if (aNode.Kind != TKind::Compare)
        return std::nullopt;
    // With fields on both sides the left one counts as the field, and the right one then fails the
    // literal test just below.
    const bool fieldLeft = aNode.Left->Kind == TKind::Field;
    const TNode &field = fieldLeft ? *aNode.Left : *aNode.Right;
    const TNode &literal = fieldLeft ? *aNode.Right : *aNode.Left;
    if (field.Kind != TKind::Field || (literal.Kind != TKind::Text && literal.Kind != TKind::Number))
        return std::nullopt;
    TStoredTest test;
    test.Column = &aStore.Column(field.Column);
    test.Op = aNode.Op;
    test.FieldLeft = fieldLeft;
    const TColumn &column = *test.Column;
    if (column.Storage == TStorage::Nested)
        return std::nullopt;
    if (column.Storage == TStorage::Bytes) {
        // Only equality can be read off the raw bytes. An ordering, or a text column against a
        // number, is left to TEvaluator::Compare.
        if (literal.Kind != TKind::Text || (aNode.Op != TCompare::Eq && aNode.Op != TCompare::Ne))
            return std::nullopt;
        const QByteArray *wanted = nullptr;
        switch (column.Encoding) {
        case TColumnEncoding::Utf16:
            wanted = &literal.Utf16;
            break;
        case TColumnEncoding::Ansi:
            wanted = literal.Ansi ? &*literal.Ansi : nullptr;
            break;
        case TColumnEncoding::Binary:
            wanted = literal.Latin1 ? &*literal.Latin1 : nullptr;
            break;
        }
        // The literal has characters this column's encoding cannot hold. The slow way then
        // compares the decoded strings.
        if (!wanted)
            return std::nullopt;
        test.Text = true;
        test.Wanted = QByteArrayView(*wanted);
        return test;
    }
    // A number column against a text literal needs the text parsed, which may raise an error, so
    // it is not decided here.
    if (literal.Kind != TKind::Number)
        return std::nullopt;
    test.Literal = literal.Num;
    return test;
}

// Whether a record passes a stored test; aPool is the store's byte pool.
inline bool Passes(const TStoredTest &aTest, const char *aPool, quint32 aRecord)
{
    const TColumn &column = *aTest.Column;
    // NULL fails every comparison, <> included, just as in TEvaluator::Compare.
    if (column.IsNull(aRecord))
        return false;
    if (aTest.Text) {
        const TSpan span = column.Spans[aRecord];
        // The lengths are compared first, so memcmp never reads past the end of the wanted bytes.
        const bool equal = span.Length == static_cast<quint32>(aTest.Wanted.size()) &&
                           std::memcmp(aPool + span.Offset, aTest.Wanted.data(), span.Length) == 0;
        // One line serves both operators: for Ne the right side is false, so the record passes
        // when the bytes differ.
        return equal == (aTest.Op == TCompare::Eq);
    }
    const double cell = CellNumber(column, aRecord);
    // Operands go back to their written order, so that 5 < A with A = 7 is tested as 5 < 7 and not
    // as 7 < 5.
    const double a = aTest.FieldLeft ? cell : aTest.Literal;
    const double b = aTest.FieldLeft ? aTest.Literal : cell;
    return Holds(aTest.Op, a < b ? -1 : (a > b ? 1 : 0));
}

// The comparisons of a tree of "and"s into aTests; false when any part is something else.
bool CollectStoredTests(const TNode &aNode, const TDataStore &aStore, std::vector<TStoredTest> &aTests)
{
    // On failure aTests may already hold the tests of the left branch, so the list counts only
    // when the result is true.
    if (aNode.Kind == TKind::And)
        return CollectStoredTests(*aNode.Left, aStore, aTests) && CollectStoredTests(*aNode.Right, aStore, aTests);
    const std::optional<TStoredTest> test = StoredTestOf(aNode, aStore);
    if (!test)
        return false;
    aTests.push_back(*test);
    return true;
}

[[noreturn]] void SyntaxError(const QString &aText, qsizetype aPosition, const QString &aWhat)
{
    // Positions are 0-based inside the parser and 1-based in the message.
    throw EDatabaseError(
        QStringLiteral("Filter expression '%1': %2 at position %3").arg(aText, aWhat).arg(aPosition + 1));
}

// Recursive descent over the filter text:
//   or := and {"or" and};  and := not {"and" not};  not := "not" not | primary
//   primary := "(" or ")" | value ( cmp value | "like" value | "is" ["not"] "null" )
//   value := name | number | string | ("upper"|"lower") "(" value ")" | "-" number
class TParser
{
public:
    TParser(const QString &aText, const TDataStore &aStore) : FText(aText), FStore(aStore) {}

    std::unique_ptr<TNode> Parse()
    {
        auto root = ParseOr(0);
        SkipSpace();
        // Without this check a valid start would hide a wrong rest, as in "A = 1 B = 2".
        if (FPos < FText.size())
            SyntaxError(FText, FPos, QStringLiteral("unexpected text"));
        return root;
    }

private:
    // Bounds the recursion of the parser. Each pair of parentheses costs three levels, so 65 pairs
    // around a simple comparison are accepted and 66 are refused.
    static constexpr int MaxDepth = 200;

    void SkipSpace()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    // The next word (letters, digits, _) without consuming it; empty when none starts here.
    QStringView PeekWord()
    {
        // Leading blanks are consumed even though the word is not, so FPos stands at the word's
        // first character afterwards; TakeKeyword and ParseValue rely on that.
        SkipSpace();
        qsizetype end = FPos;
        if (end < FText.size() && (FText[end].isLetter() || FText[end] == u'_')) {
            while (end < FText.size() && (FText[end].isLetterOrNumber() || FText[end] == u'_'))
                ++end;
        }
        return QStringView(FText).mid(FPos, end - FPos);
    }

    bool TakeKeyword(QStringView aKeyword)
    {
        // Compares the whole word, so "order" is not taken for "or". On failure the word stays for
        // the next attempt.
        const QStringView word = PeekWord();
        if (word.compare(aKeyword, Qt::CaseInsensitive) != 0)
            return false;
        FPos += word.size();
        return true;
    }

    bool TakeChar(QChar aChar)
    {
        SkipSpace();
        if (FPos < FText.size() && FText[FPos] == aChar) {
            ++FPos;
            return true;
        }
        return false;
    }

    void Expect(QChar aChar)
    {
        if (!TakeChar(aChar))
            SyntaxError(FText, FPos, QStringLiteral("'%1' expected").arg(aChar));
    }

    void CheckDepth(int aDepth) const
    {
        if (aDepth > MaxDepth)
            SyntaxError(FText, FPos, QStringLiteral("nested too deeply"));
    }

    static std::unique_ptr<TNode> Binary(TKind aKind, std::unique_ptr<TNode> aLeft, std::unique_ptr<TNode> aRight)
    {
        auto node = std::make_unique<TNode>();
        node->Kind = aKind;
        node->Left = std::move(aLeft);
        node->Right = std::move(aRight);
        return node;
    }

    std::unique_ptr<TNode> ParseOr(int aDepth)
    {
        CheckDepth(aDepth);
        auto left = ParseAnd(aDepth + 1);
        // The loop builds a left-leaning tree: "a or b or c" becomes (a or b) or c, and the
        // operands are evaluated as written.
        while (TakeKeyword(u"or"))
            left = Binary(TKind::Or, std::move(left), ParseAnd(aDepth + 1));
        return left;
    }

    std::unique_ptr<TNode> ParseAnd(int aDepth)
    {
        auto left = ParseNot(aDepth);
        // Taking "and" one level below "or" makes it bind tighter: "a or b and c" means a or (b
        // and c).
        while (TakeKeyword(u"and"))
            left = Binary(TKind::And, std::move(left), ParseNot(aDepth));
        return left;
    }

    std::unique_ptr<TNode> ParseNot(int aDepth)
    {
        CheckDepth(aDepth);
        // "not" applies to the next primary only, so "not a and b" means (not a) and b. Repeated
        // "not"s recurse and count towards the depth limit.
        if (TakeKeyword(u"not"))
            return Binary(TKind::Not, ParseNot(aDepth + 1), nullptr);
        return ParsePrimary(aDepth + 1);
    }

    std::unique_ptr<TNode> ParsePrimary(int aDepth)
    {
        CheckDepth(aDepth);
        // A parenthesis here opens a condition, not a value: "(A) = 1" fails at the closing one
        // with "comparison expected".
        if (TakeChar(u'(')) {
            auto inner = ParseOr(aDepth + 1);
            Expect(u')');
            return inner;
        }
        auto left = ParseValue(aDepth + 1);
        if (TakeKeyword(u"like"))
            return Binary(TKind::Like, std::move(left), ParseValue(aDepth + 1));
        if (TakeKeyword(u"is")) {
            auto node = Binary(TKind::IsNull, std::move(left), nullptr);
            // The optional "not" must be tried before "null" is demanded.
            node->Negate = TakeKeyword(u"not");
            if (!TakeKeyword(u"null"))
                SyntaxError(FText, FPos, QStringLiteral("'null' expected"));
            return node;
        }
        const TCompare op = ParseOperator();
        auto node = Binary(TKind::Compare, std::move(left), ParseValue(aDepth + 1));
        node->Op = op;
        return node;
    }

    TCompare ParseOperator()
    {
        SkipSpace();
        const QStringView rest = QStringView(FText).mid(FPos);
        struct TEntry
        {
            const char16_t *Text;
            TCompare Op;
        };
        // The two-character operators come first; otherwise "<=" would be taken as "<" and leave
        // "=" where a value is expected.
        static constexpr TEntry operators[] = {
            {u"<>", TCompare::Ne}, {u"<=", TCompare::Le}, {u">=", TCompare::Ge},
            {u"=", TCompare::Eq},  {u"<", TCompare::Lt},  {u">", TCompare::Gt},
        };
        for (const TEntry &entry : operators) {
            const QStringView text(entry.Text);
            if (rest.startsWith(text)) {
                FPos += text.size();
                return entry.Op;
            }
        }
        SyntaxError(FText, FPos, QStringLiteral("comparison expected"));
    }

    std::unique_ptr<TNode> ParseValue(int aDepth)
    {
        CheckDepth(aDepth);
        SkipSpace();
        if (FPos >= FText.size())
            SyntaxError(FText, FPos, QStringLiteral("value expected"));
        const QChar c = FText[FPos];
        if (c == u'\'')
            return ParseString();
        if (c.isDigit() || c == u'.' || c == u'-')
            return ParseNumber();
        const QStringView word = PeekWord();
        if (word.isEmpty())
            SyntaxError(FText, FPos, QStringLiteral("value expected"));
        // N'...' reads like a plain string. The prefix must be a capital N directly before the
        // quote; any other N is looked up as a column name.
        if (word == u"N" && FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
            ++FPos;
            return ParseString();
        }
        const bool upper = word.compare(u"upper", Qt::CaseInsensitive) == 0;
        const bool lower = word.compare(u"lower", Qt::CaseInsensitive) == 0;
        const qsizetype start = FPos;
        FPos += word.size();
        // Without a following parenthesis, "upper" and "lower" are ordinary words and can name a
        // column.
        if ((upper || lower) && TakeChar(u'(')) {
            auto node = Binary(upper ? TKind::Upper : TKind::Lower, ParseValue(aDepth + 1), nullptr);
            Expect(u')');
            return node;
        }
        auto node = std::make_unique<TNode>();
        node->Kind = TKind::Field;
        // Names are resolved at parse time, so an unknown field raises an error before any record
        // is tested.
        for (int i = 0; i < FStore.ColumnCount(); ++i) {
            if (word.compare(FStore.Column(i).Def.Name(), Qt::CaseInsensitive) == 0) {
                node->Column = i;
                return node;
            }
        }
        SyntaxError(FText, start, QStringLiteral("unknown field '%1'").arg(word));
    }

    std::unique_ptr<TNode> ParseString()
    {
        // FPos is at the opening quote; start keeps its position for the error message.
        const qsizetype start = FPos++;
        QString text;
        for (;;) {
            if (FPos >= FText.size())
                SyntaxError(FText, start, QStringLiteral("unterminated string"));
            const QChar c = FText[FPos++];
            if (c == u'\'') {
                // A doubled quote stands for one quote in the text: 'O''Neil' reads as O'Neil. A
                // single one ends the string.
                if (FPos < FText.size() && FText[FPos] == u'\'') {
                    ++FPos;
                } else {
                    break;
                }
            }
            text += c;
        }
        auto node = std::make_unique<TNode>();
        node->Kind = TKind::Text;
        node->Str = text;
        // The byte forms are made once per literal here, so testing a record needs no encoding.
        node->Utf16 = QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        bool ok = false;
        QByteArray ansi = EncodeCp1250(text, &ok);
        if (ok)
            node->Ansi = std::move(ansi);
        // Latin-1 covers the characters up to U+00FF; beyond that the optional stays empty and
        // StoredTestOf declines a binary column.
        if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; }))
            node->Latin1 = text.toLatin1();
        return node;
    }

    std::unique_ptr<TNode> ParseNumber()
    {
        const qsizetype start = FPos;
        if (FText[FPos] == u'-')
            ++FPos;
        while (FPos < FText.size() && (FText[FPos].isDigit() || FText[FPos] == u'.'))
            ++FPos;
        bool ok = false;
        const double value = QStringView(FText).mid(start, FPos - start).toDouble(&ok);
        if (!ok || (FPos < FText.size() && (FText[FPos].isLetter() || FText[FPos] == u'_')))
            SyntaxError(FText, start, QStringLiteral("bad number"));
        auto node = std::make_unique<TNode>();
        node->Kind = TKind::Number;
        node->Num = value;
        return node;
    }

    // Held by reference: the text and the store must outlive the parser. The nodes copy what they
    // need from the text.
    const QString &FText;
    const TDataStore &FStore;
    qsizetype FPos = 0;
};

class TEvaluator
{
public:
    TEvaluator(const QString &aText, const TDataStore &aStore, quint32 aRecord)
        : FText(aText), FStore(aStore), FRecord(aRecord)
    {
    }

    bool Test(const TNode &aNode) const
    {
        switch (aNode.Kind) {
        case TKind::And:
            // The right side is evaluated only when the left one holds, so a conversion error in
            // it is raised only for records that get that far.
            return Test(*aNode.Left) && Test(*aNode.Right);
        case TKind::Or:
            return Test(*aNode.Left) || Test(*aNode.Right);
        case TKind::Not:
            // Conditions are plain true or false with no third state. "A = 1" is false for a NULL
            // cell, so "not A = 1" is true for it.
            return !Test(*aNode.Left);
        case TKind::IsNull:
            return (Value(*aNode.Left).Kind == TValue::Null) != aNode.Negate;
        case TKind::Like: {
            const TValue text = Value(*aNode.Left);
            const TValue pattern = Value(*aNode.Right);
            if (text.Kind == TValue::Null || pattern.Kind == TValue::Null)
                return false;
            return LikeMatch(AsText(text), AsText(pattern));
        }
        case TKind::Compare:
            return Compare(aNode);
        default:
            throw EDatabaseError(QStringLiteral("Filter expression '%1': condition expected").arg(FText));
        }
    }

private:
    static QString AsText(const TValue &aValue)
    {
        // Seventeen significant digits are enough to keep any two different doubles apart as text.
        return aValue.Kind == TValue::Text ? aValue.Str : QString::number(aValue.Num, 'g', 17);
    }

    double AsNumber(const TValue &aValue) const
    {
        if (aValue.Kind == TValue::Number)
            return aValue.Num;
        bool ok = false;
        // Surrounding blanks are ignored; an empty text is not a number and raises the error.
        const double value = aValue.Str.trimmed().toDouble(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("Filter expression '%1': '%2' is not a number").arg(FText, aValue.Str));
        return value;
    }

    std::optional<bool> CompareStored(const TNode &aNode) const
    {
        const std::optional<TStoredTest> test = StoredTestOf(aNode, FStore);
        if (!test)
            return std::nullopt;
        return Passes(*test, FStore.Pool().data(), FRecord);
    }

    bool Compare(const TNode &aNode) const
    {
        // The stored test is tried first; an empty result means undecided, not false.
        if (const std::optional<bool> stored = CompareStored(aNode))
            return *stored;
        const TValue left = Value(*aNode.Left);
        const TValue right = Value(*aNode.Right);
        if (left.Kind == TValue::Null || right.Kind == TValue::Null)
            return false;
        int order;
        if (left.Kind == TValue::Text && right.Kind == TValue::Text) {
            // Compares by character code with case significant: 'a' and 'A' differ, and 'Z' sorts
            // before 'a'.
            order = QString::compare(left.Str, right.Str);
        } else {
            // If either side is a number both are compared as numbers, so a text cell "10" is
            // greater than 9.
            const double a = AsNumber(left);
            const double b = AsNumber(right);
            order = a < b ? -1 : (a > b ? 1 : 0);
        }
        return Holds(aNode.Op, order);
    }

    TValue Value(const TNode &aNode) const
    {
        TValue value;
        switch (aNode.Kind) {
        case TKind::Number:
            value.Kind = TValue::Number;
            value.Num = aNode.Num;
            break;
        case TKind::Text:
            value.Kind = TValue::Text;
            value.Str = aNode.Str;
            break;
        case TKind::Upper:
        case TKind::Lower:
            value = Value(*aNode.Left);
            // NULL stays NULL under upper and lower; a number is turned into text first.
            if (value.Kind != TValue::Null) {
                value.Str = aNode.Kind == TKind::Upper ? AsText(value).toUpper() : AsText(value).toLower();
                value.Kind = TValue::Text;
            }
            break;
        case TKind::Field:
            value = Cell(aNode.Column);
            break;
        default:
            throw EDatabaseError(QStringLiteral("Filter expression '%1': value expected").arg(FText));
        }
        return value;
    }

    TValue Cell(int aColumn) const
    {
        TValue value;
        const TColumn &column = FStore.Column(aColumn);
        // The value is still in its initial state, which means NULL.
        if (column.IsNull(FRecord))
            return value;
        switch (column.Storage) {
        case TStorage::Bytes:
            value.Kind = TValue::Text;
            value.Str = FStore.String(aColumn, FRecord);
            break;
        case TStorage::Nested:
            break; // a nested data set compares with nothing
        default:
            value.Kind = TValue::Number;
            value.Num = CellNumber(column, FRecord);
            break;
        }
        return value;
    }

    const QString &FText;
    const TDataStore &FStore;
    quint32 FRecord;
};

} // namespace

// The parser reads the member FText and not the argument, so FText must be initialised before
// FRoot.
TFilterExpression::TFilterExpression(const QString &aText, const TDataStore &aStore)
    : FText(aText), FStore(aStore), FRoot(TParser(FText, aStore).Parse())
{
    // Runs after parsing because the tests point into the tree's literals.
    FAllStored = CollectStoredTests(*FRoot, FStore, FStoredTests);
}

// Defined here, where TNode and TStoredTest are complete types, as destroying them requires.
TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::Matches(quint32 aRecord) const
{
    return TEvaluator(FText, FStore, aRecord).Test(*FRoot);
}

void TFilterExpression::Select(const quint32 *aRecords, std::size_t aCount, std::vector<quint32> &aKept) const
{
    // At least one part needs the tree, so each record is evaluated in full. Kept records are
    // appended in input order in both branches, and aKept is not cleared.
    if (!FAllStored) {
        for (std::size_t i = 0; i < aCount; ++i)
            if (Matches(aRecords[i]))
                aKept.push_back(aRecords[i]);
        return;
    }
    // The pool pointer and the list bounds are fetched once for the whole run; the store must not
    // change meanwhile.
    const char *const pool = FStore.Pool().data();
    const TStoredTest *const first = FStoredTests.data();
    const TStoredTest *const end = first + FStoredTests.size();
    for (std::size_t i = 0; i < aCount; ++i) {
        const quint32 record = aRecords[i];
        const TStoredTest *test = first;
        // Stops at the first failed test; reaching the end means that every "and" part held.
        while (test != end && Passes(*test, pool, record))
            ++test;
        if (test == end)
            aKept.push_back(record);
    }
}
