// The base of the parameter sets: item look-ups, the required and optional property patterns,
// and the sets of the devices, the card system and the default address.
#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/lpc/LPCVQDevicesParameters.h"
#include "core/lpc/LPCVQParametersParameters.h"

#include <gtest/gtest.h>

namespace {

// The one message for a missing parent and for a missing item alike, so a test cannot tell from
// the text which of the two was absent.
const QString NotFound = QStringLiteral("Nie można znaleźć Branch ani Subbranch");

// A set with one property of each pattern and type.
class TTestParameters : public TBaseLPCParameters
{
public:
    QString ClassName() const override { return QStringLiteral("TTestParameters"); }
    // Has to be overridden, because the base version raises.
    int ParamID() const override { return 900; }

    // Looks for an integer item with id 100 in the branch with id 1 and raises when it is not
    // there.
    int Required() const { return RequiredValue<IXMLParam_integerType>(100); }
    // Changes an existing item only. Unlike the optional setters it takes no item name, since it
    // never creates one.
    void SetRequired(int aValue) { SetRequiredValue<IXMLParam_integerType>(100, aValue); }
    // The second argument is returned when the item is missing, and the document stays as it was.
    QString Title() const { return OptionalValue<IXMLParam_stringType>(101, QStringLiteral("brak")); }
    void SetTitle(const QString &aValue)
    {
        // The name is needed only when the item has to be created. An existing item is found by
        // its id.
        SetOptionalValue<IXMLParam_stringType>(101, QStringLiteral("Title"), aValue);
    }
    bool UseStreetBuildingDictionary() const { return OptionalValue<IXMLParam_booleanType>(102, true); }
    void SetUseStreetBuildingDictionary(bool aValue)
    {
        SetOptionalValue<IXMLParam_booleanType>(102, QStringLiteral("UseStreetBuildingDictionary"), aValue);
    }
    TDateTime ValidFrom() const { return OptionalValue<IXMLParam_datetimeType>(103, TDateTime()); }
    void SetValidFrom(TDateTime aValue)
    {
        SetOptionalValue<IXMLParam_datetimeType>(103, QStringLiteral("ValidFrom"), aValue);
    }

    using TBaseLPCParameters::AddStringParam;
    using TBaseLPCParameters::FindIntegerParam;
    using TBaseLPCParameters::FindStringParam;
};

// Builds one branch as text. The attribute is left out altogether when none is given, which is a
// different case from an empty one.
QString Branch(int aId, const QString &aItems, const QString &aAttribute = QString())
{
    // Each arg call fills the lowest marker still in the text. The items go in last, so a percent
    // marker inside them is not taken for one of the template's own.
    return QStringLiteral("<config_branch%1><id>%2</id><name>Gałąź %2</name>%3</config_branch>")
        .arg(aAttribute.isEmpty() ? QString() : QStringLiteral(" editorClassName=\"%1\"").arg(aAttribute))
        .arg(aId)
        .arg(aItems);
}

// Builds one typed item; the type becomes part of the tag name. Name and value are inserted
// unescaped, so they must already be valid XML text.
QString Item(const char *aType, int aId, const QString &aName, const QString &aValue)
{
    return QStringLiteral("<param_%1><id>%2</id><name>%3</name><value>%4</value></param_%1>")
        .arg(QLatin1String(aType))
        .arg(aId)
        .arg(aName, aValue);
}

QString Config(const QString &aBranches)
{
    return QStringLiteral("<lpc_config>%1</lpc_config>").arg(aBranches);
}

// Fails when the call raises nothing or raises an Exception with another text. An exception of
// another type passes through and fails the test by itself.
template <class F> void ExpectNotFound(F aCall)
{
    try {
        aCall();
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), NotFound);
    }
}

} // namespace

TEST(BaseLPCParameters, RequiredItemsRaiseWhenMissing)
{
    TTestParameters set;
    ExpectNotFound([&] { set.Required(); }); // before Load
    set.Load(Config(Branch(1, Item("integer", 100, "Required", "4"))));
    EXPECT_EQ(set.Required(), 4);
    set.SetRequired(5);
    EXPECT_EQ(set.Required(), 5);

    // The look-up goes by type and id together, so a string item with id 100 does not satisfy an
    // integer property.
    set.Load(Config(Branch(1, Item("string", 100, "Same id, other type", "x"))));
    ExpectNotFound([&] { set.Required(); });
    ExpectNotFound([&] { set.SetRequired(1); });
    // The item is correct but sits in branch 2. Only the branch with id 1 is searched.
    set.Load(Config(Branch(2, Item("integer", 100, "Required", "4"))));
    ExpectNotFound([&] { set.Required(); });
}

