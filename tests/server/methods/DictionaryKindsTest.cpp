// The server keeps its own table of dictionary kinds; the program keeps another. An entry saved
// under a kind must land in the table the program asks for, and come back with the lengths the
// program cuts to, so the two tables must agree row by row.
#include "server/methods/DictionaryKinds.h"

#include "core/dictionaries/BasicParamKind.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

TEST(DictionaryKinds, TheServerTableAgreesWithTheProgramsRowByRow)
{
    ASSERT_EQ(server::DictionaryKindCount, BasicParamKindCount);
    for (int kind = 0; kind < BasicParamKindCount; ++kind) {
        const server::DictionaryKindInfo &theirs = server::dictionaryKindInfo(kind);
        const TBasicParamKindInfo &ours = BasicParamKindInfo(kind);
        SCOPED_TRACE("kind " + std::to_string(kind));
        EXPECT_EQ(theirs.kind, kind);
        EXPECT_EQ(std::string(theirs.table), std::string(ours.TableName));
        EXPECT_EQ(theirs.descriptionLength, ours.DescriptionLength);
        EXPECT_EQ(theirs.nameLength, ours.NameLength);
    }
    // Numbers outside the table: both fall back to the kind without a table.
    for (const int kind : {-1, BasicParamKindCount}) {
        EXPECT_EQ(server::dictionaryKindInfo(kind).kind, 0) << kind;
        EXPECT_STREQ(server::dictionaryKindInfo(kind).table, "") << kind;
        EXPECT_STREQ(BasicParamKindInfo(kind).TableName, "") << kind;
    }
}

TEST(DictionaryKinds, TheKindsTheDemoDataFillsCarryTheProgramsNumbers)
{
    const std::pair<int, int> kinds[] = {
        {server::FarePriceReductionGroupKind, bpkFarePriceReductionGroup},
        {server::VatRateKind, bpkVatRate},
        {server::PaymentTypeKind, bpkPaymentType},
        {server::PersonGroupTypeKind, bpkPersonGroupType},
    };
    for (const auto &[theirs, ours] : kinds)
        EXPECT_EQ(theirs, ours);
}
