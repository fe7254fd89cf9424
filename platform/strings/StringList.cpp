/*
 * Holds an ordered list of texts, each with an optional object, and converts it to and from lines,
 * delimited text and name/value pairs. Everything lives in one vector of items; names and values
 * are cut from the item text on each call, so there is no index to keep in step. FOwnsObjects
 * decides whether an object is deleted when its item is removed or given another object. The
 * delimiter, quote and strictness settings steer both writing and parsing, so they must match for
 * a text to read back as the same list.
 */
#include "platform/strings/StringList.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/object/Object.h"

#include <algorithm>

TStringList::~TStringList()
{
    Clear();
}

void TStringList::CheckIndex(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

void TStringList::FreeObject(TObject *aObject)
{
    // Deleting null does nothing, so items without an object need no test.
    if (FOwnsObjects)
        delete aObject;
}

const QString &TStringList::Strings(int aIndex) const
{
    CheckIndex(aIndex);
    return FItems[static_cast<size_t>(aIndex)].Text;
}

void TStringList::SetStrings(int aIndex, const QString &aText)
{
    CheckIndex(aIndex);
    FItems[static_cast<size_t>(aIndex)].Text = aText;
}

TObject *TStringList::Objects(int aIndex) const
{
    CheckIndex(aIndex);
    return FItems[static_cast<size_t>(aIndex)].Object;
}

void TStringList::SetObjects(int aIndex, TObject *aObject)
{
    CheckIndex(aIndex);
    Item &item = FItems[static_cast<size_t>(aIndex)];
    // Setting the same object again must not free it, or the item would keep a dangling pointer.
    if (item.Object != aObject)
        FreeObject(item.Object);
    item.Object = aObject;
}

int TStringList::Add(const QString &aText)
{
    return AddObject(aText, nullptr);
}

int TStringList::AddObject(const QString &aText, TObject *aObject)
{
    FItems.push_back(Item{aText, aObject});
    return Count() - 1;
}

void TStringList::Insert(int aIndex, const QString &aText, TObject *aObject)
{
    // An index equal to Count() is allowed and appends, which is why CheckIndex is not used.
    if (aIndex < 0 || aIndex > Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    FItems.insert(FItems.begin() + aIndex, Item{aText, aObject});
}

void TStringList::Delete(int aIndex)
{
    CheckIndex(aIndex);
    TObject *object = FItems[static_cast<size_t>(aIndex)].Object;
    // The item leaves the list before its object is deleted, so a destructor that looks at the
    // list does not meet a dangling pointer.
    FItems.erase(FItems.begin() + aIndex);
    FreeObject(object);
}

void TStringList::Clear()
{
    // The items are moved out first, so the list is already empty while the objects' destructors
    // run.
    std::vector<Item> items;
    items.swap(FItems);
    for (const Item &item : items)
        FreeObject(item.Object);
}

void TStringList::AddStrings(const QStringList &aLines)
{
    for (const QString &line : aLines)
        Add(line);
}

void TStringList::Assign(const TStringList &aSource)
{
    // Clearing below would otherwise empty the source as well.
    if (&aSource == this)
        return;
    Clear();
    // An owning list takes the texts without the objects, since two owners would delete the same
    // object twice. FOwnsObjects itself is not copied.
    for (const Item &item : aSource.FItems)
        FItems.push_back(Item{item.Text, FOwnsObjects ? nullptr : item.Object});
    Delimiter = aSource.Delimiter;
    QuoteChar = aSource.QuoteChar;
    NameValueSeparator = aSource.NameValueSeparator;
    StrictDelimiter = aSource.StrictDelimiter;
}

int TStringList::IndexOf(const QString &aText) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].Text.compare(aText, Sensitivity()) == 0)
            return i;
    return -1;
}

int TStringList::IndexOfObject(const TObject *aObject) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].Object == aObject)
            return i;
    return -1;
}