TEST(BaseLPCParameters, OptionalItemsGiveDefaultsAndAreAddedOnceOnWriting)
{
    TTestParameters set;
    set.Load(Config(Branch(1, Item("integer", 100, "Required", "4")) + Branch(2, QString())));
    // The text taken before the reads shows that returning a default does not write it into the
    // document.
    const QString before = set.GetXML();
    EXPECT_EQ(set.Title(), "brak");
    EXPECT_TRUE(set.UseStreetBuildingDictionary());
    EXPECT_EQ(set.ValidFrom(), TDateTime());
    EXPECT_EQ(set.GetXML(), before) << "reading adds nothing";

    // The second call has to find the item added by the first. A duplicate would make the count
    // below 2.
    set.SetUseStreetBuildingDictionary(false);
    set.SetUseStreetBuildingDictionary(false);
    set.SetTitle("Tytuł");
    set.SetTitle("Nowy tytuł");
    const TDateTime validFrom = TDateTime::EncodeDateTime(2025, 1, 31, 8, 0, 0, 0);
    set.SetValidFrom(validFrom);

    // This argument is a position and not an id: position 0 holds branch 1.
    const IXMLConfig_branchType branch = set.GetConfigBranch(0);
    ASSERT_EQ(branch.Param_boolean().Count(), 1);
    EXPECT_EQ(branch.Param_boolean()[0].Name(), "UseStreetBuildingDictionary");
    EXPECT_EQ(branch.Param_boolean()[0].Id(), 102);
    ASSERT_EQ(branch.Param_string().Count(), 1);
    EXPECT_EQ(branch.Param_string()[0].Name(), "Title");
    EXPECT_EQ(branch.Param_string()[0].Value(), "Nowy tytuł");
    EXPECT_EQ(branch.Element().lastChildElement().tagName(), "param_datetime") << "appended at the end of branch 1";
    // The two child elements are the id and the name that Branch writes.
    EXPECT_EQ(set.GetConfigBranch(1).Element().childNodes().count(), 2) << "branch 2 untouched";

    // The items written survive the text form.
    TTestParameters reloaded;
    reloaded.Load(set.GetXML());
    // The default of this property is true, so false proves that the stored item was read back.
    EXPECT_FALSE(reloaded.UseStreetBuildingDictionary());
    EXPECT_EQ(reloaded.Title(), "Nowy tytuł");
    EXPECT_EQ(reloaded.ValidFrom(), validFrom);
}

TEST(BaseLPCParameters, WritingAnOptionalItemWithoutBranchOneRaises)
{
    TTestParameters set;
    set.Load(Config(Branch(2, QString())));
    // Reading gets by without branch 1 and gives the default. Writing needs the branch as the
    // place for the new item and does not create it.
    EXPECT_EQ(set.Title(), "brak");
    ExpectNotFound([&] { set.SetTitle("x"); });
}

