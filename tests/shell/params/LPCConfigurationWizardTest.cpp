// The factory of the parameter sets and the demo's sets on the server.
#include "server/demo/DemoLpcParameterSets.h"
#include "server/methods/LpcParameters.h"
#include "shell/params/LPCConfigurationWizard.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"
#include "tests/shell/params/ParameterSetFixture.h"

#include <QSet>

namespace {

using ConfigurationWizard = TParameterSetFixture;

// Checks that the table of registered sets, the factory that creates a set by its id and the demo
// documents agree with one another. The ids come from the table or from lists in the tests; a set
// is created empty by CreateLPCParameter or filled from the server by CreateAndLoadLPCParameter.
// The demo tests therefore have to seed the server before they load.
TEST_F(ConfigurationWizard, UnknownIdsAreRefused)
{
    for (const int id : {0, 1, 314, 562, -2}) {
        try {
            CreateLPCParameter(id);
            ADD_FAILURE() << "id " << id << " was accepted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("(CreateLPCParameter): Nieznany ID parametru %1").arg(id));
        }
    }
}

TEST_F(ConfigurationWizard, EveryRowCreatesItsOwnSet)
{
    QSet<int> ids;
    QSet<QString> classes;
    for (const TLPCParameterRegistration &row : LPCParameterRegistrations()) {
        const std::unique_ptr<TBaseLPCParameters> set = CreateLPCParameter(row.Id);
        ASSERT_TRUE(set);
        EXPECT_EQ(set->ParamID(), row.Id);
        // The factory creates the object without reading its document; loading is a separate step.
        EXPECT_FALSE(set->Loaded());
        ids.insert(row.Id);
        classes.insert(set->ClassName());
    }
    EXPECT_EQ(ids, (QSet<int>{2,   224, 228, 229, 230, 243, 302, 303, 304, 305, 306, 307,
                              308, 309, 310, 311, 312, 313, 320, 393, 559, 560, 561}));
    // Two ids sharing a class would leave fewer class names than ids, 22 against 23.
    EXPECT_EQ(classes.size(), ids.size());
}

// The demo rows are documents the sets read: every required item the program reads is there.
TEST_F(ConfigurationWizard, DemoSetsLoadThroughTheFactory)
{
    ASSERT_TRUE(server::seedLpcParameterSetsDemo(Harness.Server()));
    // A repeated call on a server already seeded returns false.
    EXPECT_FALSE(server::seedLpcParameterSetsDemo(Harness.Server()));
    for (const int id : {2, 302, 303, 304, 305, 306, 307, 393, 559, 560, 561}) {
        const std::unique_ptr<TBaseLPCParameters> set = CreateAndLoadLPCParameter(id);
        EXPECT_TRUE(set->Loaded()) << id;
    }
    const auto card = CreateAndLoadLPCParameter(TLPCCityCardValidDateParameters::ID);
    // The cast to a reference throws if the factory made a set of another class, which fails the
    // test.
    const auto &validity = dynamic_cast<const TLPCCityCardValidDateParameters &>(*card);
    EXPECT_EQ(validity.DateType(), 2);
    TDateTime validTo;
    EXPECT_TRUE(validity.GetReductionCardValidTo(5, validTo)) << "the seniors' cards";
    const auto rules = CreateAndLoadLPCParameter(TLPCFarePriceReductionAssignParameters::ID);
    EXPECT_EQ(dynamic_cast<const TLPCFarePriceReductionAssignParameters &>(*rules).ReductionsListCount(), 2);
    EXPECT_THROW(CreateAndLoadLPCParameter(314), Exception);
}

// The editor a row names is the one the demo's document names, so the wizard opens it.
TEST_F(ConfigurationWizard, TheDemoDocumentsNameTheEditorsOfTheTable)
{
    // Both seeders run, because this list has ids, such as 224 and 308, that the test above does
    // not load after the second seeder alone.
    ASSERT_TRUE(server::seedLpcParameterDemo(Harness.Server()));
    ASSERT_TRUE(server::seedLpcParameterSetsDemo(Harness.Server()));
    for (const int id :
         {2, 224, 229, 230, 243, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 393, 559, 560, 561}) {
        const TLPCParameterRegistration *row = FindLPCParameterRegistration(id);
        ASSERT_NE(row, nullptr) << id;
        const std::unique_ptr<TBaseLPCParameters> set = CreateAndLoadLPCParameter(id);
        // The editor's name on the left is read from branch 1 of the loaded document, not from the
        // table.
        EXPECT_EQ(set->GetBranchEditorClassName(1), QString::fromLatin1(row->Editor)) << id;
    }
    EXPECT_EQ(FindLPCParameterRegistration(314), nullptr);
}

} // namespace
