// The main data module against the server over real sockets: data sets by name, their parameter
// texts, the custom data sets, procedures, functions, counts and the connection probes.
#include "core/app/ProgramSeams.h"
#include "core/util/HelpContextHelpers.h"
#include "core/users/OwnerCompanyUnit.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/http/HttpSession.h"
#include "tests/support/DataModuleFixture.h"
#include "server/methods/Privileges.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <thread>

namespace {

using server::Fault;

// A procedure that answers one row and remembers the parameters it was called with.
server::ProcHandler OneRow(QList<server::ParamList> *aCalls = nullptr)
{
    // The handler keeps the bare pointer, so a list passed in must outlive the procedure's
    // registration on the server. With the default null nothing is recorded, and the row (7,
    // "Kowalski") is the answer whatever the parameters are.
    return [aCalls](const server::ProcCall &call) {
        if (aCalls)
            aCalls->append(call.params);
        server::ResultTable table;
        table.columns = {{QStringLiteral("ID"), server::FieldKind::Integer},
                         {QStringLiteral("NAME"), server::FieldKind::String, 40}};
        table.rows = {server::SqlRow{qint64(7), QStringLiteral("Kowalski")}};
        return server::ProcResult(table);
    };
}

// GoogleTest builds a new fixture object for each TEST_F, so the grant in the constructor runs
// before each test body. The base classes are constructed first, which is why Harness can already
// be used there.
class MainDM : public ::testing::Test, public TDataModuleFixture
{
protected:
    // The persons list is the resident desk's: its privilege.
    MainDM() { server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag}); }
    TdmMain &dm() { return *DataModule; }
    // Reads the newest GetDataSet post. The result is an empty string when nothing was posted, but
    // also when the body has no text under "params", so a test about whether a request went out
    // has to look at Requests itself.
    QString LastDataSetParams() const
    {
        const QList<server::JournalEntry> posts = Requests("GetDataSet");
        return posts.isEmpty() ? QString() : BodyOf(posts.last()).value(QLatin1String("params")).toString();
    }
};

// The list names just two of the five parameters. The builder adds the "@" signs, puts the lines
// in its own order and fills in the rest: countonly=0, rowfrom=0 and an empty sortby.
TEST_F(MainDM, PersonsListSendsTheFivePagingLines)
{
    Harness.Server().procedures().add(QStringLiteral("PLAN_paginationCityPersonSelectAll"), OneRow());
    ASSERT_TRUE(dm().DataSetOpen(dm().cdsStoredProcPersons, QStringLiteral("Search=Kowal,rowto=50"), true));

    const QList<server::JournalEntry> posts = Requests("GetDataSet");
    // ASSERT rather than EXPECT, because first() on an empty list is not allowed; the test has to
    // end here if no request was sent.
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().verb, "POST");
    const QJsonObject body = BodyOf(posts.first());
    EXPECT_EQ(body.value(QLatin1String("params")).toString(),
              QStringLiteral("@Search=Kowal\r\n@countonly=0\r\n@rowfrom=0\r\n@rowto=50\r\n@sortby="));
    EXPECT_EQ(body.value(QLatin1String("schemaname")).toString(), QStringLiteral("dbo"));
    // The key must be spelled exactly as it is in the request: QJsonObject answers an undefined
    // value for any other spelling, and toString() turns that into an empty string.
    EXPECT_EQ(body.value(QLatin1String("stroredprocname")).toString(),
              QStringLiteral("PLAN_paginationCityPersonSelectAll"));
    EXPECT_TRUE(dm().cdsStoredProcPersons->Active());
    EXPECT_EQ(dm().cdsStoredProcPersons->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("Kowalski"));
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(MainDM, AnEmptyListReusesTheStoredListAndTheSearchText)
{
    Harness.Server().procedures().add(QStringLiteral("PLAN_paginationCityPersonSelectAll"), OneRow());
    ASSERT_TRUE(dm().DataSetOpen(dm().cdsStoredProcPersons, QStringLiteral("rowfrom=0, rowto=20"), true));
    // The list is kept on the data set in its normalized form, here without the blank after the
    // comma, and the next open with an empty list starts from it.
    EXPECT_EQ(TdmMain::GetParamInit(dm().cdsStoredProcPersons), QStringLiteral("rowfrom=0,rowto=20"));
    // The search text is kept apart from the list. The open below merges the two: "abc" from here,
    // rowfrom=0 and rowto=20 from the first call.
    TdmMain::SetParamSearch(dm().cdsStoredProcPersons, QStringLiteral("abc"));

    ASSERT_TRUE(dm().DataSetOpen(dm().cdsStoredProcPersons, QString(), true));
    EXPECT_EQ(LastDataSetParams(),
              QStringLiteral("@Search=abc\r\n@countonly=0\r\n@rowfrom=0\r\n@rowto=20\r\n@sortby="));
}

