// The tree's own order of concerns (tools/checks/concerns.txt) refuses includes that run against
// the inner orders of ui/ and shell/ and against the domains' place between them.
#include "tests/support/TestBuildPaths.h"
#include "tools/checks/IncludeGraph.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Parses the rules file the tree itself uses rather than a sample. The checks are EXPECT because
// gtest's ASSERT returns without a value and cannot stand in a function that returns one, so the
// code after a failed check still runs.
checks::ConcernRules TreeRules()
{
    QFile file(QString::fromUtf8(TestBuildPaths::ConcernsFile));
    // When the open fails, readAll yields nothing and the parser gets an empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << TestBuildPaths::ConcernsFile;
    QString error;
    const std::optional<checks::ConcernRules> rules =
        checks::ConcernRules::parse(QString::fromUtf8(file.readAll()), &error);
    EXPECT_TRUE(rules) << error.toStdString();
    // After a refused text the caller gets default rules instead of dereferencing an empty
    // optional.
    return rules.value_or(checks::ConcernRules());
}

} // namespace

// Several pairs are tried in both directions: ui/choice may include ui/lists, while ui/lists
// including ui/choice is a backward edge. A concern moved to the wrong place in the rules shows up
// as a missing error or as an unexpected one.
TEST(ConcernOrder, TheTreeOrderKeepsDomainsBetweenUiAndShellAndTheInnerOrders)
{
    struct TCase
    {
        const char *File;
        const char *Target;
        const char *Error; // a part of the error expected; nullptr: allowed
    };
    // The expected wording tells which kind of rule refused: "a backward edge" comes from the
    // order of layers, "includes only" from a concern that stands apart and lists what it may
    // include. The server/ refusals expect the second.
    const TCase cases[] = {
        // The domains sit on ui/ and below shell/.
        {"residents/widgets/PersonChoice.cpp", "shell/main/MainVQ.h", "a backward edge"},
        {"residents/model/Person.cpp", "ui/lists/FrameGridWithSearch.h", "a backward edge"},
        {"residents/widgets/PersonChoice.cpp", "ui/choice/ChoiceGrid.h", nullptr},
        {"residents/widgets/PersonChoice.cpp", "residents/model/Person.h", nullptr},
        {"companies/widgets/CompanyChoice.cpp", "residents/model/Person.h", nullptr},
        {"residents/model/Person.cpp", "residents/widgets/PersonChoice.h", "a backward edge"},
        {"core/app/Globals.cpp", "companies/widgets/CompanyFrame.h", "a backward edge"},
        {"ui/lists/BaseLPCFrame.cpp", "companies/widgets/CompanyFrame.h", "a backward edge"},
        {"shell/Composition.cpp", "residents/model/Person.h", nullptr},
        // ui/: widgets/models -> export/editors -> lists/wizard/browser/dictionaries -> paging -> choice.
        {"ui/lists/BaseLPCFrame.cpp", "ui/choice/ChoiceGrid.h", "a backward edge"},
        {"ui/lists/BaseLPCFrame.cpp", "ui/paging/GridServerPagination.h", "a backward edge"},
        {"ui/editors/BaseEditorFrame.cpp", "ui/lists/FrameGridWithSearch.h", "a backward edge"},
        {"ui/widgets/ScreenRegistry.cpp", "ui/editors/BaseEditorFrame.h", "a backward edge"},
        {"ui/choice/ChoiceGrid.cpp", "ui/lists/FrameGridWithSearch.h", nullptr},
        {"ui/paging/GridServerPagination.cpp", "ui/models/DataSetModel.h", nullptr},
        // shell/: params -> users/settings -> main -> the composition root.
        {"shell/params/LPCConfigurationWizard.cpp", "shell/users/PasswordPolicy.h", "a backward edge"},
        {"shell/users/UsersGroupsFrame.cpp", "shell/main/MainVQ.h", "a backward edge"},
        {"shell/main/MainVQ.cpp", "shell/Composition.h", "a backward edge"},
        {"shell/main/MainVQ.cpp", "shell/settings/SettingsFrame.h", nullptr},
        // server/: base -> store -> lists -> methods -> http -> the demo program; nothing of the
        // program's own.
        {"server/store/Database.cpp", "server/http/HttpServer.h", "includes only"},
        {"server/lists/PagedList.cpp", "server/methods/Privileges.h", "includes only"},
        {"server/base/ServerError.cpp", "server/store/Database.h", "includes only"},
        {"server/methods/Privileges.cpp", "server/store/Database.h", nullptr},
        {"server/http/HttpServer.cpp", "server/methods/Privileges.h", nullptr},
        {"server/methods/BasicParams.cpp", "core/dictionaries/BasicParamKind.h", "includes only"},
    };
    const checks::ConcernRules rules = TreeRules();
    for (const TCase &c : cases) {
        const checks::IncludeReport report =
            checks::checkIncludes(rules, {{QString::fromLatin1(c.File), 1, QString::fromLatin1(c.Target)}});
        const QString errors = report.errors.join(QLatin1Char('\n'));
        if (!c.Error) {
            EXPECT_TRUE(report.errors.isEmpty()) << c.File << " -> " << c.Target << ": " << errors.toStdString();
        } else {
            // The number of errors is not checked here. An include wrongly allowed joins to an
            // empty text, which does not contain the expected part, and so fails.
            EXPECT_TRUE(errors.contains(QLatin1String(c.Error)))
                << c.File << " -> " << c.Target << ": " << errors.toStdString();
        }
    }
}
