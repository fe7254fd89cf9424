// The lpc_config document: value text forms, typed nodes and collections.
#include "core/util/FormatSettings.h"
#include "core/lpc/LPCConfigXML.h"

#include <gtest/gtest.h>

namespace {

// Checks the typed view over an lpc_config XML document: what the values read as, and what the DOM
// holds after a write. The fixture parses this sample, takes its root node and sets a day-first
// date format, which its destructor undoes. Typed items act on the live elements, so tests alter
// the DOM behind an item and read the result through it. Tests named LPCConfigXMLParse use no
// fixture and hand their own text to the parser. Counts and indexes expected below follow from
// this text, so an item added here can shift them.
const char *const SetDocument = R"(<?xml version="1.0" encoding="UTF-8"?>
<lpc_config>
  <config_branch editorClassName="TframeDateFormatsLPCParameterEditor">
    <id>1</id><name>Formaty dat</name>
    <param_integer><id>100</id><name>DateKind</name><value>1</value></param_integer>
    <param_string><id>101</id><name>DateFormat</name><value>yyyy-mm-dd</value></param_string>
    <param_integer><id>103</id><name>Empty</name><value></value></param_integer>
    <param_integer><id>104</id><name>NoValue</name></param_integer>
    <param_boolean><id>-100</id><name>Save</name><value>true</value></param_boolean>
    <config_subbranch editorClassName="TSubEditor"><id>7</id><name>Sub</name>
      <param_string><id>101</id><name>Inner</name><value>in sub</value></param_string>
    </config_subbranch>
    <param_string><id>102</id><name>Later</name><value>after the sub-branch</value></param_string>
  </config_branch>
  <config_branch><id>2</id><name>Bare</name></config_branch>
</lpc_config>
)";

class LPCConfigXML : public ::testing::Test
{
protected:
    LPCConfigXML() : Document(ParseLPCConfigDocument(QString::fromUtf8(SetDocument))), Root(Getlpc_config(Document))
    {
        // A day-first format, so that the general conversion and the positional reading differ.
        TFormatSettings &settings = FormatSettings();
        // FormatSettings() hands out a reference to state that outlives the fixture. With this
        // format 2024-02-29 alone cannot be read by the general conversion, while the same date at
        // the front of a 23-character text still can.
        settings.ShortDateFormat = QStringLiteral("dd.mm.yyyy");
        settings.DateSeparator = QLatin1Char('.');
        settings.TimeSeparator = QLatin1Char(':');
    }
    // Without this reset the day-first format, or a time separator changed inside a test, would
    // leak into the tests that run next.
    ~LPCConfigXML() override { ResetFormatSettings(); }

    // A date-time item whose value element holds aText.
    TXMLParam_datetimeType DateTimeItem(const QString &aText)
    {
        TXMLParam_datetimeType item = Root.Items(1).Param_datetime().Add();
        item.SetId(200);
        // The element is built by hand because SetValue would write its own fixed form; this way
        // unreadable text reaches the reader too.
        QDomElement value = Document.createElement(QStringLiteral("value"));
        value.appendChild(Document.createTextNode(aText));
        item.Element().appendChild(value);
        return item;
    }

    // Members are initialised in the order of declaration, and Root is made from Document, so
    // Document has to stay first.
    QDomDocument Document;
    TXMLLpc_configType Root;
};

} // namespace

TEST_F(LPCConfigXML, DateTimeTextForms)
{
    // The seven fields all differ and the day exists only in leap years, so a swapped or shifted
    // position gives a visibly wrong moment.
    const TDateTime leapMoment = TDateTime::EncodeDateTime(2024, 2, 29, 13, 5, 9, 7);
    struct Case
    {
        const char *Text;
        TDateTime Expected;
    };
    // The positional form has 10 characters of date, 1 between and 12 of time, which makes 23.
    // Text that cannot be read is expected as a default TDateTime, not as an exception, unlike bad
    // integer or boolean text.
    const Case cases[] = {
        {"2024-02-29 13:05:09.007", leapMoment},
        // 23 characters are read by position, whatever the separators.
        {"2024.02.29 13.05.09,007", leapMoment},
        {"2024/02/29T13:05:09|007", leapMoment},
        // An impossible date falls back to the general conversion, which fails too.
        {"2024-02-30 00:00:00.000", TDateTime()},
        {"2024-13-01 00:00:00.000", TDateTime()},
        {"2024-02-29 24:00:00.000", TDateTime()},
        {"20x4-02-29 13:05:09.007", TDateTime()},
        // Other lengths go to the general conversion with the program's format.
        {"29.02.2024 13:05", TDateTime::EncodeDateTime(2024, 2, 29, 13, 5, 0, 0)},
        {"29.02.2024", TDateTime::EncodeDate(2024, 2, 29)},
        {"2024-02-29", TDateTime()},
        {"", TDateTime()},
        {"kiedyś", TDateTime()},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        // The free function and an item's Value() have to agree on the same text.
        EXPECT_EQ(LPCTextToDateTime(text), c.Expected) << c.Text;
        EXPECT_EQ(DateTimeItem(text).Value(), c.Expected) << c.Text;
    }
}