TEST_F(MainDM, ReportDefinitionsDefaultToReportType15)
{
    Harness.Server().procedures().add(QStringLiteral("ADMIN_ReportDef_WhereReportTypeId"), OneRow());
    // The definitions are the report generator's.
    server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ReportGeneratorTag});
    ASSERT_TRUE(dm().DataSetOpen(dm().cdsStoredProcReportDef, QString(), true));
    EXPECT_EQ(LastDataSetParams(), QStringLiteral("@ReportType_ID=15"));
    // A list that is given wins over the default of 15. Its leading underscore does not reach the
    // server: "_ReportType_ID=4" goes out as "@ReportType_ID=4".
    ASSERT_TRUE(dm().DataSetOpen(dm().cdsStoredProcReportDef, QStringLiteral("_ReportType_ID=4"), true));
    EXPECT_EQ(LastDataSetParams(), QStringLiteral("@ReportType_ID=4"));
}

// ProcTextFor is static and works from the data set's name and the list text alone, so the rows
// check the mapping without sending a request.
TEST_F(MainDM, BuildersTable)
{
    struct Case
    {
        const char *DataSet;
        const char *List;
        const char *Proc;
        const char *Params;
    };
    // The rows cover the different ways a list is read. " Krak " is one bare search text and is
    // trimmed; "GovType=2|Search=urz|Company_Id=5" is split at the bars, put in the builder's
    // order and given Deleted=0; "Company_Id=9" goes out as "@Company_ID=9"; "anything" is ignored
    // in favour of the fixed Order=3; "@a=1" passes unchanged. Lines are joined with "\r\n", with
    // none after the last.
    const Case cases[] = {
        {"cdsStoredProcPlaces", " Krak ", "TT_viewPlaceSelectSearchLikeOrderBy", "@search=Krak"},
        {"cdsStoredProcGovOffice", "GovType=2|Search=urz|Company_Id=5", "ADMIN_GovOfficeGetAll",
         "@GovType=2\r\n@Deleted=0\r\n@Company_Id=5\r\n@search=urz"},
        {"cdsStoredProcBuses", "Company_ID=3", "MAT_viewBusSelectAllOrderByBusNumber",
         "@Type=0\r\n@Company_ID=3\r\n@search="},
        {"cdsStoredProcLPC_CompaniesByType", "CompanyType_ID=1,search=x", "LPC_Company_SelectAllByType",
         "@CompanyType_ID=1\r\n@LicenceCompany_ID=0\r\n@search=x"},
        {"cdsStoredProcDriveExamXDriver", "Company_Id=9", "LPC_DriveExamXDriver_SelectAll",
         "@Company_ID=9\r\n@search="},
        {"cdsStoredProcFarePriceReductionAct", "anything", "TCK_FarePriceReduction_Act", "@Order=3"},
        {"cdsStoredProcRoads", "@a=1", "TT_viewRoadSelectAllOrderByRoadNumber", "@a=1"},
        {"cdsStoredProcLPC_Parameters", " 9 ", "LPC_Parameter_GetAll", "@APP_ID=9"},
        {"cdsStoredProcADMIN_CompanyAddressWhereCompanyId", "Mode=1", "ADMIN_CompanyAddressSelectAllWhereCompanyId",
         "@Company_ID=0\r\n@Mode=1\r\n@search="},
    };
    for (const Case &c : cases) {
        // ProcTextFor returns schema, procedure and parameters together. The data set's name is
        // streamed into each check below, since a failure would otherwise not tell which row it
        // came from.
        const TdmMain::TProcText text = TdmMain::ProcTextFor(QString::fromLatin1(c.DataSet), QString::fromUtf8(c.List));
        EXPECT_EQ(text.SchemaName, QStringLiteral("dbo")) << c.DataSet;
        EXPECT_EQ(text.ProcName, QString::fromLatin1(c.Proc)) << c.DataSet;
        EXPECT_EQ(text.Params, QString::fromUtf8(c.Params)) << c.DataSet;
    }
}

