/*
 * Reads, edits and writes the XML text of a parameter set. ParseLPCConfigDocument first scans the
 * text with a stream reader to limit its depth and note blank values, then builds the DOM and puts
 * those values back. Getlpc_config binds the root, from which the lists hand out handles on
 * branches, sub-branches and items. The handles hold no copies, so a setter changes the shared
 * document at once and LPCConfigDocumentText writes the change. Values stay text and are converted
 * when read, so a malformed number shows up at that point and not while parsing.
 */
#include "core/lpc/LPCConfigXML.h"

#include "core/util/FormatSettings.h"
#include "platform/strings/StrUtils.h"

#include <QDomText>
#include <QXmlStreamReader>

#include <utility>
#include <vector>

namespace {

// Fills with leading zeros up to the width, so 7 at width 3 gives "007"; a longer number is not
// cut.
QString Padded(int aValue, int aWidth)
{
    return QStringLiteral("%1").arg(aValue, aWidth, 10, QLatin1Char('0'));
}

// The number in characters aIndex .. aIndex + aCount - 1 (1-based) of aText.
bool PartAt(const QString &aText, int aIndex, int aCount, int &aValue)
{
    return TryStrToInt(Copy(aText, aIndex, aCount), aValue);
}

bool TryPositionalDateTime(const QString &aText, TDateTime &aValue)
{
    // Four year digits, five two-digit parts, three millisecond digits and six separators make 23
    // characters, as in "2024-03-05 07:08:09.123". The separators are not looked at, so a "T" in
    // the middle reads the same. aValue is set only after every part has proved valid.
    if (aText.size() != 23)
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    if (!PartAt(aText, 1, 4, year) || !PartAt(aText, 6, 2, month) || !PartAt(aText, 9, 2, day) ||
        !PartAt(aText, 12, 2, hour) || !PartAt(aText, 15, 2, minute) || !PartAt(aText, 18, 2, second) ||
        !PartAt(aText, 21, 3, msec))
        return false;
    TDateTime date;
    TDateTime time;
    if (!TDateTime::TryEncodeDate(year, month, day, date) ||
        !TDateTime::TryEncodeTime(hour, minute, second, msec, time))
        return false;
    aValue = TDateTime(date.Value() + time.Value());
    return true;
}

QDomElement FirstChild(const QDomElement &aParent, const QString &aTagName)
{
    return aParent.firstChildElement(aTagName);
}

// The element after aElement in document order (pre-order), or a null element at the end.
QDomElement NextInDocumentOrder(const QDomElement &aElement)
{
    const QDomElement child = aElement.firstChildElement();
    if (!child.isNull())
        return child;
    // Without a child, the next element is the nearest following sibling of the element or of one
    // of its ancestors. The climb ends at the document node, which is not an element.
    for (QDomNode node = aElement; !node.isNull() && node.isElement(); node = node.parentNode()) {
        const QDomElement sibling = node.nextSiblingElement();
        if (!sibling.isNull())
            return sibling;
    }
    return QDomElement();
}

// Gives the elements numbered in aTexts (1-based, document order) back their blank-only text.
void RestoreBlankTexts(QDomDocument &aDocument, const std::vector<std::pair<int, QString>> &aTexts)
{
    // Both sequences are walked once, side by side, so aTexts must be in ascending order of its
    // numbers; an entry out of order would block those after it.
    auto next = aTexts.cbegin();
    int ordinal = 1;
    for (QDomElement e = aDocument.documentElement(); !e.isNull() && next != aTexts.cend();
         e = NextInDocumentOrder(e), ++ordinal) {
        if (ordinal != next->first)
            continue;
        // An element that already has content keeps it; the entry is still used up so the walk can
        // go on to the next one.
        if (!e.hasChildNodes())
            e.appendChild(aDocument.createTextNode(next->second));
        ++next;
    }
}

} // namespace

QString LPCBooleanToText(bool aValue)
{
    return aValue ? QStringLiteral("true") : QStringLiteral("false");
}

bool LPCTextToBoolean(const QString &aText)
{
    if (aText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (aText.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // Whole numbers are tried before decimals: "2" is true here, while "0.5" gets to the second
    // conversion and is true there. Empty text fits neither and ends in the exception.
    qint64 number = 0;
    if (TryStrToInt64(aText, number))
        return number != 0;
    bool ok = false;
    const double value = Trim(aText).toDouble(&ok);
    if (ok)
        return value != 0.0;
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(aText));
}

QString LPCDateTimeToText(TDateTime aValue)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, msec = 0;
    aValue.DecodeDate(year, month, day);
    aValue.DecodeTime(hour, minute, second, msec);
    // The result has the 23 characters that TryPositionalDateTime expects, so stored values are
    // read back by position and do not depend on the format settings.
    return QStringLiteral("%1-%2-%3 %4:%5:%6.%7")
        .arg(Padded(year, 4), Padded(month, 2), Padded(day, 2), Padded(hour, 2), Padded(minute, 2), Padded(second, 2),
             Padded(msec, 3));
}

