/*
 * Turns a picked form template into a filled document on disk and opens it. PrintRegistrationForm
 * leads: it takes the template and file ids from the pick list, copies the file under a fresh
 * name, fetches the values for the person, fills the copy and hands it to the desktop. A cancelled
 * choice or a missing file ends the run before anything is opened. The two stored procedure
 * helpers use the same tagged data set of the module, so each closes it on leaving. Clean-up of
 * the folder goes by file time, measured against the start of the run.
 */
#include "residents/widgets/desk/RegistrationFormPrint.h"

#include "core/app/MainDM.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/DatabaseItemList.h"
#include "core/objects/FilterList.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "residents/model/DocumentTemplateFiller.h"
#include "residents/model/PersonDocumentReportTemplates.h"
#include "residents/widgets/desk/CitizenCardFrame.h"
#include "residents/widgets/editor/PersonWWWDialogs.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/widgets/BusyCursor.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QScreen>
#include <QUuid>

namespace {

// A column the result does not have reads as empty text, so callers need no check of their own.
QString FieldText(const TClientDataSet &aData, const char *aName)
{
    const TField *field = aData.FindField(QLatin1String(aName));
    return field ? field->AsString() : QString();
}

// The registration whose values are printed: the only one, or the one the clerk picks among
// several; nullopt when the clerk cancels the choice.
std::optional<QString> ChosenRegistration(int aId, TdmMain &aModule)
{
    // An empty result and nullopt differ: empty means no registration to name (a failed call or no
    // rows) and printing goes on with the person's id alone, while nullopt stops the printing.
    QString guid;
    // Set up before the call, so the shared data set is closed on every way out, the failed open
    // and the cancelled choice included.
    const auto close = qScopeGuard([&aModule] { aModule.StoredProcClose(GeneralDataSetTag); });
    if (!aModule.StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("PLAN_Driver_WWWRegForm_Forms"),
                                QStringLiteral("@driver_id=%1").arg(aId), GeneralDataSetTag, true))
        return guid;
    TClientDataSet &rows = *aModule.CustomDataSet(GeneralDataSetTag);
    if (rows.RecordCount() == 1) {
        rows.First();
        guid = FieldText(rows, "FORMGUID");
    } else if (rows.RecordCount() > 1) {
        TfrmWWWRegFormChoice chooser;
        for (rows.First(); !rows.Eof(); rows.Next()) {
            const TField *created = rows.FindField(QStringLiteral("CREATED"));
            // Each line is the GUID, "=" and a caption: a row with GUID abc and name Anna gives
            // "abc=Anna - " followed by the creation time, or by nothing when that is null.
            chooser.GUIDList.append(FieldText(rows, "FORMGUID") + QLatin1Char('=') + FieldText(rows, "Names") +
                                    QStringLiteral(" - ") +
                                    (created && !created->IsNull() ? DateTimeToStr(created->AsDateTime()) : QString()));
        }
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        guid = chooser.GUID();
    }
    return guid;
}

TReplacePairsArray PrintValues(int aId, const QString &aRegistration, TdmMain &aModule)
{
    TReplacePairsArray pairs;
    QString params = QStringLiteral("@id=%1").arg(aId);
    // Parameters stand one to a line: id 7 with registration abc gives "@id=7", a line break and
    // "@RegFormGUID=abc"; without a registration the second line is left out altogether.
    if (!aRegistration.isEmpty())
        params += QStringLiteral("\r\n@RegFormGUID=") + aRegistration;
    const auto close = qScopeGuard([&aModule] { aModule.StoredProcClose(GeneralDataSetTag); });
    if (!aModule.StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("PLAN_Driver_WWWRegFormToPrint"), params,
                                GeneralDataSetTag, true))
        return pairs;
    TClientDataSet &rows = *aModule.CustomDataSet(GeneralDataSetTag);
    for (rows.First(); !rows.Eof(); rows.Next())
        AddReplacePair(pairs, FieldText(rows, "name"), FieldText(rows, "value"));
    return pairs;
}