TEST_F(MainDM, AnUnmappedNameAsksForNoProcedureAndFailsWithTheMessage)
{
    // This data set belongs to the test and not to the module. Its name has no builder, yet the
    // open is not stopped on the client: one request still goes out, with an empty procedure name,
    // and the open fails on the outcome.
    TClientDataSet stray(QStringLiteral("cdsSomethingElse"));
    EXPECT_FALSE(dm().DataSetOpen(&stray, QStringLiteral("a=1"), true));
    EXPECT_FALSE(stray.Active());
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd podczas pobierania danych z serwera!")});
    const QList<server::JournalEntry> posts = Requests("GetDataSet");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(BodyOf(posts.first()).value(QLatin1String("stroredprocname")).toString(), QString());

    // The last argument decides whether a failure is shown to the user. With false the open still
    // returns false but adds no message; the list is cleared first so that the earlier message
    // does not count.
    Messages.Errors.clear();
    EXPECT_FALSE(dm().DataSetOpen(&stray, QStringLiteral("a=1"), false));
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(MainDM, ASearchTextWithALineBreakIsRefusedBeforeAnythingIsSent)
{
    Harness.Server().procedures().add(QStringLiteral("PLAN_paginationCityPersonSelectAll"), OneRow());
    // Setting the text succeeds; the check comes when the data set is opened. Parameters are
    // separated by line breaks, so this value would otherwise add a second line "@rowto=1" and
    // change the paging.
    TdmMain::SetParamSearch(dm().cdsStoredProcPersons, QStringLiteral("x\r\n@rowto=1"));
    EXPECT_FALSE(dm().DataSetOpen(dm().cdsStoredProcPersons, QString(), true));
    EXPECT_TRUE(Requests("GetDataSet").isEmpty());
    EXPECT_EQ(Messages.Errors.size(), 1);
}

TEST_F(MainDM, StoredProcOpenPicksTheCustomDataSetByTag)
{
    Harness.Server().procedures().add(QStringLiteral("X_List"), OneRow());
    // Tags 1, 2 and 3 pick the data set of that number. Other values, here 7 and 0, fall back to
    // the first one.
    const std::pair<int, TClientDataSet *> cases[] = {{1, dm().cdsStoredProcCustom1},
                                                      {2, dm().cdsStoredProcCustom2},
                                                      {3, dm().cdsStoredProcCustom3},
                                                      {7, dm().cdsStoredProcCustom1},
                                                      {0, dm().cdsStoredProcCustom1}};
    for (const auto &[tag, expected] : cases) {
        // Closes the three data sets before each row, since one left open by the row before would
        // fail the check that only the expected one is active. The nested condition turns the data
        // set back into its tag, because StoredProcClose takes a tag.
        for (TClientDataSet *custom : {dm().cdsStoredProcCustom1, dm().cdsStoredProcCustom2, dm().cdsStoredProcCustom3})
            dm().StoredProcClose(custom == dm().cdsStoredProcCustom2 ? 2 : custom == dm().cdsStoredProcCustom3 ? 3 : 1);
        ASSERT_TRUE(
            dm().StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("X_List"), QStringLiteral("@a=1"), tag, true));
        for (TClientDataSet *custom : {dm().cdsStoredProcCustom1, dm().cdsStoredProcCustom2, dm().cdsStoredProcCustom3})
            EXPECT_EQ(custom->Active(), custom == expected) << "tag " << tag << " " << qPrintable(custom->Name());
    }
    // Closing follows the same fallback as opening: tag 7 closes the first data set, which the
    // last row, tag 0, had left open. Its field definitions go too, so a different procedure can
    // be opened in it with other columns.
    EXPECT_TRUE(dm().StoredProcClose(7));
    EXPECT_FALSE(dm().cdsStoredProcCustom1->Active());
    EXPECT_EQ(dm().cdsStoredProcCustom1->FieldDefs().Count(), 0);
}

