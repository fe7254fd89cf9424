// The LPC parameter store against the server: records, the process-wide cache, loading and saving
// parameter sets.
#include "core/app/Globals.h"
#include "core/config/VQParams.h"
#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCParameterHelpers.h"
#include "core/lpc/LPCParameterJSONHelper.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerOutcome.h"
#include "core/util/FormatSettings.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "server/methods/LpcParameters.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/ExceptionMessage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>

namespace {

// Runs parameter sets and their records against a test server and checks what is requested,
// cached, sent and stored. A load fetches the record, keeps it in a cache shared by the process
// and parses its document into a set; a save sends the set's XML and empties the cache, so the
// next load asks again. The fixture stores a sample record under this id before each test, and
// TStoreTestParameters is the set that reads it. Tests count requests to tell a cache hit from a
// read, and queue faults on the harness to get bad replies. Those faults name the record as
// TLPCParameter/901, so the id and the paths have to change together.
constexpr int TestSetId = 901;

class TStoreTestParameters : public TBaseLPCParameters
{
public:
    QString ClassName() const override { return QStringLiteral("TStoreTestParameters"); }
    int ParamID() const override { return TestSetId; }

    int Required() const { return RequiredValue<IXMLParam_integerType>(100); }
    // Item 101 is not in the sample document, so a fresh set gives the default passed here and
    // does not throw.
    QString Comment() const { return OptionalValue<IXMLParam_stringType>(101, QString()); }
    // The first call creates item 101 under the name given here and later calls replace its value,
    // so repeated calls leave one item.
    void SetComment(const QString &aValue)
    {
        SetOptionalValue<IXMLParam_stringType>(101, QStringLiteral("Comment"), aValue);
    }
    // The sample document has no item 150, so this call is there to throw.
    int Missing() const { return RequiredValue<IXMLParam_integerType>(150); }
};

// Holds item 100 alone. The tests for optional and missing items rely on 101 and 150 being absent.
const QString Document =
    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lpc_config>"
                   "<config_branch editorClassName=\"TframeTest\"><id>1</id><name>Test</name>"
                   "<param_integer><id>100</id><name>Required</name><value>7</value></param_integer>"
                   "</config_branch></lpc_config>");

class LPCParameterStore : public TServerGlobalsFixture
{
protected:
    LPCParameterStore()
    {
        server::putLpcParameter(Harness.Server(), TestSetId, QStringLiteral("Zestaw testowy"), Document);
    }

    // Counts the reads of one record that reached the server, failed ones included: two loads of a
    // record it does not have count as 2.
    int GetObjectRequests(int aId) const
    {
        return static_cast<int>(
            Requests(QStringLiteral("GetObject/LPCParameterClasses.TLPCParameter/%1").arg(aId)).size());
    }
    // The record's document as the server holds it.
    QJsonObject StoredRecord(int aId)
    {
        // A record the server does not hold gives an empty object through value_or, so a lookup in
        // it finds nothing instead of failing.
        return QJsonDocument::fromJson(Harness.Server()
                                           .objects()
                                           .load(QStringLiteral("LPCParameterClasses.TLPCParameter"), aId)
                                           .value_or(QString())
                                           .toUtf8())
            .object();
    }
};

} // namespace

TEST_F(LPCParameterStore, TwoLoadsMakeOneRequest)
{
    TStoreTestParameters first;
    LoadLPCParameters(first);
    TStoreTestParameters second;
    LoadLPCParameters(second);
    EXPECT_EQ(first.Required(), 7);
    EXPECT_EQ(second.Required(), 7);
    // Two separate sets were filled, but the second came from the cached record, so the server saw
    // one read.
    EXPECT_EQ(GetObjectRequests(TestSetId), 1);
    ASSERT_EQ(LPCParameterCache()->Count(), 1);
    EXPECT_EQ(LPCParameterCache()->First()->Id(), TestSetId);
}

