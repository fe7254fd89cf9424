// Report types and definitions against the project's server: the layout travelling as "0x" and
// hexadecimal pairs both ways, the layout answers that are no layout, the count's parameters and
// the report generator's privilege.
#include "core/rest/ServerContext.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportDefObjectFromJSON.h"
#include "reports/model/ReportTypeObjectFromJSON.h"
#include "server/faults/Faults.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReportDefs.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

// Checks report types and definitions through the program's own classes while looking at both
// ends: the objects read back and the request bodies the server received. The fixture stores type
// 15 with two definitions, 71 with a three-byte layout and 80 without one, and the tests count on
// exactly these. A test grants its privileges before the first call. Layouts are fetched by a call
// of their own, apart from reading a definition, and a missing or unreadable layout comes back as
// a null pointer, so callers must check it.
class ReportDefs : public TServerGlobalsFixture
{
protected:
    ReportDefs()
    {
        RegisterReportDefClasses();
        server::putReportType(Harness.Server(), 15, QStringLiteral("Wydruki mieszkańca"));
        // The bytes cover the awkward cases of the text form: 01 needs its leading zero, while AB
        // and FF lie above the ASCII range and use letters. Together they make "0x01ABFF".
        server::putReportDef(Harness.Server(), 71, 15, QStringLiteral("Aktywne ulgi"), QStringLiteral("opis"),
                             QStringLiteral("PLAN_Report_ActiveDiscounts"), QByteArray("\x01\xAB\xFF", 3));
        server::putReportDef(Harness.Server(), 80, 15, QStringLiteral("Bez szablonu"), QString(),
                             QStringLiteral("X_List"), QByteArray());
    }

    void Grant(const QList<int> &aTags)
    {
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), aTags);
    }

    // Reading an id that does not exist also returns true and leaves Id 0, which is how a later
    // test recognises a deleted definition.
    static std::unique_ptr<TReportDef> Read(int aId)
    {
        std::unique_ptr<TReportDef> definition = Create<TReportDef>();
        EXPECT_TRUE(definition->ReadFromDatabase(aId));
        return definition;
    }

    // Takes the most recent request of the method, so it must be called before the next call of
    // the same kind. If none was sent, it gives an empty object and the comparison fails, instead
    // of last() being called on an empty list.
    QJsonObject LastBody(const QString &aMethod) const
    {
        const auto requests = Requests(aMethod);
        return requests.isEmpty() ? QJsonObject() : QJsonDocument::fromJson(requests.last().body).object();
    }
};

