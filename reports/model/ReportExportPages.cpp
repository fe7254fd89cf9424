/*
 * Alters named objects on pages that are already prepared, so the layout need not be prepared
 * again for an export. Both functions address objects by fixed names through ChangeObjects; a
 * layout that renames a memo escapes the change.
 */
#include "reports/model/ReportExportPages.h"

#include "platform/report/PreparedReport.h"

#include <QStringList>

void NarrowReportFooters(TfrxPreparedReport &aPages)
{
    for (const char *name : {"mmoFooter", "mmoFooterPages"})
        aPages.ChangeObjects(QString::fromLatin1(name),
                             [](TfrxComponent &aObject) { aObject.SetProp(QStringLiteral("w"), QStringLiteral("0")); });
}

void RemoveReportFooters(TfrxPreparedReport &aPages)
{
    for (const char *name : {"mmoFooterPages", "Memo3", "Memo31", "mmoFooter", "mmoFooter1", "mmoFooter3"})
        aPages.ChangeObjects(QString::fromLatin1(name), [&aPages](TfrxComponent &aObject) {
            aObject.SetProp(QStringLiteral("Visible"), QStringLiteral("False"));
            aObject.SetProp(QStringLiteral("w"), QStringLiteral("0"));
            aObject.SetProp(QStringLiteral("Printable"), QStringLiteral("False"));
            // The text is cleared through the prepared report, not by a property of the object as
            // the three settings above.
            aPages.SetObjectText(aObject, QString());
        });
    for (const char *name : {"mmoParams1", "mmoParams2", "mmoTitleLine", "mmoTitleLine2"})
        aPages.ChangeObjects(QString::fromLatin1(name), [&aPages](TfrxComponent &aObject) {
            // The kind is tested on the source object but the wrapping is set on the prepared one;
            // an object of another kind under these names stays as it is.
            if (dynamic_cast<const TfrxMemoView *>(aPages.SourceObject(aObject))) {
                aObject.SetProp(QStringLiteral("WordWrap"), QStringLiteral("True"));
                aObject.SetProp(QStringLiteral("WordBreak"), QStringLiteral("True"));
            }
        });
}