TEST_F(LPCConfigXML, DateTimeIsWrittenWithColonsWhateverTheTimeSeparator)
{
    // If the writer followed the program's settings, the time would come out as 13.05.09 and the
    // expected text below would not match.
    FormatSettings().TimeSeparator = QLatin1Char('.');
    TXMLParam_datetimeType item = Root.Items(0).Param_datetime().Add();
    const TDateTime moment = TDateTime::EncodeDateTime(2024, 2, 29, 13, 5, 9, 7);
    item.SetValue(moment);
    EXPECT_EQ(item.Element().firstChildElement("value").text(), "2024-02-29 13:05:09.007");
    EXPECT_EQ(item.Value(), moment);
    // A default TDateTime is written as the moment it stands for, not as an empty value. The
    // second write also has to replace the first text, since firstChildElement finds the earliest
    // value element.
    item.SetValue(TDateTime());
    EXPECT_EQ(item.Element().firstChildElement("value").text(), "1899-12-30 00:00:00.000");
}

TEST_F(LPCConfigXML, IntegerValues)
{
    const TXMLConfig_branchType branch = Root.Items(0);
    const TXMLParam_integerTypeList integers = branch.Param_integer();
    ASSERT_EQ(integers.Count(), 3);
    EXPECT_EQ(integers[0].Value(), 1);
    EXPECT_EQ(integers[1].Value(), 0) << "an empty value element";
    EXPECT_EQ(integers[2].Value(), 0) << "no value element";
    // This item starts without a value element, so SetValue has to create one. The list then reads
    // -5 at the same index: a copied item refers to the same element and does not hold a copy of
    // the data.
    TXMLParam_integerType item = integers[2];
    item.SetValue(-5);
    EXPECT_EQ(item.Element().firstChildElement("value").text(), "-5");
    EXPECT_EQ(integers[2].Value(), -5);

    QDomElement value = item.Element().firstChildElement("value");
    // SetValue left a text node here, which can be overwritten. An absent or empty value reads as
    // 0, but text that is no number throws, so damaged data is not taken for a zero.
    value.firstChild().setNodeValue("zero");
    EXPECT_THROW(item.Value(), EConvertError);
}

TEST_F(LPCConfigXML, BooleanValues)
{
    struct Case
    {
        const char *Text;
        bool Expected;
    };
    // Words are read whatever their case; among the numbers 0 is false, while 1 and -1 are both
    // true.
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"False", false}, {"0", false}, {"-1", true}, {"1", true}};
    TXMLParam_booleanType item = Root.Items(0).Param_boolean()[0];
    for (const Case &c : cases) {
        item.Element().firstChildElement("value").firstChild().setNodeValue(QString::fromUtf8(c.Text));
        EXPECT_EQ(item.Value(), c.Expected) << c.Text;
    }
    for (const bool value : {true, false}) {
        // Writing gives the lower-case words even though the item last held the number 1.
        item.SetValue(value);
        EXPECT_EQ(item.Element().firstChildElement("value").text(), value ? "true" : "false");
        EXPECT_EQ(item.Value(), value);
    }
    for (const char *bad : {"", "tak", "yes"}) {
        // The old element has to go first, or firstChildElement would still find it ahead of the
        // appended one. When nothing is put back, the item has no value element, and a boolean
        // then throws where an integer would read as 0.
        item.Element().removeChild(item.Element().firstChildElement("value"));
        if (*bad) {
            QDomElement value = Document.createElement("value");
            value.appendChild(Document.createTextNode(QString::fromUtf8(bad)));
            item.Element().appendChild(value);
        }
        EXPECT_THROW(item.Value(), EConvertError) << bad;
    }
}