TEST_F(ReportDefs, ADefinitionIsReadWithItsTypeAndWrittenWithItsLayoutAsHexadecimalText)
{
    Grant({server::ReportGeneratorTag});
    const auto read = Read(71);
    EXPECT_EQ(read->Name(), QStringLiteral("Aktywne ulgi"));
    EXPECT_EQ(read->SQLProcName(), QStringLiteral("PLAN_Report_ActiveDiscounts"));
    EXPECT_EQ(read->ReportTypeId(), 15);
    EXPECT_EQ(read->ReportType()->NAME(), QStringLiteral("Wydruki mieszkańca"));
    // Filling the fields from the server does not count as a change.
    EXPECT_FALSE(read->Changed());

    // A new definition with three layout bytes sends them as "0x01ABFF" and the server keeps them.
    std::unique_ptr<TReportDef> fresh = Create<TReportDef>();
    fresh->SetName(QStringLiteral("Nowy"));
    fresh->SetReportType_ID(15);
    fresh->Report() = QByteArray("\x01\xAB\xFF", 3);
    ASSERT_TRUE(fresh->WriteToDatabase());
    // The write puts the id given by the server into the object. Anything above 80, the highest id
    // of the fixture, shows that a new definition was made and no existing one overwritten.
    EXPECT_GT(fresh->Id(), 80);
    EXPECT_EQ(LastBody(QStringLiteral("SetReportDef")).value(QLatin1String("ReportAsString")).toString(),
              QStringLiteral("0x01ABFF"));
    EXPECT_EQ(TDBReportDefActions::GetReportAsString(*fresh), QStringLiteral("0x01ABFF"));
    const auto layout = TDBReportDefActions::GetReportDefPrintLayout(fresh->Id(), nullptr);
    // Stops the test if no layout came, since the next line dereferences the pointer.
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->data(), QByteArray("\x01\xAB\xFF", 3));

    // Without a layout stream the definition sends the text it keeps: a rename keeps the layout.
    auto renamed = Read(fresh->Id());
    // The server holds a layout for this definition, yet the text is "null": reading a definition
    // does not fill its layout stream.
    EXPECT_EQ(TDBReportDefActions::GetReportAsString(*renamed), QStringLiteral("null"));
    renamed->SetReportAsString(QStringLiteral("null"));
    renamed->SetName(QStringLiteral("Nowa nazwa"));
    ASSERT_TRUE(renamed->WriteToDatabase());
    EXPECT_EQ(LastBody(QStringLiteral("SetReportDef")).value(QLatin1String("ReportAsString")).toString(),
              QStringLiteral("null"));
    EXPECT_EQ(Read(fresh->Id())->Name(), QStringLiteral("Nowa nazwa"));
    // Shows that the server takes "null" in a write as "leave the layout alone", not as "remove
    // it". Sending an empty layout on a rename relies on this rule.
    EXPECT_EQ(TDBReportDefActions::GetReportDefPrintLayout(fresh->Id(), nullptr)->data(),
              QByteArray("\x01\xAB\xFF", 3));

    // A copy carries the layout text, not the stream.
    std::unique_ptr<TReportDef> copy = Create<TReportDef>();
    copy->Assign(fresh.get());
    EXPECT_TRUE(copy->Report().isEmpty());
    EXPECT_EQ(copy->ReportAsString(), QStringLiteral("0x01ABFF"));
    // Only the type's id was set on the source, so the type object is found from that id and is
    // available on the copy too.
    EXPECT_EQ(copy->ReportType()->Id(), 15);
}

