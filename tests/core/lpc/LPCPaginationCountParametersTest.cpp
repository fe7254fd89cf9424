// Set 228: the page size and the filter-count switch live in the user's own settings file.
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCPaginationCountParameters.h"
#include "core/users/UserSettings.h"
#include "platform/inifile/MemIniFile.h"
#include "server/methods/LpcParameters.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QTemporaryDir>

namespace {

class PaginationCountParameters : public TServerGlobalsFixture
{
protected:
    PaginationCountParameters() { qputenv("TESSARIA_COMMON_DOCUMENTS", FDocuments.path().toUtf8()); }
    ~PaginationCountParameters() override { qunsetenv("TESSARIA_COMMON_DOCUMENTS"); }

    QTemporaryDir FDocuments;
};

TEST_F(PaginationCountParameters, DefaultsWithoutAFileAndWithoutARecord)
{
    // The server has no record 228: the set comes back all the same, with the file's defaults.
    const std::unique_ptr<TLPCPaginationCountParameters> set = CreatePaginationCountParameters();
    ASSERT_TRUE(set);
    EXPECT_EQ(set->ParamID(), 228);
    EXPECT_FALSE(set->Loaded());
    EXPECT_EQ(set->PaginationElementsCount(), 20);
    EXPECT_FALSE(set->FiltersCount());
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

TEST_F(PaginationCountParameters, ValuesRoundTripThroughTheUserFileAtOnce)
{
    server::putLpcParameter(Harness.Server(), TLPCPaginationCountParameters::ID, QStringLiteral("Stronicowanie"),
                            server::lpcDocument(QString(), QStringLiteral("Stronicowanie"), QString()));
    const std::unique_ptr<TLPCPaginationCountParameters> set = CreatePaginationCountParameters();
    ASSERT_TRUE(set->Loaded());
    const QString document = set->GetXML();

    set->SetPaginationElementsCount(50);
    set->SetFiltersCount(true);
    EXPECT_EQ(set->GetXML(), document);

    // Written at once: another set, and the file itself, see the values without any save.
    TLPCPaginationCountParameters other;
    EXPECT_EQ(other.PaginationElementsCount(), 50);
    EXPECT_TRUE(other.FiltersCount());
    {
        TMemIniFile ini(UserIniFileName());
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("PAGINATION"), QStringLiteral("DefaultCount"), -1), 50);
        EXPECT_TRUE(ini.ReadBool(QStringLiteral("FILTERS"), QStringLiteral("DefaultCount"), false));
    }
    // 0 is kept as written: the pager reads it as all rows.
    other.SetPaginationElementsCount(0);
    other.SetFiltersCount(false);
    EXPECT_EQ(set->PaginationElementsCount(), 0);
    EXPECT_FALSE(set->FiltersCount());
}

} // namespace
