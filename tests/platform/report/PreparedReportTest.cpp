// Prepared pages in the engine's XML: read, objects found and changed by their source name, written
// back.
#include "platform/report/FrxXml.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportErrors.h"

#include <gtest/gtest.h>

namespace {

// One line, as the engine's preview saves it.
const QByteArray Prepared =
    "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>"
    "<preparedreport><previewpages>"
    "<page0 PaperWidth=\"210\"><b4 t=\"64,25\"><m13 u=\"Action Club\"/><m14/><p1 ImageIndex=\"0\"/></b4></page0>"
    "<page0><b4 t=\"64,25\"><m13 u=\"Blue Sports\" Font.Color=\"255\"/></b4></page0>"
    "</previewpages><outline/>"
    "<logicalpagenumbers><page n=\"1\" t=\"2\"/><page n=\"2\" t=\"2\"/></logicalpagenumbers>"
    "<report><TfrxReport Version=\"6.9.3\" DotMatrixReport=\"False\"/></report>"
    "<sourcepages><TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\">"
    "<TfrxMasterData Name=\"MasterData1\" Height=\"20\" Top=\"64,25\" Width=\"718,1107\">"
    "<TfrxMemoView Name=\"Memo5\" Left=\"0\" Top=\"0\" Width=\"100\" Height=\"18\" "
    "Text=\"[Customers.&#34;Company&#34;]\"/>"
    "<TfrxMemoView Name=\"mmoStatic\" Left=\"100\" Width=\"100\" Height=\"18\" Text=\"Stały\"/>"
    "<TfrxPictureView Name=\"Picture1\" Left=\"200\" Width=\"10\" Height=\"10\"/>"
    "</TfrxMasterData></TfrxReportPage></sourcepages>"
    "<dictionary><b4 name=\"Page1.MasterData1\"/><m13 name=\"Page1.Memo5\"/><m14 name=\"Page1.mmoStatic\"/>"
    "<p1 name=\"Page1.Picture1\"/></dictionary>"
    "<picturecache><item stream=\"424D3A00\"/></picturecache><postprocessing/></preparedreport>";

TEST(PreparedReport, ReadsFindsChangesAndWritesBack)
{
    ASSERT_TRUE(TfrxPreparedReport::IsPrepared(Prepared));
    TfrxPreparedReport prepared;
    prepared.LoadFromBytes(Prepared);
    EXPECT_EQ(prepared.SaveToBytes(), Prepared);
    ASSERT_EQ(prepared.PageCount(), 2);
    ASSERT_NE(prepared.Report(), nullptr);
    EXPECT_EQ(prepared.Report()->Version(), QStringLiteral("6.9.3"));
    ASSERT_EQ(prepared.SourcePages().size(), 1u);
    EXPECT_EQ(prepared.SourcePageOf(*prepared.Page(1)), prepared.SourcePages()[0]);

    const std::vector<TfrxComponent *> memos = prepared.FindObjects(u"MEMO5");
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(prepared.ObjectText(*memos[0]), QStringLiteral("Action Club"));
    EXPECT_EQ(prepared.ObjectText(*memos[1]), QStringLiteral("Blue Sports"));
    EXPECT_EQ(prepared.ObjectProp(*memos[1], u"Font.Color"), QStringLiteral("255"));
    EXPECT_EQ(prepared.ObjectProp(*memos[0], u"Width"), QStringLiteral("100")) << "from the source object";
    const std::vector<TfrxComponent *> statics = prepared.FindObjects(u"mmoStatic");
    ASSERT_EQ(statics.size(), 1u);
    EXPECT_EQ(prepared.ObjectText(*statics[0]), QString::fromUtf8("Stały"));
    EXPECT_EQ(prepared.CachedPicture(0), QByteArray("BM:\0", 4));
    EXPECT_TRUE(prepared.CachedPicture(1).isEmpty());

    prepared.SetObjectText(*memos[1], QString::fromUtf8("Zmieniony <tekst>"));
    TfrxPreparedReport again;
    again.LoadFromBytes(prepared.SaveToBytes());
    EXPECT_EQ(again.ObjectText(*again.FindObjects(u"Memo5")[1]), QString::fromUtf8("Zmieniony <tekst>"));
    EXPECT_FALSE(again.SaveToBytes().contains('\n')) << "prepared pages stay one line";
}

TEST(PreparedReport, BuildsPagesWithReferences)
{
    TfrxPreparedReport prepared;
    TfrxComponent *page = prepared.AddPage(0);
    const QString band = prepared.Reference(QStringLiteral("Page1.MasterData1"), QLatin1Char('b'));
    const QString memo = prepared.Reference(QStringLiteral("Page1.Memo1"), QLatin1Char('m'));
    EXPECT_EQ(prepared.Reference(QStringLiteral("page1.memo1"), QLatin1Char('m')), memo);
    EXPECT_NE(band, memo);
    TfrxComponent *b = page->AddChild(std::make_unique<TfrxComponent>(band));
    prepared.SetObjectText(*b->AddChild(std::make_unique<TfrxComponent>(memo)), QStringLiteral("x"));
    EXPECT_EQ(prepared.AddCachedPicture("BMxx"), 0);
    EXPECT_EQ(prepared.AddCachedPicture("BMyy"), 1);
    prepared.SetLogicalPageNumbers({{1, 1}});

    TfrxPreparedReport again;
    again.LoadFromBytes(prepared.SaveToBytes());
    ASSERT_EQ(again.PageCount(), 1);
    EXPECT_EQ(again.DictionaryName(*again.FindObjects(u"Memo1")[0]), QStringLiteral("Page1.Memo1"));
    EXPECT_EQ(again.CachedPicture(1), QByteArray("BMyy"));
    EXPECT_TRUE(
        again.SaveToBytes().startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?><preparedreport>"));
}

// Pages whose building is finished let their building indexes go: their objects still find their
// source objects and dictionary names, and a known name keeps its reference while a new one gets
// one of its own.
TEST(PreparedReport, FinishedPagesStillFindTheirObjects)
{
    TfrxPreparedReport prepared;
    prepared.LoadFromBytes(Prepared);
    prepared.FinishBuilding();
    const std::vector<TfrxComponent *> memos = prepared.FindObjects(u"memo5");
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(prepared.DictionaryName(*memos[0]), QStringLiteral("Page1.Memo5"));
    EXPECT_EQ(prepared.ObjectProp(*memos[0], u"Width"), QStringLiteral("100"));
    EXPECT_EQ(prepared.SourceObject(*memos[1]), prepared.SourcePages()[0]->FindObject(u"Memo5"));

    EXPECT_EQ(prepared.Reference(QStringLiteral("PAGE1.MMOSTATIC"), QLatin1Char('m')), QStringLiteral("m14"));
    const QString added = prepared.Reference(QStringLiteral("Page1.Memo6"), QLatin1Char('m'));
    EXPECT_FALSE(QStringList({"b4", "m13", "m14", "p1"}).contains(added)) << added.toStdString();
    prepared.FinishBuilding();
    EXPECT_EQ(prepared.Reference(QStringLiteral("page1.memo6"), QLatin1Char('m')), added);
    EXPECT_EQ(prepared.SaveToBytes().count("name=\"Page1.Memo6\""), 1);
}

TEST(PreparedReport, ATemplateIsNotPreparedPages)
{
    TfrxPreparedReport prepared;
    EXPECT_THROW(prepared.LoadFromBytes("<?xml version=\"1.0\"?><TfrxReport/>"), EReportError);
    EXPECT_THROW(prepared.LoadFromBytes("<preparedreport>"), EReportError);
    EXPECT_FALSE(TfrxPreparedReport::IsPrepared("<PreparedReport>"));
}

} // namespace

// Objects of the prepared pages find their source by the page and name the dictionary gives, in
// any letter case: the same name on two pages is told apart by the page, an unknown page falls
// back to the first page holding the name, and a name with Polish letters is found too.
TEST(PreparedReport, SourceObjectsAreFoundByPageAndNameInAnyCase)
{
    const QByteArray twoPages =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>"
        "<preparedreport><previewpages><page0><m1/><m2/><m3/><m4/></page0></previewpages>"
        "<sourcepages>"
        "<TfrxReportPage Name=\"Page1\"><TfrxMemoView Name=\"Memo1\" Width=\"11\"/></TfrxReportPage>"
        "<TfrxReportPage Name=\"Page2\"><TfrxMemoView Name=\"Memo1\" Width=\"22\"/>"
        "<TfrxMemoView Name=\"Pole\xc5\x81\" Width=\"33\"/></TfrxReportPage>"
        "</sourcepages><dictionary><m1 name=\"Page2.MEMO1\"/><m2 name=\"Page1.memo1\"/>"
        "<m3 name=\"Page9.Memo1\"/><m4 name=\"page2.pole\xc5\x82\"/></dictionary></preparedreport>";
    TfrxPreparedReport prepared;
    prepared.LoadFromBytes(twoPages);
    const TfrxComponent *page = prepared.Page(0);
    ASSERT_NE(page, nullptr);
    const std::pair<const char *, const char *> cases[] = {{"m1", "22"}, {"m2", "11"}, {"m3", "11"}, {"m4", "33"}};
    for (const auto &[element, width] : cases) {
        SCOPED_TRACE(element);
        const TfrxComponent *object = page->ChildElement(QString::fromLatin1(element));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(prepared.ObjectProp(*object, u"Width"), QString::fromLatin1(width));
    }
    EXPECT_EQ(prepared.SourcePages()[1]->FindObject(u"POLE\u0141"), prepared.SourceObject(*page->ChildElement(u"m4")));
}

namespace {

// Stored pages as the engine may write them: two pages, a picture, geometry with commas.
QByteArray StoredPages(const QByteArray &aBetweenPages, const QByteArray &aSecondPage)
{
    QByteArray bytes = Prepared;
    const qsizetype second = bytes.indexOf("<page0><b4");
    bytes.replace(second, bytes.indexOf("</previewpages>") - second, aBetweenPages + aSecondPage);
    return bytes;
}

} // namespace

// Stored pages are kept as their bytes until a page is read or changed: what is read, found,
// changed and written is what reading them whole gave, and bytes that are no pages fail as they
// always did, wherever the fault lies.
TEST(PreparedReport, StoredPagesReadOneAtATime)
{
    const QByteArray second = "<page0><b4 t=\"64,25\"><m13 u=\"Blue Sports\" Font.Color=\"255\"/></b4></page0>";
    struct TCase
    {
        const char *What;
        QByteArray Bytes;
        bool Fails;
    };
    const TCase cases[] = {
        {"as the engine writes them", StoredPages("", second), false},
        {"white space between pages", StoredPages("\r\n  ", second), false},
        {"a comment between pages", StoredPages("<!-- x -->", second), false},
        {"a page not closed", StoredPages("", "<page0><b4 t=\"1\"></page0>"), true},
        {"a bad attribute in a page", StoredPages("", "<page0><b4 t=1/></page0>"), true},
        {"a lone ampersand in a page", StoredPages("", "<page0><m13 u=\"a & b\"/></page0>"), true},
        {"pages never closed", Prepared.left(Prepared.indexOf("</previewpages>")), true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TfrxPreparedReport whole;
        TfrxPreparedReport lazy;
        if (c.Fails) {
            EXPECT_THROW(lazy.LoadFromBytes(c.Bytes), EReportError);
            continue;
        }
        ASSERT_NO_THROW(lazy.LoadFromBytes(c.Bytes));
        ASSERT_EQ(lazy.PageCount(), 2);
        EXPECT_EQ(lazy.PageElement(0)->Prop(u"PaperWidth"), QStringLiteral("210"));
        const std::shared_ptr<const TfrxComponent> page = lazy.ReadPage(1);
        ASSERT_NE(page, nullptr);
        const TfrxComponent *memo = page->Children().front()->ChildElement(u"m13");
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(lazy.ObjectText(*memo), QStringLiteral("Blue Sports"));
        // Pages read after it do not take it away from its holder.
        for (int round = 0; round < 4; ++round)
            lazy.ReadPage(round % 2);
        EXPECT_EQ(lazy.ObjectProp(*memo, u"Font.Color"), QStringLiteral("255"));

        const QByteArray saved = lazy.SaveToBytes();
        EXPECT_EQ(saved, WriteFrxXml(*ReadFrxXml(c.Bytes))) << "as a whole reading writes them";
        EXPECT_EQ(saved.capacity(), saved.size()) << "stored pages are counted as they are written";
        EXPECT_EQ(lazy.Root().FileInfo()->DecimalSeparator, ReadFrxXml(c.Bytes)->FileInfo()->DecimalSeparator);

        lazy.ChangeObjects(
            u"memo5", [&lazy](TfrxComponent &aObject) { lazy.SetObjectText(aObject, QStringLiteral("Zmieniony")); });
        EXPECT_EQ(lazy.ObjectText(*lazy.ReadPage(0)->Children().front()->ChildElement(u"m13")),
                  QStringLiteral("Zmieniony"));
        whole.LoadFromBytes(c.Bytes);
        for (TfrxComponent *object : whole.FindObjects(u"Memo5"))
            whole.SetObjectText(*object, QStringLiteral("Zmieniony"));
        EXPECT_EQ(lazy.SaveToBytes(), whole.SaveToBytes());
    }
}

// A page packed once finished reads back as it was built, and is written as it was.
TEST(PreparedReport, PackedPagesReadBackAsBuilt)
{
    TfrxPreparedReport built;
    built.LoadFromBytes(Prepared);
    TfrxComponent *page = built.AddPage(0);
    page->SetProp(QStringLiteral("PaperWidth"), QStringLiteral("148"));
    TfrxComponent *band = page->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("b4")));
    built.SetObjectText(*band->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("m13"))),
                        QString::fromUtf8("Zażółć \"gęślą\" <jaźń>\r\n&"));
    const QByteArray unpacked = built.SaveToBytes();
    built.PackPage(2);
    EXPECT_EQ(built.PageElement(2)->Prop(u"PaperWidth"), QStringLiteral("148"));
    const QByteArray packed = built.SaveToBytes();
    EXPECT_EQ(packed, unpacked);
    // Pages as objects, as their bytes and the dictionary are counted before the file is written:
    // a buffer grown by appending would leave copies of itself behind.
    EXPECT_EQ(unpacked.capacity(), unpacked.size());
    EXPECT_EQ(packed.capacity(), packed.size());
    const std::shared_ptr<const TfrxComponent> read = built.ReadPage(2);
    EXPECT_EQ(built.ObjectText(*read->Children().front()->Children().front()),
              QString::fromUtf8("Zażółć \"gęślą\" <jaźń>\r\n&"));
    EXPECT_EQ(built.SourcePageOf(*read), built.SourcePages()[0]);
    built.RemovePage(0);
    EXPECT_EQ(built.PageCount(), 2);
    EXPECT_EQ(built.PageElement(1)->Prop(u"PaperWidth"), QStringLiteral("148"));
}