// The chosen file of the template, copied into the folder of filled forms under a new name;
// empty when the template has no such file or it cannot be had.
QString WorkingCopy(TPersonDocumentReportTemplates &aTemplate, int aFileId)
{
    TFileAttachment *attachment = nullptr;
    // The loop condition also tests the found pointer, so the search stops at the first attachment
    // with the wanted id.
    for (int i = 0; i < aTemplate.FileAttachmentCount() && !attachment; ++i)
        if (aTemplate.FileAttachment(i)->Id() == aFileId)
            attachment = aTemplate.FileAttachment(i);
    const QString folder = FilledFormsFolder();
    if (!attachment || folder.isEmpty())
        return {};
    const QString suffix = QFileInfo(attachment->Name()).suffix();
    // A new UUID for each copy keeps two prints of the same form from colliding, as QFile::copy
    // refuses an existing target. The suffix is kept so that the desktop can still tell the
    // document's type.
    const QString working = folder + QUuid::createUuid().toString() + (suffix.isEmpty() ? QString() : u'.' + suffix);
    attachment->LoadAttachment(false, true, true);
    const QFile *stream = attachment->FileStream();
    // The source path comes from the stream, so it is read only after loading. No stream or a
    // failed copy gives an empty name, on which PrintRegistrationForm stops.
    if (!stream || !QFile::copy(stream->fileName(), working))
        return {};
    // QFile::copy takes over the source's permissions; setting them here makes the copy writable
    // for filling and closed to other users.
    QFile::setPermissions(working, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return working;
}

} // namespace

QString TPersonDocumentReportTemplates_SelectAllPagination::CalcFilter()
{
    // When a grid is bound its filter is used in place of the driver's own, and the person's
    // condition is added to whichever was taken.
    QString filter = GridWithSearch() ? GridWithSearch()->FilterAsString() : Filter();
    if (Person_ID > 0) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" AND ");
        filter += QStringLiteral(" Driver_ID = ") + QString::number(Person_ID);
    }
    return filter;
}

int TPersonDocumentReportTemplates_SelectAllPagination::Count(const QString &aSearch)
{
    // The count uses CalcFilter as well, so the person's condition applies to it. The arguments
    // travel as compact JSON, an object whose "params" array holds the three strings.
    const QJsonArray params{QStringLiteral("@search=") + aSearch, QStringLiteral("@filter=") + CalcFilter(),
                            QStringLiteral("@countonly=1")};
    try {
        return dmMain() ? dmMain()->GetInteger(
                              QStringLiteral("DriverDocumentReportTemplates_SelectAllCount"),
                              QString::fromUtf8(
                                  QJsonDocument(QJsonObject{{"params", params}}).toJson(QJsonDocument::Compact)))
                        : 0;
    } catch (const std::exception &e) {
        // A failed count is shown to the user and becomes 0, the same result as having no module.
        UserMessages().ShowError(QString::fromUtf8(e.what()));
        return 0;
    }
}

bool ChoiceGroupFile(int &ID, int PersonID, TdmMain *dmMain, bool aPaged, TVariantArray *aResult)
{
    if (!dmMain)
        return false;
    // The data set, filters and driver are declared before the form that works with them, so they
    // are destroyed after it.
    TClientDataSet dataSet;
    TFilterList filters;
    TPersonDocumentReportTemplates_SelectAllPagination driver;
    driver.Person_ID = PersonID;
    TfrmChoiceGrid form;
    form.setObjectName(QStringLiteral("frmChoiceGroupFile"));
    form.setWindowTitle(QStringLiteral("Wybierz Formularz\\Wniosek"));
    TStringList fields;
    AddChoiceFields(fields, {"RowNumber=#", "GroupType=Typ Grupy", "GroupName=Grupa", "GroupDescription=Opis Grupy",
                             "FileName=Formularze\\Wnioski"});
    form.Initialize(&dataSet, &fields, QStringLiteral("Formularze\\Wnioski"), &filters, {}, false, false, nullptr, true,
                    !aPaged);
    if (aPaged) {
        // The driver gets its module and data set, and the pager its page and page size, before
        // the two are bound; only then does the requery load the first page.
        driver.SetdmMain(dmMain);
        driver.SetDataset(&dataSet);
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            form.resize(screen->availableSize() * 2 / 3);
        TframePagination &pager = *form.Pagination();
        pager.show();
        pager.SetPage(1);
        pager.SetDefaultPagination();
        BindPagination(pager, driver);
        BindGridPagination(*form.GridWithSearch(), driver);
        try {
            pager.DoDataSetRequery();
        } catch (const std::exception &e) {
            // A list the server refuses is not shown.
            UserMessages().ShowError(QString::fromUtf8(e.what()));
            return false;
        }
        form.GridWithSearch()->AutosizeGridColumns();
    }
    // Looks for the caller's ID in the loaded rows, so it has to come after the requery.
    LocateChoiceId(&dataSet, ID);
    if (form.Execute() != QDialog::Accepted)
        return false;
    ID = form.GetValue(QStringLiteral("ID")).AsInteger();
    // The order matters to the caller: PrintRegistrationForm reads the file id at index 0.
    if (aResult)
        *aResult = ChoiceRowValues(form, {"FileID", "GroupID"});
    return true;
}