TEST(BaseLPCParameters, LookUpsByParentKind)
{
    TTestParameters set;
    // Item id 101 occurs both in branch 1 and in sub-branch 5, so only the parent's id and kind
    // tell the two apart.
    set.Load(Config(Branch(1, Item("string", 101, "Branch", "w gałęzi") +
                                  "<config_subbranch editorClassName=\"TSubEditor\"><id>5</id><name>Pod</name>" +
                                  Item("string", 101, "Sub", "w podgałęzi") + "</config_subbranch>") +
                    Branch(2, "<config_subbranch><id>6</id><name>Druga</name></config_subbranch>")));
    IXMLParam_stringType node;
    ASSERT_TRUE(set.FindStringParam(1, 101, lpkBranch, true, node));
    EXPECT_EQ(node.Value(), "w gałęzi");
    ASSERT_TRUE(set.FindStringParam(5, 101, lpkSubBranch, true, node));
    EXPECT_EQ(node.Value(), "w podgałęzi");
    // The fourth argument chooses between raising and returning false. In the latter case the node
    // is also reset, so the item found just before does not linger in it.
    EXPECT_FALSE(set.FindStringParam(1, 101, 2, false, node)) << "an unknown parent kind finds no parent";
    EXPECT_TRUE(node.IsNull());
    ExpectNotFound([&] { set.FindStringParam(1, 101, 2, true, node); });
    // Sub-branch 6 exists but has no items, which raises the same message as a missing parent.
    ExpectNotFound([&] { set.FindStringParam(6, 101, lpkSubBranch, true, node); });
    // Sub-branches are found by id alone, across branches: 5 lies in branch 1 and 6 in branch 2.
    EXPECT_EQ(set.GetSubBranchEditorClassName(5), "TSubEditor");
    EXPECT_EQ(set.GetSubBranchEditorClassName(6), "");
    EXPECT_TRUE(set.FindSubBranch(9).IsNull());

    QString parentName;
    EXPECT_EQ(set.GetStringParams(5, lpkSubBranch, parentName).Count(), 1);
    EXPECT_EQ(parentName, "Pod");
    // A missing parent gives an empty list here and clears the name left over from the previous
    // call.
    EXPECT_EQ(set.GetIntegerParams(9, lpkBranch, parentName).Count(), 0);
    EXPECT_EQ(parentName, "");

    // Appending does not look for an existing id; a missing parent always raises.
    set.AddStringParam(1, 101, lpkBranch, "Second", "druga");
    ASSERT_TRUE(set.FindStringParam(1, 101, lpkBranch, true, node));
    EXPECT_EQ(node.Value(), "w gałęzi") << "the first item with the id counts";
    ExpectNotFound([&] { set.AddStringParam(3, 101, lpkBranch, "x", "x"); });
}

TEST(BaseLPCParameters, StringItemByName)
{
    TTestParameters set;
    set.Load(
        Config(Branch(1, Item("string", 100, "Szukany", "jeden")) + Branch(2, Item("string", 100, "Inny", "dwa"))));
    ASSERT_FALSE(set.GetStringParamByName("Szukany").IsNull());
    EXPECT_EQ(set.GetStringParamByName("Szukany").Value(), "jeden");
    // The search goes on to the next branch when the first one has no item of that name.
    EXPECT_EQ(set.GetStringParamByName("Inny").Value(), "dwa");
    EXPECT_TRUE(set.GetStringParamByName("szukany").IsNull()) << "names compare with case";

    // Branch ids 1 and 3: the search reaches id 2, which does not exist.
    set.Load(Config(Branch(1, QString()) + Branch(3, Item("string", 100, "Szukany", "trzy"))));
    ExpectNotFound([&] { set.GetStringParamByName("Szukany"); });
}

TEST(BaseLPCParameters, SaveOnCloseEditorAndTheEditorClassName)
{
    TTestParameters set;
    set.Load(Config(Branch(1, QString(), "TframeTestEditor")));
    // Without the boolean item -100 the answer is true, so a set has to switch this off
    // explicitly.
    EXPECT_TRUE(set.SaveOnCloseEditor());
    EXPECT_EQ(set.GetBranchEditorClassName(1), "TframeTestEditor");
    // A missing branch raises, whereas an existing branch without the attribute gives an empty
    // string.
    ExpectNotFound([&] { set.GetBranchEditorClassName(2); });
    set.Load(Config(Branch(1, Item("boolean", -100, "Zapis", "false"))));
    EXPECT_FALSE(set.SaveOnCloseEditor());
    EXPECT_EQ(set.GetBranchEditorClassName(1), "");
}

TEST(BaseLPCParameters, BeforeLoadAndAfterAFailedLoad)
{
    // The base can be created and asked before Load. Its look-ups then give empty results, while
    // ParamID is left to the derived sets.
    TBaseLPCParameters base;
    EXPECT_EQ(base.ConfigBranchCount(), 0);
    EXPECT_EQ(base.GetXML(), "");
    EXPECT_TRUE(base.SaveOnCloseEditor());
    EXPECT_TRUE(base.FindBranch(1).IsNull());
    try {
        base.ParamID();
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "No implementation for method ParamID in TBaseLPCParameters");
    }

    TTestParameters set;
    set.Load(Config(Branch(1, Item("integer", 100, "Required", "4"))));
    // Parsing fails before the current document is replaced, so the set can still be used after
    // the exception.
    EXPECT_THROW(set.Load("<lpc_config><config_branch>"), EDOMParseError);
    EXPECT_EQ(set.Required(), 4) << "the previous document stays";
    EXPECT_EQ(set.ConfigBranchCount(), 1);
}

