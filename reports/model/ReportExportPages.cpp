#include "reports/model/ReportExportPages.h"

#include "platform/report/PreparedReport.h"

#include <QStringList>

void NarrowReportFooters(TfrxPreparedReport &aPages)
{
    for (const char *name : {"mmoFooter", "mmoFooterPages"})
        for (TfrxComponent *object : aPages.FindObjects(QString::fromLatin1(name)))
            object->SetProp(QStringLiteral("w"), QStringLiteral("0"));
}

void RemoveReportFooters(TfrxPreparedReport &aPages)
{
    for (const char *name : {"mmoFooterPages", "Memo3", "Memo31", "mmoFooter", "mmoFooter1", "mmoFooter3"})
        for (TfrxComponent *object : aPages.FindObjects(QString::fromLatin1(name))) {
            object->SetProp(QStringLiteral("Visible"), QStringLiteral("False"));
            object->SetProp(QStringLiteral("w"), QStringLiteral("0"));
            object->SetProp(QStringLiteral("Printable"), QStringLiteral("False"));
            aPages.SetObjectText(*object, QString());
        }
    for (const char *name : {"mmoParams1", "mmoParams2", "mmoTitleLine", "mmoTitleLine2"})
        for (TfrxComponent *object : aPages.FindObjects(QString::fromLatin1(name)))
            if (dynamic_cast<const TfrxMemoView *>(aPages.SourceObject(*object))) {
                object->SetProp(QStringLiteral("WordWrap"), QStringLiteral("True"));
                object->SetProp(QStringLiteral("WordBreak"), QStringLiteral("True"));
            }
}