QString FilledFormsFolder()
{
    const QString temporary = GetCompanyTempDir();
    if (temporary.isEmpty())
        return {};
    // The name is appended directly, so the temporary path has to bring its own trailing
    // separator.
    const QString folder = temporary + QStringLiteral("Formularze");
    if (!QDir().mkpath(folder))
        return {};
    // Personal data: only the user may look in, whatever the umask.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder + QLatin1Char('/');
}

void RemoveFilledFormsOlderThan(const QDateTime &aRunStart)
{
    const QString folder = FilledFormsFolder();
    if (folder.isEmpty())
        return;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (files.hasNext()) {
        const QFileInfo file(files.next());
        // Links are passed over, since the time reported for a link is that of its target. The
        // comparison is strict: with a run started at 8:00, a file written at 7:59 goes and one
        // written at 8:00 stays. Subfolders are not entered.
        if (!file.isSymLink() && file.lastModified() < aRunStart)
            QFile::remove(file.absoluteFilePath());
    }
}

void PrintRegistrationForm(int aId, TdmMain &aModule)
{
    int templateId = 0;
    TVariantArray chosen;
    if (!ChoiceGroupFile(templateId, aId, &aModule, true, &chosen) || chosen.size() < 2)
        return;
    QString working;
    // Both variables live outside the block because they are needed after it; the block's end
    // restores the cursor and frees the template before the document is opened.
    TReplacePairsArray pairs;
    {
        const TBusyCursor busy;
        const std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
        formTemplate->SetdmMain(&aModule);
        if (!formTemplate->ReadFromDatabase(templateId))
            return;
        working = WorkingCopy(*formTemplate, chosen.at(0).AsInteger());
        if (working.isEmpty())
            return;
        // Without a stored person there is nothing to ask the server for, and the template is
        // filled with an empty set of pairs.
        if (aId > 0) {
            const std::optional<QString> registration = ChosenRegistration(aId, aModule);
            if (!registration)
                return;
            pairs = PrintValues(aId, *registration, aModule);
        }
    }
    // Opening is tried only after a successful filling, so this message speaks of the opening
    // alone.
    if (FillDocumentTemplate(working, pairs) && !OpenAttachmentFile(working, false))
        UserMessages().ShowError(QStringLiteral("Nie można otworzyć pliku: ") + working);
}

void InstallRegistrationFormPrinting(TframeCitizenCard &aPage)
{
    aPage.Dialogs.PrintForms = [](int aId, TdmMain &aModule) { PrintRegistrationForm(aId, aModule); };
    const QDateTime runStart = QDateTime::currentDateTime();
    RemoveFilledFormsOlderThan(runStart);
    // The start time is captured by value, as the local is gone by then, and it is the same time
    // as above: forms of this run survive the quit, and older files that could not be removed at
    // the start get a second try. With aPage as context, the connection ends when the page is
    // destroyed.
    if (QCoreApplication *application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, &aPage,
                         [runStart] { RemoveFilledFormsOlderThan(runStart); });
}