QString TStringList::Names(int aIndex) const
{
    const QString &text = Strings(aIndex);
    // The first separator splits the item: with "=" as separator, "a=b=c" has the name "a" and the
    // value "b=c".
    const qsizetype p = text.indexOf(NameValueSeparator);
    return p < 0 ? QString() : text.left(p);
}

QString TStringList::ValueFromIndex(int aIndex) const
{
    const QString &text = Strings(aIndex);
    const qsizetype p = text.indexOf(NameValueSeparator);
    return p < 0 ? QString() : text.mid(p + 1);
}

int TStringList::IndexOfName(const QString &aName) const
{
    for (int i = 0; i < Count(); ++i) {
        const QString &text = FItems[static_cast<size_t>(i)].Text;
        const qsizetype p = text.indexOf(NameValueSeparator);
        // An item without a separator has no name and is passed over, even when its whole text
        // equals aName.
        if (p >= 0 && QStringView(text).left(p).compare(aName, Sensitivity()) == 0)
            return i;
    }
    return -1;
}

QString TStringList::Values(const QString &aName) const
{
    const int i = IndexOfName(aName);
    // An absent name and a name with an empty value give the same empty answer.
    return i < 0 ? QString() : ValueFromIndex(i);
}

void TStringList::SetValues(const QString &aName, const QString &aValue)
{
    int i = IndexOfName(aName);
    // An empty value removes the first item with that name; later items of the same name stay.
    if (aValue.isEmpty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    if (i < 0)
        i = Add(QString());
    // The text alone is replaced, so an existing item keeps its object and its place.
    SetStrings(i, aName + NameValueSeparator + aValue);
}

QString TStringList::Text() const
{
    QString result;
    // The last item gets a line break too. SetText adds no item after a final break, so the count
    // survives the round trip.
    for (const Item &item : FItems)
        result += item.Text + LineBreak;
    return result;
}

void TStringList::SetText(const QString &aText)
{
    Clear();
    qsizetype start = 0;
    const qsizetype n = aText.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = aText.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            Add(aText.mid(start, i - start));
            // A CR LF pair counts as one break, while "a\r\n\r\nb" still gives an empty item
            // between "a" and "b".
            if (c == QLatin1Char('\r') && i + 1 < n && aText.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
        ++i;
    }
    if (start < n)
        Add(aText.mid(start));
}

QString TStringList::DelimitedText() const
{
    // A single empty item is written as two quotes, because an empty result already stands for an
    // empty list.
    if (Count() == 1 && FItems.front().Text.isEmpty())
        return QString(2, QuoteChar);
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const QString &text = FItems[static_cast<size_t>(i)].Text;
        // Without StrictDelimiter a blank also separates items when read, so a text holding one
        // needs quotes to stay whole.
        const bool needsQuotes = std::any_of(text.begin(), text.end(), [this](QChar c) {
            return c == QuoteChar || c == Delimiter || c.unicode() == 0 || (!StrictDelimiter && c.unicode() <= 0x20);
        });
        if (i > 0)
            result += Delimiter;
        if (needsQuotes) {
            QString inner = text;
            inner.replace(QuoteChar, QString(2, QuoteChar));
            result += QuoteChar + inner + QuoteChar;
        } else {
            result += text;
        }
    }
    return result;
}

