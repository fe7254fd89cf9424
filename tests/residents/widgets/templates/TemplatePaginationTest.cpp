// The settings list's page requests of the form templates: the rows of a page and the keys in the
// order the server reads them; a search that would bring keys of its own is refused.
#include "platform/exceptions/Exceptions.h"
#include "residents/widgets/templates/PersonDocumentReportTemplatesPagination.h"

#include <gtest/gtest.h>

namespace {

TEST(TemplatePagination, APageAsksForItsRowsWithTheKeysInTheServersOrder)
{
    const struct
    {
        QString search;
        int page;
        int size;
        QString sort;
        QString filter;
        QString expected;
    } cases[] = {
        {QString(), 2, 50, QString(), QString(), QStringLiteral("@search=|@rowfrom=51|@rowto=100|@sortby=|@filter=")},
        {QStringLiteral("WN"), 1, 20, QStringLiteral("DocumentNumber DESC"), QStringLiteral("ID > 3"),
         QStringLiteral("@search=WN|@rowfrom=1|@rowto=20|@sortby=DocumentNumber DESC|@filter=ID > 3")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TPersonDocumentReportTemplatesPagination::PageParams(c.search, c.page, c.size, c.sort, c.filter),
                  c.expected);
    EXPECT_THROW((void)TPersonDocumentReportTemplatesPagination::PageParams(QStringLiteral("x|@rowto=5"), 1, 20,
                                                                            QString(), QString()),
                 EConvertError);
}

} // namespace