TEST_F(ReportDefs, ALayoutAnswerThatIsNoLayoutGivesNilNeverAnException)
{
    Grant({server::ReportGeneratorTag});
    // The server's own "null" for a definition without layout, and for one it does not have.
    EXPECT_EQ(TDBReportDefActions::GetReportDefPrintLayout(80, nullptr), nullptr);
    EXPECT_EQ(TDBReportDefActions::GetReportDefPrintLayout(999, nullptr), nullptr);

    // Closed on the kept connection and on the new one the request is sent once more over.
    server::Fault closed = server::Fault::closeWithoutReply("POST", "ReportDefPrintLayout");
    // One closed connection for each sending. With a single one the repeated request would get the
    // real layout, and the case would no longer give null.
    closed.times = 2;
    // Each reply fails at a different step. "0x01A" has three digits and so no whole number of
    // pairs; "0x01ZZ" starts with a readable byte, but no partial layout may be returned; "01AB"
    // would be two good bytes and is refused only because the prefix is missing.
    const struct
    {
        const char *name;
        server::Fault fault;
    } cases[] = {
        {"status 500", server::Fault::respond("POST", "ReportDefPrintLayout", 500, "Internal Server Error")},
        {"connection closed", closed},
        {"empty result", server::Fault::respond("POST", "ReportDefPrintLayout", 200, "OK", R"({"result":[]})")},
        {"odd length", server::Fault::respond("POST", "ReportDefPrintLayout", 200, "OK", R"({"result":["0x01A"]})")},
        {"not hexadecimal",
         server::Fault::respond("POST", "ReportDefPrintLayout", 200, "OK", R"({"result":["0x01ZZ"]})")},
        {"no prefix", server::Fault::respond("POST", "ReportDefPrintLayout", 200, "OK", R"({"result":["01AB"]})")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The one call below has to use up the fault, or it would spill over into the next case.
        Harness.AddFault(c.fault);
        std::unique_ptr<QBuffer> layout;
        EXPECT_NO_THROW(layout = TDBReportDefActions::GetReportDefPrintLayout(71, nullptr));
        EXPECT_EQ(layout, nullptr);
    }
    // The same definition gives its layout once the faults are spent, so the nulls above came from
    // the replies and not from the data.
    EXPECT_NE(TDBReportDefActions::GetReportDefPrintLayout(71, nullptr), nullptr);
}

TEST_F(ReportDefs, CountSendsItsThreeParametersAndCountsWhatTheServerHolds)
{
    Grant({server::ReportGeneratorTag});
    EXPECT_EQ(TDBReportDefActions::Count(DataModule.get(), QString(), QString()), 2);
    const QJsonArray params = LastBody(QStringLiteral("ReportDefCount")).value(QLatin1String("params")).toArray();
    // Array equality also fixes the order of the parameters. The extra parentheses keep the macro
    // from splitting the braces at their commas.
    EXPECT_EQ(params,
              (QJsonArray{QStringLiteral("@countonly=1"), QStringLiteral("@search="), QStringLiteral("@filter=")}));
    // Only "Aktywne ulgi" contains the searched text, so one of the two definitions is counted.
    EXPECT_EQ(TDBReportDefActions::Count(DataModule.get(), QStringLiteral("ulgi"), QString()), 1);
    EXPECT_EQ(TDBReportDefActions::Count(DataModule.get(), QString(), QStringLiteral("(ReportType_ID=16)")), 0);
    // Without this check the 0 for type 16 could be a failed call; both definitions belong to type
    // 15, so it is a real count.
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(ReportDefs, TypesAreKeptWhileADefinitionNamesThem)
{
    Grant({server::ReportGeneratorTag});
    std::unique_ptr<TReportType> type = Create<TReportType>();
    type->SetNAME(QStringLiteral("Zestawienia"));
    ASSERT_TRUE(type->WriteToDatabase());
    std::unique_ptr<TReportType> read = Create<TReportType>();
    ASSERT_TRUE(read->ReadFromDatabase(type->Id()));
    EXPECT_EQ(read->NAME(), QStringLiteral("Zestawienia"));

    auto types = CurrentUserClient<TReportTypeObjectFromJSON>();
    // Refused because definitions 71 and 80 still name type 15; the type made above is named by
    // none and can go.
    EXPECT_FALSE(types->DelReportType(15));
    EXPECT_TRUE(types->DelReportType(type->Id()));
    // A deleted type comes back as an object with Id 0, not as a null pointer.
    EXPECT_EQ(types->GetReportType(type->Id())->Id(), 0);
    EXPECT_TRUE(CurrentUserClient<TReportDefObjectFromJSON>()->DelReportDef(80));
    EXPECT_EQ(Read(80)->Id(), 0);
}

TEST_F(ReportDefs, OnlyTheReportGeneratorWritesAndTheDeskReadsTheLayout)
{
    // A clerk of the resident desk prints the citizen printouts: layout yes, changes no.
    Grant({server::ResidentsTag});
    EXPECT_NE(TDBReportDefActions::GetReportDefPrintLayout(71, nullptr), nullptr);
    auto definition = Read(71);
    definition->SetName(QStringLiteral("zmiana"));
    EXPECT_FALSE(definition->WriteToDatabase());
    EXPECT_FALSE(CurrentUserClient<TReportDefObjectFromJSON>()->DelReportDef(71));
    // Both definitions still exist: without the report generator's privilege the count is 0, so a
    // 0 does not prove that the server is empty.
    EXPECT_EQ(TDBReportDefActions::Count(DataModule.get(), QString(), QString()), 0);
    // Reads the definition again to show that neither the refused rename nor the refused deletion
    // left a trace on the server.
    EXPECT_EQ(Read(71)->Name(), QStringLiteral("Aktywne ulgi"));
}

} // namespace