TEST_F(LPCConfigXML, IdsThatCannotBeReadRaise)
{
    // Add() makes an item without an id child, so SetId has to run before anything reads Id().
    TXMLParam_stringType item = Root.Items(0).Param_string().Add();
    EXPECT_THROW(item.Id(), EConvertError) << "no id element";
    item.SetId(12);
    EXPECT_EQ(item.Id(), 12);
    // Digits after a wrong first character do not help: the text has to be a number as a whole.
    item.Element().firstChildElement("id").firstChild().setNodeValue("x12");
    EXPECT_THROW(item.Id(), EConvertError);
}

TEST_F(LPCConfigXML, BranchesAndTheEditorClassName)
{
    ASSERT_EQ(Root.Count(), 2);
    EXPECT_EQ(Root.Items(0).EditorClassName(), "TframeDateFormatsLPCParameterEditor");
    EXPECT_EQ(Root.Items(1).EditorClassName(), "") << "no attribute";
    EXPECT_EQ(Root.Items(1).Name(), "Bare");
    TXMLConfig_branchType bare = Root.Items(1);
    // Items(1) called again gives another object for the same element, so the attribute set
    // through this one is visible there.
    bare.SetEditorClassName("TOther");
    EXPECT_EQ(Root.Items(1).EditorClassName(), "TOther");
    const TXMLConfig_subbranchType sub = Root.Items(0).Config_subbranch()[0];
    EXPECT_EQ(sub.Id(), 7);
    EXPECT_EQ(sub.EditorClassName(), "TSubEditor");
    // With two branches the valid indexes are 0 and 1, and the nearest ones on either side throw.
    EXPECT_THROW(Root.Items(2), EListError);
    EXPECT_THROW(Root.Items(-1), EListError);
}

TEST_F(LPCConfigXML, ACollectionSeesOnlyItsOwnElements)
{
    const TXMLConfig_branchType branch = Root.Items(0);
    const TXMLParam_stringTypeList strings = branch.Param_string();
    ASSERT_EQ(strings.Count(), 2) << "the sub-branch's string item is not the branch's";
    EXPECT_EQ(strings[0].Value(), "yyyy-mm-dd");
    // The index counts the branch's own string items, so the integers, the boolean and the
    // sub-branch that stand between the two do not matter.
    EXPECT_EQ(strings[1].Value(), "after the sub-branch");
    // The inner item has id 101, the same as the branch's DateFormat, so a lookup that went down
    // into sub-branches could return the wrong one.
    EXPECT_EQ(branch.Config_subbranch()[0].Param_string().Count(), 1);
    EXPECT_EQ(branch.Param_datetime().Count(), 0);
}

TEST_F(LPCConfigXML, AppendingAndInserting)
{
    TXMLConfig_branchType bare = Root.Items(1);
    // The list is taken once, while it is empty, and still counts correctly after the later Add
    // and Insert calls.
    TXMLParam_datetimeTypeList dates = bare.Param_datetime();
    ASSERT_EQ(dates.Count(), 0);
    TXMLParam_datetimeType first = dates.Add();
    first.SetId(100);
    EXPECT_EQ(dates.Count(), 1);
    EXPECT_EQ(bare.Element().lastChildElement().tagName(), "param_datetime") << "after the branch's children";

    TXMLParam_datetimeType before = dates.Insert(0);
    before.SetId(99);
    // An index equal to the count is allowed and appends: with two items, Insert(2) puts the new
    // one last. With three items, Insert(4) lies past that end and throws.
    TXMLParam_datetimeType last = dates.Insert(2);
    last.SetId(101);
    ASSERT_EQ(dates.Count(), 3);
    EXPECT_EQ(dates[0].Id(), 99);
    EXPECT_EQ(dates[1].Id(), 100);
    EXPECT_EQ(dates[2].Id(), 101);
    EXPECT_THROW(dates.Insert(4), EListError);

    TXMLConfig_branchType added = Root.Add();
    added.SetId(3);
    EXPECT_EQ(Root.Count(), 3);
    // Inserting at the front moves the others up by one, so the ids run 0, 1, 2, 3 and match the
    // indexes.
    Root.Insert(0).SetId(0);
    ASSERT_EQ(Root.Count(), 4);
    EXPECT_EQ(Root.Items(0).Id(), 0);
    EXPECT_EQ(Root.Items(1).Id(), 1);
    EXPECT_EQ(Root.Items(3).Id(), 3);
}