TEST_F(LPCParameterStore, ASharedSetIsParsedOnceWhileItsRecordStaysTheSame)
{
    // Same record, different class name: a shared set has to be kept per class, or a caller could
    // be handed an object of the wrong type.
    class TOtherClass : public TStoreTestParameters
    {
    public:
        QString ClassName() const override { return QStringLiteral("TOtherClass"); }
    };
    const std::shared_ptr<const TStoreTestParameters> first = LoadSharedLPCParameters<TStoreTestParameters>();
    EXPECT_EQ(first->Required(), 7);
    // The pointers are compared, not the contents: getting the same object back shows that the
    // document was not parsed again.
    EXPECT_EQ(LoadSharedLPCParameters<TStoreTestParameters>(), first);
    // Another class of the same record is parsed for itself.
    const std::shared_ptr<const TOtherClass> other = LoadSharedLPCParameters<TOtherClass>();
    EXPECT_EQ(other->ClassName(), "TOtherClass");
    EXPECT_EQ(GetObjectRequests(TestSetId), 1);

    // A saved change empties the cache: the next load reads and parses the new document, while the
    // set taken before keeps what it had.
    TStoreTestParameters changed;
    // The change goes into a set of its own, because the shared one is const and may have other
    // holders.
    LoadLPCParameters(changed);
    changed.SetComment(QStringLiteral("zmiana"));
    ASSERT_TRUE(SaveLPCParameter(changed));
    const std::shared_ptr<const TStoreTestParameters> next = LoadSharedLPCParameters<TStoreTestParameters>();
    EXPECT_NE(next, first);
    EXPECT_EQ(next->Comment(), "zmiana");
    // The older pointer still owns its set, so a holder keeps a consistent view until it asks for
    // the set again.
    EXPECT_EQ(first->Comment(), "");
    // The first load made one request; the other class and the changed set used the cache. The
    // save emptied it, so the load after it made the second.
    EXPECT_EQ(GetObjectRequests(TestSetId), 2);

    // A missing record raises as a load does, every time.
    class TAbsent : public TBaseLPCParameters
    {
    public:
        int ParamID() const override { return 556; }
    };
    EXPECT_EQ(MessageOf([] { (void)LoadSharedLPCParameters<TAbsent>(); }), "Brak parametru: !");
    EXPECT_EQ(MessageOf([] { (void)LoadSharedLPCParameters<TAbsent>(); }), "Brak parametru: !");
}

TEST_F(LPCParameterStore, MissingRecordsAndEmptyDocuments)
{
    class TAbsent : public TBaseLPCParameters
    {
    public:
        int ParamID() const override { return 555; }
    } absent;
    EXPECT_EQ(MessageOf([&] { LoadLPCParameters(absent); }), "Brak parametru: !");
    EXPECT_EQ(MessageOf([&] { LoadLPCParameters(absent); }), "Brak parametru: !");
    EXPECT_EQ(GetObjectRequests(555), 2) << "a record the server does not have is asked for again";
    EXPECT_EQ(LPCParameterCache()->Count(), 0);

    // A record that exists without a document fails as well, but its name now appears in the
    // message. For a record that is absent there is no name to show, hence the bare exclamation
    // mark above. The earlier misses cached nothing, so this record is found without clearing the
    // cache.
    server::putLpcParameter(Harness.Server(), 555, QStringLiteral("Pusty zestaw"), QString());
    EXPECT_EQ(MessageOf([&] { LoadLPCParameters(absent); }), "Brak parametru: Pusty zestaw!");
}