TDateTime LPCTextToDateTime(const QString &aText)
{
    TDateTime value;
    if (TryPositionalDateTime(aText, value))
        return value;
    if (TryStrToDateTime(aText, value))
        return value;
    // A caller cannot tell unreadable text from a stored zero date.
    return TDateTime();
}

// ---------------------------------------------------------------------------------------------
// Nodes

int TXMLIdNameNode::Id() const
{
    return StrToInt(ChildText(QStringLiteral("id")));
}

void TXMLIdNameNode::SetId(int aValue)
{
    SetChildText(QStringLiteral("id"), QString::number(aValue));
}

QString TXMLIdNameNode::Name() const
{
    return ChildText(QStringLiteral("name"));
}

void TXMLIdNameNode::SetName(const QString &aValue)
{
    SetChildText(QStringLiteral("name"), aValue);
}

QString TXMLIdNameNode::ChildText(const QString &aTagName) const
{
    return FirstChild(FElement, aTagName).text();
}

void TXMLIdNameNode::SetChildText(const QString &aTagName, const QString &aText)
{
    QDomElement child = FirstChild(FElement, aTagName);
    // A missing child is appended last, so in a new element the children stand in the order in
    // which they were first set.
    if (child.isNull())
        child = FElement.appendChild(FElement.ownerDocument().createElement(aTagName)).toElement();
    // All old content goes, not just the first text node, because reading joins the text of
    // everything inside the element.
    while (!child.firstChild().isNull())
        child.removeChild(child.firstChild());
    // Empty text leaves the element in place without content; it reads back as an empty string.
    if (!aText.isEmpty())
        child.appendChild(FElement.ownerDocument().createTextNode(aText));
}

QString TXMLParam_stringType::Value() const
{
    return ChildText(QStringLiteral("value"));
}

void TXMLParam_stringType::SetValue(const QString &aValue)
{
    SetChildText(QStringLiteral("value"), aValue);
}

int TXMLParam_integerType::Value() const
{
    const QString text = ChildText(QStringLiteral("value"));
    return text.isEmpty() ? 0 : StrToInt(text);
}

void TXMLParam_integerType::SetValue(int aValue)
{
    SetChildText(QStringLiteral("value"), QString::number(aValue));
}

bool TXMLParam_booleanType::Value() const
{
    return LPCTextToBoolean(ChildText(QStringLiteral("value")));
}

void TXMLParam_booleanType::SetValue(bool aValue)
{
    SetChildText(QStringLiteral("value"), LPCBooleanToText(aValue));
}

TDateTime TXMLParam_datetimeType::Value() const
{
    return LPCTextToDateTime(ChildText(QStringLiteral("value")));
}

void TXMLParam_datetimeType::SetValue(TDateTime aValue)
{
    SetChildText(QStringLiteral("value"), LPCDateTimeToText(aValue));
}

QString TXMLConfigItemsNode::EditorClassName() const
{
    return FElement.attribute(QStringLiteral("editorClassName"));
}

void TXMLConfigItemsNode::SetEditorClassName(const QString &aValue)
{
    FElement.setAttribute(QStringLiteral("editorClassName"), aValue);
}

// ---------------------------------------------------------------------------------------------
// Lists

template <class TNode> int TXMLNodeList<TNode>::Count() const
{
    int count = 0;
    // Siblings with other tag names are skipped, so the four kinds of items can be mixed under one
    // parent and each list still counts its own.
    for (QDomElement e = FirstChild(FParent, TNode::TagName()); !e.isNull(); e = e.nextSiblingElement(TNode::TagName()))
        ++count;
    return count;
}

// The search starts at the first element on each call, so the cost grows with the index. A
// negative index skips the search and raises like one past the end.
template <class TNode> TNode TXMLNodeList<TNode>::Items(int aIndex) const
{
    int index = 0;
    if (aIndex >= 0) {
        for (QDomElement e = FirstChild(FParent, TNode::TagName()); !e.isNull();
             e = e.nextSiblingElement(TNode::TagName())) {
            if (index++ == aIndex)
                return TNode(e);
        }
    }
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
}