// A failure gives 0 and raises nothing, so a caller cannot tell it from a true count of zero.
TEST_F(MainDM, CountsAnswerZeroOnEveryFailure)
{
    // The answer depends on the body: two entries in "params" give 2 * 10 + 1 = 21. A request that
    // lost its parameters would give 1.
    Harness.Server().addMethod("POST", QStringLiteral("PersonsCount"), [](const server::MethodCall &call) {
        const QJsonArray params = call.bodyObject().value(QLatin1String("params")).toArray();
        return server::resultReply(params.size() * 10 + 1);
    });
    const QString body = QStringLiteral(R"({"params":["@search=a","@countonly=1"]})");
    EXPECT_EQ(dm().GetInteger(QStringLiteral("PersonsCount"), body), 21);
    EXPECT_EQ(dm().GetInteger(QStringLiteral("NoSuchCount"), body), 0);
    // The failures are tried one by one: an unknown method above, then a 200 reply without a
    // "result" member, a 500, and last a server that does not accept connections.
    Harness.AddFault(Fault::respond("POST", "PersonsCount", 200, "OK", R"({"x":1})"));
    EXPECT_EQ(dm().GetInteger(QStringLiteral("PersonsCount"), body), 0);
    Harness.AddFault(Fault::respond("POST", "PersonsCount", 500, "Internal Server Error", R"({"error":"x"})"));
    EXPECT_EQ(dm().GetInteger(QStringLiteral("PersonsCount"), body), 0);
    Harness.Server().stopListening();
    EXPECT_EQ(dm().GetInteger(QStringLiteral("PersonsCount"), body), 0);
    Harness.Server().resumeListening();
}

TEST_F(MainDM, ProceduresAndFunctionsReportAMissingAnswer)
{
    Harness.Server().procedures().add(QStringLiteral("X_Do"), [](const server::ProcCall &call) {
        return server::ProcResult(call.params.integer(QStringLiteral("a")) + 1);
    });
    Harness.Server().procedures().add(QStringLiteral("X_Name"), [](const server::ProcCall &call) {
        return server::ProcResult(QStringLiteral("nazwa ") + call.params.text(QStringLiteral("b")));
    });
    // The caller separates parameters with line breaks, but they are sent joined with ", ", as the
    // next check shows. The procedure reads a=1 from that text and answers 1 + 1 = 2.
    EXPECT_EQ(dm().StoredProc(QStringLiteral("dbo"), QStringLiteral("X_Do"), QStringLiteral("@a=1\r\n@b=x")), 2);
    EXPECT_EQ(BodyOf(Requests("StoredProc").last()).value(QLatin1String("params")).toString(),
              QStringLiteral("@a=1, @b=x"));
    EXPECT_EQ(dm().StoredFunc(QStringLiteral("dbo"), QStringLiteral("X_Name"), QStringLiteral("@b=y z")),
              QStringLiteral("nazwa y z"));

    // A bare "-2" is valid JSON but not an object holding a result, so even with status 200 it
    // must raise instead of being handed back as the function's text.
    Harness.AddFault(Fault::respond("POST", "StoredFunc", 200, "OK", "-2"));
    EXPECT_THROW(dm().StoredFunc(QStringLiteral("dbo"), QStringLiteral("X_Name"), QStringLiteral("@b=1")), Exception);
    // Unanswered on the kept connection, the call goes once more over a new one: closed there too.
    Harness.AddFault(Fault::closeWithoutReply("POST", "StoredProc"));
    // One fault is needed for each attempt. With only the first, the repeated call would reach
    // X_Do and answer 2 instead of failing.
    Harness.AddFault(Fault::closeWithoutReply("POST", "StoredProc"));
    EXPECT_THROW(dm().StoredProc(QStringLiteral("dbo"), QStringLiteral("X_Do"), QStringLiteral("@a=1")),
                 std::exception);
}