TEST(LPCParameterSets, PropertiesMapToTheirItems)
{
    using TSet = TLPCVQDevicesParameters;
    // Pairs each property with its item id through member pointers, so one loop can check getters
    // and setters that differ only in the id.
    struct Property
    {
        const char *Name;
        int Item;
        int (TSet::*Get)() const;
        void (TSet::*Set)(int);
    };
    // Id 106 is absent because it belongs to the string property URL, which is checked after the
    // loop.
    const Property properties[] = {
        {"ShowName", 100, &TSet::ShowName, &TSet::SetShowName},
        {"ShowPESEL", 101, &TSet::ShowPESEL, &TSet::SetShowPESEL},
        {"ShowAddress", 102, &TSet::ShowAddress, &TSet::SetShowAddress},
        {"ShowPhoto", 103, &TSet::ShowPhoto, &TSet::SetShowPhoto},
        {"ShowBirthDate", 104, &TSet::ShowBirthDate, &TSet::SetShowBirthDate},
        {"ShowBirthYear", 105, &TSet::ShowBirthYear, &TSet::SetShowBirthYear},
        {"ShowAll", 107, &TSet::ShowAll, &TSet::SetShowAll},
    };
    for (const Property &p : properties) {
        TSet set;
        // The item is simply named "x", which shows that properties find their items by id and not
        // by name.
        set.Load(Config(Branch(1, Item("integer", p.Item, "x", "1"))));
        EXPECT_EQ((set.*p.Get)(), 1) << p.Name;
        (set.*p.Set)(0);
        EXPECT_EQ(set.GetConfigBranch(0).Param_integer()[0].Value(), 0) << p.Name;
        // Without the item both the getter and the setter raise, so these properties follow the
        // required pattern.
        set.Load(Config(Branch(1, QString())));
        ExpectNotFound([&] { (set.*p.Get)(); });
        ExpectNotFound([&] { (set.*p.Set)(1); });
    }
    TLPCVQDevicesParameters devicesSet;
    devicesSet.Load(Config(Branch(1, Item("string", 106, "URL", "https://karta.example/"))));
    EXPECT_EQ(devicesSet.URL(), "https://karta.example/");
    EXPECT_EQ(devicesSet.ParamID(), 229);

    TLPCVQParametersParameters card;
    card.Load(Config(Branch(1, Item("integer", 100, "a", "-1") + Item("integer", 101, "b", "0"))));
    EXPECT_EQ(card.ParamID(), 230);
    EXPECT_EQ(card.SetPassangerCard(), -1);
    EXPECT_EQ(card.SetUseData(), 0) << "0: card use is not recorded, unlike -1";
    card.SetSetUseData(-1);
    EXPECT_EQ(card.SetUseData(), -1);
}

TEST(LPCParameterSets, AddressSetWithoutTheRegisteredAddressItemRaises)
{
    TLPCVQAddressParameters set;
    // Only item 100 is present, so the first property can be read while the second, on item 101,
    // raises.
    set.Load(Config(Branch(1, Item("integer", 100, "SetAdresZamieszkania", "1"))));
    EXPECT_EQ(set.ParamID(), 308);
    EXPECT_EQ(set.SetAdresZamieszkania(), 1);
    ExpectNotFound([&] { set.SetAdresZameldowania(); });
    set.Load(Config(Branch(1, Item("integer", 100, "a", "0") + Item("integer", 101, "b", "1"))));
    EXPECT_EQ(set.SetAdresZameldowania(), 1);
    // The values go from 0 and 1 to 1 and 0. As the two always differ, a setter writing to the
    // wrong item would show.
    set.SetSetAdresZamieszkania(1);
    set.SetSetAdresZameldowania(0);
    EXPECT_EQ(set.SetAdresZamieszkania(), 1);
    EXPECT_EQ(set.SetAdresZameldowania(), 0);
}
