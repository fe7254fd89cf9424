#include "platform/dataset/FilterExpression.h"

#include "platform/dataset/DataStore.h"
#include "platform/exceptions/Exceptions.h"

#include <QStringView>

#include <cmath>
#include <vector>

namespace {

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
    qsizetype t = 0, p = 0, star = -1, mark = 0;
    while (t < aText.size()) {
        if (p < aPattern.size() && (aPattern[p] == u'_' || aPattern[p] == aText[t])) {
            ++t;
            ++p;
        } else if (p < aPattern.size() && aPattern[p] == u'%') {
            star = p++;
            mark = t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < aPattern.size() && aPattern[p] == u'%')
        ++p;
    return p == aPattern.size();
}

} // namespace

struct TFilterExpression::TNode
{
    TKind Kind;
    TCompare Op = TCompare::Eq;
    int Column = -1;
    double Num = 0;
    QString Str;
    bool Negate = false;
    std::unique_ptr<TNode> Left;
    std::unique_ptr<TNode> Right;
};

namespace {

using TNode = TFilterExpression::TNode;

[[noreturn]] void SyntaxError(const QString &aText, qsizetype aPosition, const QString &aWhat)
{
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
        if (FPos < FText.size())
            SyntaxError(FText, FPos, QStringLiteral("unexpected text"));
        return root;
    }

private:
    static constexpr int MaxDepth = 200;

    void SkipSpace()
    {
        while (FPos < FText.size() && FText[FPos].isSpace())
            ++FPos;
    }

    // The next word (letters, digits, _) without consuming it; empty when none starts here.
    QStringView PeekWord()
    {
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
        while (TakeKeyword(u"or"))
            left = Binary(TKind::Or, std::move(left), ParseAnd(aDepth + 1));
        return left;
    }

    std::unique_ptr<TNode> ParseAnd(int aDepth)
    {
        auto left = ParseNot(aDepth);
        while (TakeKeyword(u"and"))
            left = Binary(TKind::And, std::move(left), ParseNot(aDepth));
        return left;
    }

    std::unique_ptr<TNode> ParseNot(int aDepth)
    {
        CheckDepth(aDepth);
        if (TakeKeyword(u"not"))
            return Binary(TKind::Not, ParseNot(aDepth + 1), nullptr);
        return ParsePrimary(aDepth + 1);
    }

    std::unique_ptr<TNode> ParsePrimary(int aDepth)
    {
        CheckDepth(aDepth);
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
        if (word == u"N" && FPos + 1 < FText.size() && FText[FPos + 1] == u'\'') {
            ++FPos;
            return ParseString();
        }
        const bool upper = word.compare(u"upper", Qt::CaseInsensitive) == 0;
        const bool lower = word.compare(u"lower", Qt::CaseInsensitive) == 0;
        const qsizetype start = FPos;
        FPos += word.size();
        if ((upper || lower) && TakeChar(u'(')) {
            auto node = Binary(upper ? TKind::Upper : TKind::Lower, ParseValue(aDepth + 1), nullptr);
            Expect(u')');
            return node;
        }
        auto node = std::make_unique<TNode>();
        node->Kind = TKind::Field;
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
        const qsizetype start = FPos++;
        QString text;
        for (;;) {
            if (FPos >= FText.size())
                SyntaxError(FText, start, QStringLiteral("unterminated string"));
            const QChar c = FText[FPos++];
            if (c == u'\'') {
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
            return Test(*aNode.Left) && Test(*aNode.Right);
        case TKind::Or:
            return Test(*aNode.Left) || Test(*aNode.Right);
        case TKind::Not:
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
        return aValue.Kind == TValue::Text ? aValue.Str : QString::number(aValue.Num, 'g', 17);
    }

    double AsNumber(const TValue &aValue) const
    {
        if (aValue.Kind == TValue::Number)
            return aValue.Num;
        bool ok = false;
        const double value = aValue.Str.trimmed().toDouble(&ok);
        if (!ok)
            throw EDatabaseError(QStringLiteral("Filter expression '%1': '%2' is not a number").arg(FText, aValue.Str));
        return value;
    }

    bool Compare(const TNode &aNode) const
    {
        const TValue left = Value(*aNode.Left);
        const TValue right = Value(*aNode.Right);
        if (left.Kind == TValue::Null || right.Kind == TValue::Null)
            return false;
        int order;
        if (left.Kind == TValue::Text && right.Kind == TValue::Text) {
            order = QString::compare(left.Str, right.Str);
        } else {
            const double a = AsNumber(left);
            const double b = AsNumber(right);
            order = a < b ? -1 : (a > b ? 1 : 0);
        }
        switch (aNode.Op) {
        case TCompare::Eq:
            return order == 0;
        case TCompare::Ne:
            return order != 0;
        case TCompare::Lt:
            return order < 0;
        case TCompare::Gt:
            return order > 0;
        case TCompare::Le:
            return order <= 0;
        case TCompare::Ge:
            return order >= 0;
        }
        return false;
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
        if (column.IsNull(FRecord))
            return value;
        value.Kind = TValue::Number;
        switch (column.Storage) {
        case TStorage::Int32:
            value.Num = column.Int32s[FRecord];
            break;
        case TStorage::Int64:
            value.Num = static_cast<double>(column.Int64s[FRecord]);
            if (column.Def.DataType() == TFieldType::ftCurrency || column.Def.DataType() == TFieldType::ftBCD)
                value.Num /= 10000.0;
            break;
        case TStorage::Bool:
            value.Num = column.Bools[FRecord] ? 1 : 0;
            break;
        case TStorage::Double:
            value.Num = column.Doubles[FRecord];
            break;
        case TStorage::Bytes:
            value.Kind = TValue::Text;
            value.Str = FStore.String(aColumn, FRecord);
            break;
        case TStorage::Decimal:
            value.Num = column.Decimals[FRecord].ToDouble();
            break;
        case TStorage::Nested:
            value.Kind = TValue::Null; // a nested data set compares with nothing
            break;
        }
        return value;
    }

    const QString &FText;
    const TDataStore &FStore;
    quint32 FRecord;
};

} // namespace

TFilterExpression::TFilterExpression(const QString &aText, const TDataStore &aStore)
    : FText(aText), FStore(aStore), FRoot(TParser(FText, aStore).Parse())
{
}

TFilterExpression::~TFilterExpression() = default;

bool TFilterExpression::Matches(quint32 aRecord) const
{
    return TEvaluator(FText, FStore, aRecord).Test(*FRoot);
}