TEST_F(MainDM, AFailedProcedureCallRaisesTheFailuresOwnText)
{
    // X_Name is not registered in this test: the fault supplies the reply in place of the
    // procedure.
    Harness.AddFault(Fault::respond("POST", "StoredFunc", 200, "OK", "-2"));
    // A try block instead of EXPECT_THROW, because the outcome and the text of the exception are
    // checked as well. ADD_FAILURE is reached only if the call returns normally.
    try {
        const QString answer = dm().StoredFunc(QStringLiteral("dbo"), QStringLiteral("X_Name"), QStringLiteral("@b=1"));
        ADD_FAILURE() << "no exception, answered " << answer.toStdString();
    } catch (const EServerCallFailed &e) {
        EXPECT_EQ(e.Outcome(), TRestOutcome::NotAnEnvelope);
        EXPECT_EQ(e.Message(), QStringLiteral("Serwer aplikacji przysłał odpowiedź, której program nie rozumie."));
    }
    // The HTTP client turns a 405 into an {"error":...} reply; the status stays the message.
    Harness.AddFault(Fault::respond("POST", "StoredProc", 405, "Method Not Allowed"));
    try {
        const int answer = dm().StoredProc(QStringLiteral("dbo"), QStringLiteral("X_Do"), QStringLiteral("@a=1"));
        ADD_FAILURE() << "no exception, answered " << answer;
    } catch (const EServerCallFailed &e) {
        // The outcome separates the two cases: a 200 whose body cannot be read is NotAnEnvelope,
        // while a refusing status is HttpError and carries the text for that status.
        EXPECT_EQ(e.Outcome(), TRestOutcome::HttpError);
        EXPECT_EQ(e.Message(), QStringLiteral("Brak uprawnień do wykonania tego polecenia."));
    }
}

TEST_F(MainDM, AParameterValueThatWouldSplitIntoOthersIsRefusedBeforeSending)
{
    Harness.Server().procedures().add(QStringLiteral("X_Do"),
                                      [](const server::ProcCall &) { return server::ProcResult(qint64(1)); });
    // The message names the parameter at fault, @b, although @a comes first in each text below.
    const QString refused =
        QStringLiteral("Wartość parametru @b zawiera niedozwolone znaki (znak nowej linii lub \", @\")");
    // Parameters travel joined with ", ", so "@b=x, @c=2" would arrive as two parameters. The
    // other texts hold a lone "\n", a trailing "\r", and a "\r\n" followed by a line without "@",
    // which therefore counts as part of the value of @b.
    for (const QString &params : {QStringLiteral("@a=1\r\n@b=x\ny"), QStringLiteral("@a=1\r\n@b=x\r"),
                                  QStringLiteral("@a=1\r\n@b=x, @c=2"), QStringLiteral("@a=1\r\n@b=x\r\ny")}) {
        SCOPED_TRACE(params.toStdString());
        try {
            (void)dm().StoredProc(QStringLiteral("dbo"), QStringLiteral("X_Do"), params);
            ADD_FAILURE() << "StoredProc sent the text";
        } catch (const EConvertError &e) {
            EXPECT_EQ(e.Message(), refused);
        }
        EXPECT_THROW((void)dm().StoredFunc(QStringLiteral("dbo"), QStringLiteral("X_Do"), params), EConvertError);
    }
    EXPECT_TRUE(Requests("StoredProc").isEmpty());
    EXPECT_TRUE(Requests("StoredFunc").isEmpty());
    // A comma or an "@" on its own is a value like any other.
    EXPECT_EQ(dm().StoredProc(QStringLiteral("dbo"), QStringLiteral("X_Do"), QStringLiteral("@a=x,y@z\r\n@b=")), 1);
}

