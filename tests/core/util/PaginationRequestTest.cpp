/*
 * Builds the request text for a page of a list, "@key=value" pairs joined by "|", and checks that
 * the server's parser reads the same values back. Page and page size are turned into row numbers,
 * and keys appear in the order in which the calls add them. A value that the server would split
 * into further parameters raises an exception as it is added.
 */
#include "core/util/PaginationRequest.h"
#include "platform/exceptions/Exceptions.h"
#include "server/lists/ParamText.h"

#include <gtest/gtest.h>

namespace {

struct TPageCase
{
    int Page;
    int Pagination;
    const char *Sort;
    bool Desc;
    const char *Filter;
    const char *Search;
    const char *Expected;
};

TEST(PaginationRequest, PageRequests)
{
    // Rows run from (page - 1) * size + 1 to page * size: page 2 of 20 gives 21 to 40. When all
    // rows are asked for, both bounds are -1 and the page number is ignored. Without a sort column
    // the descending flag adds nothing, as the third page shows.
    const TPageCase cases[] = {
        {2, 20, "NAME", true, "((Deleted = 0))", "kow",
         "@rowfrom=21|@rowto=40|@sortby=NAME DESC|@filter=((Deleted = 0))|@search=kow"},
        {1, 20, "NAME", false, "", "", "@rowfrom=1|@rowto=20|@sortby=NAME|@filter=|@search="},
        {3, 50, "", true, "", "", "@rowfrom=101|@rowto=150|@sortby=|@filter=|@search="},
        {1, PaginationAllRows, "CITY", false, "", "a%", "@rowfrom=-1|@rowto=-1|@sortby=CITY|@filter=|@search=a%"},
        {7, PaginationAllRows, "", false, "", "", "@rowfrom=-1|@rowto=-1|@sortby=|@filter=|@search="},
        // Far pages of a large page size pass the range of int.
        {40000, 100000, "", false, "", "", "@rowfrom=3999900001|@rowto=4000000000|@sortby=|@filter=|@search="},
        // A "|" that is not followed by "@" belongs to the value.
        {1, 5, "", false, "(A = 'x|y')", "", "@rowfrom=1|@rowto=5|@sortby=|@filter=(A = 'x|y')|@search="},
    };
    for (const TPageCase &c : cases)
        EXPECT_EQ(PaginationPageRequest(c.Page, c.Pagination, QString::fromUtf8(c.Sort), c.Desc,
                                        QString::fromUtf8(c.Filter), QString::fromUtf8(c.Search)),
                  QString::fromUtf8(c.Expected))
            << c.Expected;
}

TEST(PaginationRequest, DriversAddTheirOwnKeysInTheirOrder)
{
    EXPECT_EQ(TPaginationRequest().Search("nowak").Rows(2, 10).SortBy("ID", false).Text(),
              "@search=nowak|@rowfrom=11|@rowto=20|@sortby=ID");
    EXPECT_EQ(TPaginationRequest().CountOnly(true).Search("").Filter("(X=1)").Add("CompanyType", 11).Text(),
              "@countonly=1|@search=|@filter=(X=1)|@CompanyType=11");
    // A false flag is written as 0, which differs from not calling CountOnly at all: that leaves
    // the key out.
    EXPECT_EQ(TPaginationRequest().CountOnly(false).Text(), "@countonly=0");
    EXPECT_EQ(TPaginationRequest().Text(), "");
}

// What the client sends is what the server reads, parameter by parameter.
TEST(PaginationRequest, TheServerReadsEveryValueBack)
{
    const QString text = TPaginationRequest()
                             .Rows(2, 20)
                             .SortBy("NAME", true)
                             .Filter("((CITY = N'Łódź|Kraków') or (NAME like N'%a, b%'))")
                             .Search("x | y")
                             .CountOnly(false)
                             .Text();
    const server::ParamList params = server::parseParamText(text);
    // Rows adds two keys and the other four calls one each; a bar or comma inside a value has not
    // produced a seventh.
    ASSERT_EQ(params.items().size(), 6);
    EXPECT_EQ(params.integer("rowfrom"), 21);
    EXPECT_EQ(params.integer("rowto"), 40);
    EXPECT_EQ(params.text("sortby"), "NAME DESC");
    EXPECT_EQ(params.text("filter"), "((CITY = N'Łódź|Kraków') or (NAME like N'%a, b%'))");
    EXPECT_EQ(params.text("search"), "x | y");
    // The default of -1 keeps a missing key from passing as the expected 0.
    EXPECT_EQ(params.integer("countonly", -1), 0);
}

// A value that would split into parameters of its own on the server is refused, not sent.
TEST(PaginationRequest, ValuesThatWouldAddParametersAreRefused)
{
    for (const char *hostile : {"a|@rowto=99999", "a, @countonly=1", "a\r\n@x=1", "a\nb", "a\rb"}) {
        TPaginationRequest request;
        request.Rows(1, 20);
        EXPECT_THROW(request.Search(QString::fromUtf8(hostile)), EConvertError) << hostile;
        // The refused value leaves no trace, so the request still holds what was added before it.
        EXPECT_EQ(request.Text(), "@rowfrom=1|@rowto=20") << hostile;
        EXPECT_FALSE(IsSafePaginationValue(QString::fromUtf8(hostile))) << hostile;
    }
    // A bar or comma splits only when "@" comes next, with or without a space; here other text
    // stands between them.
    EXPECT_TRUE(IsSafePaginationValue("a|b, c @d"));
}

} // namespace