template <class TNode> TNode TXMLNodeList<TNode>::Add()
{
    const QDomElement element = FParent.ownerDocument().createElement(TNode::TagName());
    return TNode(FParent.appendChild(element).toElement());
}

template <class TNode> TNode TXMLNodeList<TNode>::Insert(int aIndex)
{
    const int count = Count();
    if (aIndex < 0 || aIndex > count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    // There is no element to insert before at the end of the list, so Add takes over and places
    // the new one after all children of the parent, whatever their tag. With a string, an integer
    // and a string item, Insert(1) on the string list lands between the integer and the last
    // string, Insert(2) after the last string.
    if (aIndex == count)
        return Add();
    const QDomElement element = FParent.ownerDocument().createElement(TNode::TagName());
    return TNode(FParent.insertBefore(element, Items(aIndex).Element()).toElement());
}

// The list methods are defined in this file, so a new node type needs a line here and its extern
// counterpart in the header, or its lists will not link.
template class TXMLNodeList<TXMLParam_stringType>;
template class TXMLNodeList<TXMLParam_integerType>;
template class TXMLNodeList<TXMLParam_booleanType>;
template class TXMLNodeList<TXMLParam_datetimeType>;
template class TXMLNodeList<TXMLConfig_subbranchType>;
template class TXMLNodeList<TXMLConfig_branchType>;

// ---------------------------------------------------------------------------------------------
// Document

QDomDocument ParseLPCConfigDocument(const QString &aXML)
{
    // The DOM recurses per level when it writes and frees a document: a deeply nested text from
    // the server must not exhaust the stack. A set needs five levels.
    constexpr int MaxDepth = 64;
    // The DOM drops text made only of blanks, yet a string value of blanks is a value: without it
    // the next save would write the value back empty. Such element texts are noted here by the
    // element's position in document order and put back into the parsed document below.
    struct OpenElement
    {
        int ordinal = 0;
        QString text;
        bool onlyBlanks = true;
    };
    // The elements open at the current point, outermost first; the size is the current depth.
    std::vector<OpenElement> open;
    std::vector<std::pair<int, QString>> blankTexts;
    int ordinal = 0;
    QXmlStreamReader reader(aXML);
    // Malformed text also ends this loop, without an exception; setContent below meets the same
    // fault and reports it with its position.
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            // With 64 elements open, the 65th start tag raises. The check runs before the DOM is
            // built, so a text that is too deep never becomes a document.
            if (static_cast<int>(open.size()) >= MaxDepth)
                throw EDOMParseError(QStringLiteral("Elements nested deeper than %1 levels (line %2, column %3)")
                                         .arg(MaxDepth)
                                         .arg(reader.lineNumber())
                                         .arg(reader.columnNumber()));
            // Blanks beside a child element are mere indentation and must not be restored as a
            // value.
            if (!open.empty())
                open.back().onlyBlanks = false;
            open.push_back(OpenElement{++ordinal, QString(), true});
            break;
        case QXmlStreamReader::EndElement:
            if (!open.empty()) {
                // Noted elements have no child elements, so they close in the same order as they
                // open and the list comes out ascending, as RestoreBlankTexts needs.
                if (open.back().onlyBlanks && !open.back().text.isEmpty())
                    blankTexts.emplace_back(open.back().ordinal, open.back().text);
                open.pop_back();
            }
            break;
        case QXmlStreamReader::Characters:
            // Character references count too: "&#32;" is a blank the DOM drops as well.
            if (!open.empty()) {
                // One text can arrive in several pieces, so blanks are collected until the end tag
                // decides whether they were all there was.
                if (reader.text().trimmed().isEmpty())
                    open.back().text += reader.text();
                else
                    open.back().onlyBlanks = false;
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            if (!open.empty())
                open.back().onlyBlanks = false;
            break;
        default:
            break;
        }
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The false switches namespace processing off, so tag names are compared as written.
    if (!document.setContent(aXML, false, &message, &line, &column))
        throw EDOMParseError(QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column));
    RestoreBlankTexts(document, blankTexts);
    return document;
}

TXMLLpc_configType Getlpc_config(QDomDocument &aDocument)
{
    // An existing root is bound whatever its tag name. A created one is added to the caller's
    // document, so it is there when the document is written.
    QDomElement root = aDocument.documentElement();
    if (root.isNull())
        root = aDocument.appendChild(aDocument.createElement(TXMLLpc_configType::TagName())).toElement();
    return TXMLLpc_configType(root);
}

QString LPCConfigDocumentText(const QDomDocument &aDocument)
{
    // The indentation added here stands beside child elements, so a later parse does not mistake
    // it for a blank value.
    return aDocument.toString(2);
}