TEST_F(MainDM, DataSetFromJSONPostsTheParamsAndOpensTheReply)
{
    Harness.Server().procedures().add(QStringLiteral("X_List"), OneRow());
    // The method runs X_List on the server's own procedure table and wraps the rows as a data set
    // reply, so the client gets the same row as through an ordinary data set request.
    Harness.Server().addMethod("POST", QStringLiteral("PersonsForCard"), [](const server::MethodCall &call) {
        return server::resultReply(server::dataSetObject(
            server::resultAsTable(call.server.procedures().call(
                {QStringLiteral("dbo"), QStringLiteral("X_List"), {}, call.server.database(), 0})),
            true));
    });
    TClientDataSet target(QStringLiteral("cdsTarget"));
    const QJsonValue params = QJsonArray{QStringLiteral("@card=5")};
    EXPECT_TRUE(dm().DataSetFromJSON(target, QStringLiteral("PersonsForCard"), params));
    EXPECT_TRUE(target.Active());
    // The whole body is compared, so "params" must be its only member and must arrive as the array
    // that was passed in, not as text.
    EXPECT_EQ(BodyOf(Requests("PersonsForCard").last()), (QJsonObject{{QStringLiteral("params"), params}}));
    // Unlike DataSetOpen, this call raises on failure. The target, open from the call before, is
    // closed by then, so old rows are not left looking like the new answer.
    EXPECT_THROW(dm().DataSetFromJSON(target, QStringLiteral("NoSuchMethod"), params), Exception);
    EXPECT_FALSE(target.Active());
}

TEST_F(MainDM, RequeryReloadsOnlyTheSessionList)
{
    Harness.Server().procedures().add(QStringLiteral("X_List"), OneRow());
    ASSERT_TRUE(dm().StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("X_List"), QString(), 1, true));
    // The count is taken after the open, so an unchanged number proves that the refused requery
    // sent nothing. The data set also keeps its rows and stays open.
    const int before = Harness.RequestCount();
    EXPECT_FALSE(dm().DataSetRequery(dm().cdsStoredProcCustom1, QString()));
    EXPECT_TRUE(dm().cdsStoredProcCustom1->Active());
    EXPECT_EQ(Harness.RequestCount(), before);

    EXPECT_TRUE(dm().DataSetRequery(dm().cdsStoredProcSessions, QString()));
    EXPECT_GE(dm().cdsStoredProcSessions->RecordCount(), 1);
    EXPECT_TRUE(dm().DataSetOpen(dm().cdsStoredProcSessions, QString(), true));
}

TEST(MainDMParams, SetParamInitRemovesAtSignsAndTheBlanksAroundSeparators)
{
    // Blanks are dropped next to "=" and "," and at both ends, but kept inside a value: "Jan
    // Kowalski" stays two words.
    const std::pair<const char *, const char *> cases[] = {
        {"@a = 1", "a=1"},
        {"rowfrom=0, rowto=20", "rowfrom=0,rowto=20"},
        {"search = Jan Kowalski , rowto=5", "search=Jan Kowalski,rowto=5"},
        {"  Search=x  ", "Search=x"},
        {"", ""},
    };
    for (const auto &[input, stored] : cases)
        EXPECT_EQ(TdmMain::NormalizeParamInit(QString::fromUtf8(input)), QString::fromUtf8(stored)) << input;
    // The search parameter is recognised with a leading "@" and in any letter case.
    EXPECT_TRUE(TdmMain::IsSearch(QStringLiteral("@SEARCH=x")));
    EXPECT_FALSE(TdmMain::IsSearch(QStringLiteral("@a=1")));
    // The second argument is the value that means "not given": a value equal to it becomes an
    // empty text. So 0 against 0 gives nothing, while -5 against 0 gives "-5".
    EXPECT_EQ(TdmMain::IntToStrInParam(0, 0), QString());
    EXPECT_EQ(TdmMain::IntToStrInParam(-5, 0), QStringLiteral("-5"));
    EXPECT_EQ(TdmMain::StrToStrInParam(QStringLiteral("x"), QStringLiteral("x")), QString());
}