void TStringList::SetDelimitedText(const QString &aText)
{
    Clear();
    const qsizetype n = aText.size();
    qsizetype p = 0;
    auto isBlank = [&](qsizetype i) { return i < n && aText.at(i).unicode() >= 1 && aText.at(i).unicode() <= 0x20; };
    auto skipBlanks = [&]() {
        if (!StrictDelimiter)
            while (isBlank(p))
                ++p;
    };
    skipBlanks();
    while (p < n) {
        QString item;
        if (aText.at(p) == QuoteChar) {
            // A quoted item: doubled quotes stand for one; an unterminated quote runs to the end.
            ++p;
            while (p < n) {
                if (aText.at(p) == QuoteChar) {
                    if (p + 1 < n && aText.at(p + 1) == QuoteChar) {
                        item += QuoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += aText.at(p++);
            }
        } else {
            const qsizetype start = p;
            // "a b,c" gives "a", "b" and "c", or "a b" and "c" when StrictDelimiter is set.
            // Between two adjacent delimiters the loop does not move, which yields an empty item.
            while (p < n && aText.at(p) != Delimiter && (StrictDelimiter || aText.at(p).unicode() > 0x20))
                ++p;
            item = aText.mid(start, p - start);
        }
        Add(item);
        skipBlanks();
        if (p < n && aText.at(p) == Delimiter) {
            // A delimiter at the very end announces one more, empty item, which the loop would not
            // reach: "a," gives "a" and "".
            if (p + 1 >= n)
                Add(QString());
            ++p;
            skipBlanks();
        }
    }
}

QString TStringList::CommaText() const
{
    // Destroying the copy cannot free this list's objects: Assign gives an owning list null
    // pointers, and a list that does not own deletes nothing.
    TStringList copy;
    copy.Assign(*this);
    copy.Delimiter = QLatin1Char(',');
    copy.QuoteChar = QLatin1Char('"');
    copy.StrictDelimiter = false;
    return copy.DelimitedText();
}

void TStringList::SetCommaText(const QString &aText)
{
    // The parser reads its settings from the list, so they are switched for the call and put back
    // afterwards.
    const QChar delimiter = Delimiter;
    const QChar quote = QuoteChar;
    const bool strict = StrictDelimiter;
    Delimiter = QLatin1Char(',');
    QuoteChar = QLatin1Char('"');
    StrictDelimiter = false;
    SetDelimitedText(aText);
    Delimiter = delimiter;
    QuoteChar = quote;
    StrictDelimiter = strict;
}

void TStringList::Sort()
{
    // Items whose texts compare equal keep their order, and objects move with their texts.
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const Item &a, const Item &b) { return a.Text.compare(b.Text, Sensitivity()) < 0; });
}

QStringList TStringList::ToQStringList() const
{
    QStringList result;
    result.reserve(Count());
    for (const Item &item : FItems)
        result.append(item.Text);
    return result;
}

int ExtractStrings(const QString &aSeparators, const QString &aWhiteSpace, const QString &aContent,
                   TStringList &aStrings)
{
    // Line breaks are both separators and white space whatever the caller passes, so blank lines
    // are skipped.
    const QString separators = aSeparators + QStringLiteral("\r\n");
    const QString whiteSpace = aWhiteSpace + QStringLiteral("\r\n");
    const qsizetype n = aContent.size();
    int result = 0;
    qsizetype tail = 0;
    QChar quote;
    bool inQuote = false;
    while (tail < n) {
        // White space is dropped before an item but not after it: with "," and " ", "a , b" gives
        // "a " and "b".
        while (tail < n && whiteSpace.contains(aContent.at(tail)))
            ++tail;
        const qsizetype head = tail;
        for (;;) {
            // Inside quotes just the opening kind of quote ends the run, so separators there are
            // plain text. The quotes stay in the item: "a,'b,c'" gives "a" and "'b,c'".
            while (tail < n &&
                   (inQuote ? aContent.at(tail) != quote
                            : !separators.contains(aContent.at(tail)) && aContent.at(tail) != QLatin1Char('\'') &&
                                  aContent.at(tail) != QLatin1Char('"')))
                ++tail;
            if (tail < n && (aContent.at(tail) == QLatin1Char('\'') || aContent.at(tail) == QLatin1Char('"'))) {
                if (inQuote && aContent.at(tail) == quote)
                    inQuote = false;
                else if (!inQuote) {
                    quote = aContent.at(tail);
                    inQuote = true;
                }
                ++tail;
            } else {
                break;
            }
        }
        // Empty items are neither added nor counted, so "a,,b" returns 2. Items are appended to
        // what aStrings already holds.
        if (tail > head) {
            aStrings.Add(aContent.mid(head, tail - head));
            ++result;
        }
        ++tail;
    }
    return result;
}