TEST_F(LPCParameterStore, AServerThatCannotBeAskedIsNoMissingParameter)
{
    // A row makes the server fail in one way and gives the message the user should see. The point
    // is the type: these have to arrive as EServerCallFailed, so that a broken connection is not
    // reported as a missing parameter.
    const struct
    {
        const char *Name;
        std::function<void(TServerHarness &)> Misbehave;
        QString Message;
    } rows[] = {
        {"refused", [](TServerHarness &h) { h.Server().stopListening(); },
         QStringLiteral(
             "Brak połączenia z serwerem aplikacji: serwer nie przyjmuje połączeń (jest wyłączony albo program "
             "łączy się pod niewłaściwy adres). Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to "
             "administratorowi.")},
        {"reset", [](TServerHarness &h) { h.AddFault(server::Fault::resetAfterBody("GET", "TLPCParameter/901")); },
         QStringLiteral(
             "Brak połączenia z serwerem aplikacji: połączenie zostało przerwane. Sprawdź połączenie z siecią. "
             "Spróbuj ponownie za chwilę; jeśli to się powtarza, zgłoś to administratorowi.")},
        {"500",
         [](TServerHarness &h) {
             h.AddFault(server::Fault::respond("GET", "TLPCParameter/901", 500, "Internal Server Error"));
         },
         QStringLiteral("Wewnętrzny błąd serwera aplikacji.")},
        {"404",
         [](TServerHarness &h) { h.AddFault(server::Fault::respond("GET", "TLPCParameter/901", 404, "Not Found")); },
         QStringLiteral("Serwer aplikacji nie zna żądanego zasobu.")},
        {"empty",
         [](TServerHarness &h) { h.AddFault(server::Fault::respond("GET", "TLPCParameter/901", 200, "OK", "")); },
         QStringLiteral("Serwer aplikacji przysłał pustą odpowiedź.")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        row.Misbehave(Harness);
        TStoreTestParameters set;
        try {
            LoadLPCParameters(set);
            ADD_FAILURE() << "no exception";
        } catch (const EServerCallFailed &e) {
            // The handler after this one catches other exceptions, such as the missing-parameter
            // error, and fails the test with their text.
            EXPECT_EQ(e.Message(), row.Message);
        } catch (const Exception &e) {
            ADD_FAILURE() << "reported as " << e.Message().toStdString();
        }
        // Needed after the refused row: with the server still closed, the rows that follow would
        // meet a refused connection and not their own fault.
        Harness.Server().resumeListening();
        EXPECT_EQ(LPCParameterCache()->Count(), 0) << "nothing is cached of a failed read";
    }
    TStoreTestParameters set;
    // A plain load works again with no clean-up, so a fault serves one request and a failed read
    // leaves nothing behind.
    LoadLPCParameters(set);
    EXPECT_EQ(set.Required(), 7);
}

TEST_F(LPCParameterStore, ARecordThatIsNotJsonRaisesAConversionError)
{
    // The reply itself is valid JSON, but the string inside it is a record cut off after {"FId":.
    // The failure therefore comes from parsing the record, and it surfaces as a conversion error
    // and not as a failed server call.
    Harness.AddFault(server::Fault::respond("GET", "TLPCParameter/901", 200, "OK", R"({"result":["{\"FId\":"]})"));
    TStoreTestParameters set;
    EXPECT_THROW(LoadLPCParameters(set), EConvertError);
    EXPECT_EQ(LPCParameterCache()->Count(), 0);
}

TEST_F(LPCParameterStore, MissingItemsOfALoadedSet)
{
    TStoreTestParameters set;
    LoadLPCParameters(set);
    // A required item that is absent throws even though the set itself loaded well, while the
    // optional one below falls back to its default.
    EXPECT_EQ(MessageOf([&] { set.Missing(); }), "Nie można znaleźć Branch ani Subbranch");
    EXPECT_EQ(set.Comment(), "");
    set.SetComment("pierwszy");
    set.SetComment("drugi");
    ASSERT_TRUE(SaveLPCParameter(set));

    // The server now holds exactly one such item, named after the property.
    TStoreTestParameters reloaded;
    LoadLPCParameters(reloaded);
    // The items are read through the branch, not through Comment(), because a duplicate item would
    // not show in the property's value.
    const IXMLParam_stringTypeList strings = reloaded.GetConfigBranch(0).Param_string();
    ASSERT_EQ(strings.Count(), 1);
    EXPECT_EQ(strings[0].Name(), "Comment");
    EXPECT_EQ(strings[0].Value(), "drugi");
}

TEST_F(LPCParameterStore, SavingEmptiesTheCacheAndKeepsTheRecordsName)
{
    TStoreTestParameters set;
    LoadLPCParameters(set);
    ASSERT_EQ(LPCParameterCache()->Count(), 1);
    set.SetComment("zmiana");
    ASSERT_TRUE(SaveLPCParameter(set));
    EXPECT_EQ(LPCParameterCache()->Count(), 0);

    const QList<server::JournalEntry> saves = Requests(QStringLiteral("SetLPCParameter"));
    ASSERT_EQ(saves.size(), 1);
    // The request body wraps the record in an object under the key LPCParameter.
    const QJsonObject sent = QJsonDocument::fromJson(saves.first().body).object().value("LPCParameter").toObject();
    EXPECT_EQ(sent.value("FId").toInt(), TestSetId);
    // The strings travel as an array without keys, so the str constants are positions and have to
    // match the order the server uses.
    const QJsonArray sentStrings = sent.value("fStringProperties").toArray();
    // An empty name does not erase the stored one: the server's record still has its old name at
    // the end of this test.
    EXPECT_EQ(sentStrings.at(TLPCParameter::strName).toString(), "") << "the set is saved without a name";
    EXPECT_EQ(sentStrings.at(TLPCParameter::strParams).toString(), set.GetXML());
    // In Qt a key that is absent reads as undefined, for which isNull() is false. This check thus
    // requires the key to be sent with a null value.
    EXPECT_TRUE(sent.value("FDBActions").isNull());

    TStoreTestParameters next;
    LoadLPCParameters(next);
    // The first read was for the load before the save; this second one shows that the save really
    // emptied the cache.
    EXPECT_EQ(GetObjectRequests(TestSetId), 2) << "the next load asks the server";
    EXPECT_EQ(next.Comment(), "zmiana");
    EXPECT_EQ(StoredRecord(TestSetId).value("fStringProperties").toArray().at(TLPCParameter::strName).toString(),
              "Zestaw testowy");
}

TEST_F(LPCParameterStore, ASaveAnsweredWithoutAnIdAboveZeroFails)
{
    // A zero, a negative id, an empty result and a reply without a result are all failures
    // although the HTTP status is 200.
    for (const char *answer : {R"({"result":[0]})", R"({"result":[-3]})", R"({"result":[]})", R"({"x":1})"}) {
        Harness.AddFault(server::Fault::respond("POST", "SetLPCParameter", 200, "OK", answer));
        const std::unique_ptr<TLPCParameter> record = Create<TLPCParameter>();
        // The id is set beforehand to show that a failed save returns false without putting the
        // reply's number into the record.
        record->SetId(77);
        record->SetParams(Document);
        EXPECT_FALSE(record->WriteToDatabase()) << answer;
        EXPECT_EQ(record->Id(), 77) << answer;
    }
}

TEST_F(LPCParameterStore, ARecordCanBeSavedTwiceAndTakesTheNewId)
{
    const std::unique_ptr<TLPCParameter> record = Create<TLPCParameter>();
    record->SetName(QStringLiteral("Nowy"));
    record->SetParams(Document);
    ASSERT_TRUE(record->WriteToDatabase());
    // The record was made without an id and takes the one the server answers with. The second save
    // has to reuse it; a different id would mean that a second record had been created.
    const int id = record->Id();
    EXPECT_GT(id, 0);
    // The XML comment changes the text but not its meaning, so the read below can tell the second
    // save from the first.
    record->SetParams(Document + QStringLiteral("<!-- 2 -->"));
    ASSERT_TRUE(record->WriteToDatabase()) << "the record keeps its actions after a save";
    EXPECT_EQ(record->Id(), id);
    EXPECT_EQ(LPCParameterCache()->Count(), 0) << "writing does not fill the cache";

    // A new object is filled by the read, so nothing compared below can be left over from the one
    // that was written.
    const std::unique_ptr<TLPCParameter> read = Create<TLPCParameter>();
    ASSERT_TRUE(read->ReadFromDatabase(id));
    EXPECT_EQ(read->Name(), "Nowy");
    EXPECT_EQ(read->Params(), record->Params()) << "the server returns the text unchanged";
    EXPECT_FALSE(read->Created().IsZero());
}

TEST_F(LPCParameterStore, WriteToDatabaseFromJSONTakesTheRecordUnderItsKey)
{
    const std::unique_ptr<TLPCParameter> source = Create<TLPCParameter>();
    source->SetId(TestSetId);
    source->SetName(QStringLiteral("Z JSON"));
    source->SetParams(Document);
    const std::unique_ptr<TLPCParameter> record = Create<TLPCParameter>();
    // The record has to sit under the same key that a save request uses. It is taken over first,
    // so its id and name are there once the write has succeeded.
    ASSERT_TRUE(record->WriteToDatabaseFromJSON(QJsonObject{{"LPCParameter", source->ToJsonObject()}}));
    EXPECT_EQ(record->Id(), TestSetId);
    EXPECT_EQ(record->Name(), "Z JSON");
}

TEST(LPCParameterJSON, RecordFieldsByName)
{
    // This test runs without the fixture, so it registers the classes itself before it asks for a
    // record.
    RegisterLPCParameterClasses();
    const qint64 created = 1709211909007; // 2024-02-29 13:05:09.007 UTC
    // Times are milliseconds since 1970 in UTC. The string array goes by position, the name first
    // and the document second.
    const QJsonObject json{{"FId", 243},        {"fToDelete", true},
                           {"fChanged", false}, {"FCreated", created},
                           {"FModified", 0},    {"fStringProperties", QJsonArray{"Formaty dat", "<lpc_config/>"}}};
    const std::unique_ptr<TLPCParameter> record = TLPCParameterJSONHelper::CreateFromJSON(json);
    EXPECT_EQ(record->Id(), 243);
    EXPECT_TRUE(record->Deleted());
    EXPECT_FALSE(record->Changed());
    EXPECT_EQ(record->Created(), TDateTime::FromUnixMSec(created));
    // A time of 0 means that none is set: it gives a zero TDateTime and not 1 January 1970.
    EXPECT_TRUE(record->Modified().IsZero());
    EXPECT_EQ(record->Name(), "Formaty dat");
    EXPECT_EQ(record->Params(), "<lpc_config/>");

    // A scalar the reply leaves out reads as its default; the strings must be there.
    QJsonObject sparse = json;
    sparse.remove("FId");
    sparse.remove("fToDelete");
    const std::unique_ptr<TLPCParameter> defaults = TLPCParameterJSONHelper::CreateFromJSON(sparse);
    EXPECT_EQ(defaults->Id(), 0);
    EXPECT_FALSE(defaults->Deleted());
    EXPECT_EQ(defaults->Name(), "Formaty dat");
    // Without the strings the record would have neither name nor document, so this is an error,
    // unlike a missing id, which reads as 0.
    sparse.remove("fStringProperties");
    EXPECT_THROW(TLPCParameterJSONHelper::CreateFromJSON(sparse), EConvertError);
    // An array is valid JSON but no record, and it raises the same type as a broken one.
    EXPECT_THROW(TLPCParameterJSONHelper::CreateFromJSON(QStringLiteral("[1,2]")), EConvertError);
}

TEST_F(LPCParameterStore, TheDemoSetsServeTheProgram)
{
    // Seeding comes before the first load, and it is an ASSERT because everything below reads the
    // seeded records.
    ASSERT_TRUE(server::seedLpcParameterDemo(Harness.Server()));
    ApplyDateFormatParameters();
    EXPECT_EQ(FormatSettings().ShortDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(AppParams()->AutoLogoffAfterSeconds(), 1800);

    TLPCVQAddressParameters address;
    LoadLPCParameters(address);
    EXPECT_EQ(address.SetAdresZamieszkania(), 1);
    EXPECT_EQ(address.SetAdresZameldowania(), 0);
    EXPECT_EQ(address.GetBranchEditorClassName(1), "TframeVQAddressLPCParameterEditor");
    // The helper has to give the same answer as the set loaded by hand just above.
    EXPECT_EQ(GetAddressParameters()->SetAdresZameldowania(), 0);
    EXPECT_TRUE(IsSetAdresZamieszkania());

    // Sets needed only in this test are declared in place, with just the record's id and the items
    // it reads.
    class TUrlAddress : public TBaseLPCParameters
    {
    public:
        int ParamID() const override { return 310; }
        QString UrlAddressParam() const { return RequiredValue<IXMLParam_stringType>(100); }
    } url;
    LoadLPCParameters(url);
    EXPECT_EQ(url.UrlAddressParam(), "");

    class TPaging : public TBaseLPCParameters
    {
    public:
        int ParamID() const override { return 228; }
    } paging;
    LoadLPCParameters(paging);
    EXPECT_EQ(paging.ConfigBranchCount(), 1);

    // The settings page lists them through the data module.
    ASSERT_TRUE(DataModule->DataSetOpen(DataModule->cdsStoredProcLPC_Parameters, QStringLiteral("9"), true));
    TClientDataSet &rows = *DataModule->cdsStoredProcLPC_Parameters;
    // The number covers what the server lists for this page, so a demo set added to the seed can
    // change it.
    EXPECT_EQ(rows.RecordCount(), 8);
    QStringList names;
    for (rows.First(); !rows.Eof(); rows.Next())
        names << rows.FieldByName("Name").AsString();
    EXPECT_TRUE(names.contains("Formaty dat"));
    EXPECT_TRUE(names.contains("Parametry ogólne"));
    EXPECT_TRUE(names.contains("Urządzenia weryfikujące"));
    EXPECT_TRUE(names.contains("Parametry systemu kart"));
}