TEST(MainDMParams, TheModuleHasItsThirtySixDataSetsInOrder)
{
    // Declared before the module, so it is destroyed after it and still exists while the module is
    // being taken down.
    TRecordingUserMessages messages;
    TdmMain dm;
    // ASSERT, because front() and back() below are undefined on an empty container.
    ASSERT_EQ(dm.DataSets().size(), 36u);
    EXPECT_EQ(dm.DataSets().front()->Name(), QStringLiteral("cdsStoredProcCustom1"));
    EXPECT_EQ(dm.DataSets().back()->Name(), QStringLiteral("cdsDriverStreetList"));
    EXPECT_EQ(dm.FindDataSet(QStringLiteral("CDSSTOREDPROCSESSIONS")), dm.cdsStoredProcSessions);
    // Constructing the module is enough to make it the one that GlobaldmMain() returns; no
    // separate registration is needed.
    EXPECT_EQ(GlobaldmMain(), &dm);
}

TEST_F(MainDM, CheckConnectionProbesWithoutTheProgramsSession)
{
    // Gives the program a session first. Without it, a probe that wrongly sent the session, or
    // overwrote it, would go unnoticed by the checks below.
    SetSessionPragma(QStringLiteral("dssession=OURS"));
    EXPECT_TRUE(dm().CheckConnection(TServerHarness::UserLogin, TServerHarness::UserPassword));
    EXPECT_FALSE(dm().CheckConnection(TServerHarness::UserLogin, QStringLiteral("zle")));
    EXPECT_EQ(SessionPragma(), QStringLiteral("dssession=OURS"));
    for (const server::JournalEntry &probe : Requests("/Connection")) {
        EXPECT_FALSE(probe.hasHeader("Pragma"));
        EXPECT_TRUE(probe.header("Authorization").startsWith("Basic "));
    }
    Harness.Server().stopListening();
    // With no server to connect to, the probe answers false instead of raising, just as it does
    // for a wrong password.
    EXPECT_FALSE(dm().CheckConnection(TServerHarness::UserLogin, TServerHarness::UserPassword));
    Harness.Server().resumeListening();
}