TEST_F(LPCConfigXML, SettersReplaceTheTextAndCreateMissingChildren)
{
    TXMLParam_stringType item = Root.Items(0).Param_string().Add();
    // These characters need escaping in XML. The setter takes them raw, and serialising followed
    // by parsing has to give them back unchanged.
    item.SetName("Nazwa & <znaki>");
    item.SetValue("pierwsza");
    item.SetValue("druga");
    EXPECT_EQ(item.Element().elementsByTagName("value").count(), 1);
    EXPECT_EQ(item.Value(), "druga");
    item.SetValue(QString());
    EXPECT_EQ(item.Value(), "");

    // The text survives serialisation and a new parse.
    QDomDocument again = ParseLPCConfigDocument(LPCConfigDocumentText(Document));
    const TXMLParam_stringTypeList strings = Getlpc_config(again).Items(0).Param_string();
    // Add() put the item at the end of the branch, so it is the last string item after the new
    // parse as well.
    EXPECT_EQ(strings[strings.Count() - 1].Name(), "Nazwa & <znaki>");
}

TEST(LPCConfigXMLParse, ValuesMadeOfBlanksAreKeptThroughParseAndSave)
{
    // The text is indented on purpose: blanks between elements are layout and get dropped, while
    // blanks inside a name or value are data and stay.
    const QString text =
        QStringLiteral("<lpc_config>\n  <config_branch>\n    <id>1</id><name> </name>\n"
                       "    <param_string><id>100</id><name>Blanks</name><value>   </value></param_string>\n"
                       "    <param_string><id>101</id><name>Tab</name><value>\t </value></param_string>\n"
                       "    <param_string><id>102</id><name>Empty</name><value></value></param_string>\n"
                       "    <param_string><id>103</id><name>Padded</name><value> a </value></param_string>\n"
                       "    <param_string><id>104</id><name>Refs</name><value>&#32;&#9;</value></param_string>\n"
                       "    <param_string><id>105</id><name>Cdata</name><value><![CDATA[  ]]></value></param_string>\n"
                       "  </config_branch>\n</lpc_config>\n");
    // The lambda returns a value, so it can use only EXPECT checks; the fatal ASSERT forms need a
    // void function. The 8 child nodes are the id, the name and the six items, with no text nodes
    // from the indentation.
    const auto check = [](const QString &aText) {
        QDomDocument document = ParseLPCConfigDocument(aText);
        const TXMLConfig_branchType branch = Getlpc_config(document).Items(0);
        EXPECT_EQ(branch.Name(), " ");
        const TXMLParam_stringTypeList strings = branch.Param_string();
        EXPECT_EQ(strings.Count(), 6);
        EXPECT_EQ(strings[0].Value(), "   ");
        EXPECT_EQ(strings[1].Value(), "\t ");
        EXPECT_EQ(strings[2].Value(), "");
        EXPECT_EQ(strings[3].Value(), " a ");
        EXPECT_EQ(strings[4].Value(), " \t");
        EXPECT_EQ(strings[5].Value(), "  ");
        // The layout between elements is not taken for text.
        EXPECT_EQ(branch.Element().childNodes().count(), 8);
        return LPCConfigDocumentText(document);
    };
    // Read from the server, saved, and read again: the blanks travel both ways.
    const QString saved = check(text);
    // The second save has to equal the first. The original text is not compared, because its
    // layout need not survive.
    EXPECT_EQ(check(saved), saved);
}

TEST(LPCConfigXMLParse, TextThatIsNotXmlRaises)
{
    // An unclosed element, a wrong end tag and plain words raise the same type, so a caller needs
    // one handler.
    for (const char *text : {"", "<lpc_config>", "<a></b>", "nie xml"})
        EXPECT_THROW(ParseLPCConfigDocument(QString::fromUtf8(text)), EDOMParseError) << text;
}

TEST(LPCConfigXMLParse, DeeplyNestedTextIsRefused)
{
    // The root counts as a level: nested(64) is lpc_config with 63 elements inside it.
    const auto nested = [](int aLevels) {
        return QStringLiteral("<lpc_config>") + QStringLiteral("<a>").repeated(aLevels - 1) +
               QStringLiteral("</a>").repeated(aLevels - 1) + QStringLiteral("</lpc_config>");
    };
    // Depth 64 is the last one accepted and 65 the first refused, so the pair pins the limit from
    // both sides.
    EXPECT_NO_THROW(ParseLPCConfigDocument(nested(64)));
    EXPECT_THROW(ParseLPCConfigDocument(nested(65)), EDOMParseError);
    // This text is far too deep and also never closed; it has to end in the same exception and not
    // exhaust the stack.
    EXPECT_THROW(ParseLPCConfigDocument(QStringLiteral("<lpc_config>") + QStringLiteral("<a>").repeated(50000)),
                 EDOMParseError);
}
