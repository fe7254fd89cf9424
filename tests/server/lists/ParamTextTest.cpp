/*
 * Checks how a text of "@name=value" pairs is cut into an ordered list of names and optional
 * values. A table of texts and expected pairs runs through parseParamText, so another joining
 * needs just one more row. A comma or "|" ends a value only where another "@name" follows. The
 * second test goes through parseParamArray and reads the values by name.
 */
#include "server/lists/ParamText.h"

#include <gtest/gtest.h>

namespace {

using server::parseParamArray;
using server::parseParamText;

struct Row
{
    const char *Text;
    // In the order of the text; std::nullopt stands for a name with nothing after its "=" or with
    // no "=".
    QList<std::pair<QString, std::optional<QString>>> Expected;
};

TEST(ParamText, ReadsTheThreeJoinings)
{
    // In "@note=a=b, c" the first "=" ends the name, and the rest is the value.
    const Row rows[] = {
        {"@Search=abc\r\n@countonly=0", {{"Search", "abc"}, {"countonly", "0"}}},
        {"@a=1, @b=x y", {{"a", "1"}, {"b", "x y"}}},
        {"@LastSoftwareDate=2024-01-01 10:00:00, @id=5", {{"LastSoftwareDate", "2024-01-01 10:00:00"}, {"id", "5"}}},
        {"@rowfrom=1|@rowto=50|@sortby=NAME DESC|@filter=|@search=Kowal",
         {{"rowfrom", "1"}, {"rowto", "50"}, {"sortby", "NAME DESC"}, {"filter", std::nullopt}, {"search", "Kowal"}}},
        {"@tbl=\n@id=3", {{"tbl", std::nullopt}, {"id", "3"}}},
        {"@note=a=b, c", {{"note", "a=b, c"}}},
        {"@alone", {{"alone", std::nullopt}}},
        {"", {}},
        {"\r\n\r\n", {}},
        // Values travel exactly: blanks around them stay, and "|" splits only before the next "@name".
        {"@username=jan, @newpassword=tajne ", {{"username", "jan"}, {"newpassword", "tajne "}}},
        {"@newpassword= x \r\n@id=2", {{"newpassword", " x "}, {"id", "2"}}},
        {"@search=a|b", {{"search", "a|b"}}},
        {"@search= a | b ", {{"search", " a | b "}}},
        {"@a=x|y, @b=1|2", {{"a", "x|y"}, {"b", "1|2"}}},
        {"@search=a|b\r\n@countonly=0", {{"search", "a|b"}, {"countonly", "0"}}},
        {"@search=Kowal|@rowfrom=1|@rowto=50|@sortby=",
         {{"search", "Kowal"}, {"rowfrom", "1"}, {"rowto", "50"}, {"sortby", std::nullopt}}},
        {" @name = v", {{"name", " v"}}},
        // The attachment query of a document joins with a bare comma; a comma before anything
        // but "@" stays in its value.
        {"@Reference_Id=17,@RefType=6", {{"Reference_Id", "17"}, {"RefType", "6"}}},
        {"@note=a,b", {{"note", "a,b"}}},
    };
    for (const Row &row : rows) {
        const server::ParamList params = parseParamText(QString::fromUtf8(row.Text));
        // Stops on a different count, because the loop indexes both lists.
        ASSERT_EQ(params.items().size(), row.Expected.size()) << row.Text;
        for (qsizetype i = 0; i < row.Expected.size(); ++i) {
            EXPECT_EQ(params.items()[i].name, row.Expected[i].first) << row.Text;
            EXPECT_EQ(params.items()[i].value, row.Expected[i].second) << row.Text;
        }
    }
}

TEST(ParamText, CountMethodArraysAndLookupIgnoringCase)
{
    const server::ParamList fromArray = parseParamArray({"@search=Nowak", "@countonly=1"});
    EXPECT_EQ(fromArray.text("SEARCH"), "Nowak");
    EXPECT_EQ(fromArray.integer("CountOnly"), 1);
    // One array entry may itself hold several parameters.
    const server::ParamList oneText = parseParamArray({"@search=Nowak\r\n@countonly=1"});
    EXPECT_EQ(oneText.items().size(), 2);
    // An absent name yields the default passed in.
    EXPECT_EQ(oneText.integer("missing", -5), -5);
}

} // namespace