TEST_F(MainDM, AttachmentsFolderCheckAsTheCurrentUser)
{
    EXPECT_TRUE(dm().IsAttachmentsDirectoryWriteable());
    // The server looks at its folder: gone, or a file in its place, it takes no attachments.
    const QString folder = Harness.Server().config().attachmentsDirectory;
    ASSERT_TRUE(QDir(folder).removeRecursively());
    EXPECT_FALSE(dm().IsAttachmentsDirectoryWriteable());
    // The file takes the very path of the removed folder, so a check that only asks whether the
    // path exists would be fooled. It has to be removed again before mkpath can create the folder.
    QFile file(folder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_FALSE(dm().IsAttachmentsDirectoryWriteable());
    ASSERT_TRUE(file.remove());
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(dm().IsAttachmentsDirectoryWriteable());
    Harness.AddFault(Fault::respond("GET", "IsAttachmentsDirectoryWriteable", 200, "OK", R"({"result":[false]})"));
    EXPECT_FALSE(dm().IsAttachmentsDirectoryWriteable());
    // A reply held back for 1500 ms counts as a no: the check stops waiting and answers false.
    Harness.AddFault(Fault::delay("GET", "IsAttachmentsDirectoryWriteable", 1500));
    EXPECT_FALSE(dm().IsAttachmentsDirectoryWriteable());
}

TEST_F(MainDM, TheOwnerCompanyIsResolvedThroughTheStoredFunctions)
{
    SeedDemo();
    // The owner company is cached per thread for good: a fresh thread starts unresolved.
    int id = 0;
    QString name;
    int fallback = 0;
    int stored = 0;
    {
        TSeamGuards seams;
        InstallServerSeams(seams, {});
        // The join comes before the seams go out of scope and before the captured locals are read,
        // so the thread neither runs without the seams nor races with the checks.
        std::thread([&] {
            id = GetOwnerCompanyID();
            name = GetOwnerCompanyName();
            // A new user without a company of its own answers with the owner company's id; once 77
            // is set, that value is returned instead.
            std::unique_ptr<TUser> user = Create<TUser>();
            fallback = user->CompanyId();
            user->SetCompanyId(77);
            stored = user->CompanyId();
        }).join();
    }
    EXPECT_GT(id, 0);
    EXPECT_EQ(name, server::DemoAccount::CompanyName);
    EXPECT_EQ(fallback, id);
    EXPECT_EQ(stored, 77);
    const QList<server::JournalEntry> calls = Requests("StoredFunc");
    // Two calls cover three uses: one for the id and one for the name. The user's fallback takes
    // the id from the thread's cache and sends nothing.
    ASSERT_EQ(calls.size(), 2);
    EXPECT_EQ(BodyOf(calls.first()).value(QLatin1String("params")).toString(),
              QStringLiteral("@CompanyCode=DEMO, @CompanyTypeId=0"));
}

TEST_F(MainDM, ASessionLimitLogsOutThroughTheProgramsHandlerAndRepeatsTheRequest)
{
    QStringList logouts;
    TSeamGuards seams;
    InstallServerSeams(seams, [&logouts] { logouts << QStringLiteral("logout"); });
    QObject mainForm;
    SetMainFormRef(&mainForm);
    // Declared after mainForm, so it is destroyed first and the global reference is cleared while
    // the object still exists. As a destructor it also runs when an ASSERT leaves the test early.
    struct TMainFormGuard
    {
        ~TMainFormGuard()
        {
            SetMainFormRef(nullptr);
            SetSessionPragma(QString());
        }
    } guard;
    // A nonzero id is what counts as logged in, and the logout below depends on it.
    CurrentUser()->SetId(static_cast<int>(Harness.UserId()));

    TCustomObjectFromJSON client(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
    const QString connected = client.Get(QStringLiteral("Connection"));
    ASSERT_FALSE(SessionPragma().isEmpty());

    // The server refuses the next request for the session limit: the program forgets its session,
    // tells the clerk, logs out and sends the request once more, now with its credentials.
    Harness.AddFault(Fault::respond("GET", "Connection", 406, "Not Acceptable"));
    // Drops the request that opened the session, so the journal then holds exactly the refused
    // request and its repeat.
    Harness.ClearJournal();
    EXPECT_EQ(client.Get(QStringLiteral("Connection")), connected);
    EXPECT_EQ(Messages.Errors, QStringList({QStringLiteral("Wyczerpany limit sesji!")}));
    EXPECT_EQ(logouts, QStringList({QStringLiteral("logout")}));
    const QList<server::JournalEntry> journal = Harness.Journal();
    ASSERT_EQ(journal.size(), 2);
    EXPECT_TRUE(journal[0].hasHeader("Pragma"));
    EXPECT_FALSE(journal[1].hasHeader("Pragma"));
    EXPECT_TRUE(journal[1].hasHeader("Authorization"));

    // Without a logged-in user the program does not log out, and the refusal stays "-4".
    CurrentUser()->SetId(0);
    Harness.AddFault(Fault::respond("GET", "Connection", 406, "Not Acceptable"));
    EXPECT_EQ(client.Get(QStringLiteral("Connection")), QStringLiteral("-4"));
    EXPECT_EQ(logouts.size(), 1);
}

TEST(HelpContexts, ActionNamesIgnoreCase)
{
    EXPECT_EQ(LoginHelpContext(), 2201);
    EXPECT_EQ(ActionHelpContext(QStringLiteral("ACTPERSON")), 6110);
    EXPECT_EQ(ActionHelpContext(QStringLiteral("actViewVQ")), 6100);
    EXPECT_EQ(ActionHelpContext(QStringLiteral("actUnknown")), 0);
    // The cast selects the overload that takes an object. A null object gives 0, the same answer
    // as an unknown name.
    EXPECT_EQ(ActionHelpContext(static_cast<const QObject *>(nullptr)), 0);
}

} // namespace
