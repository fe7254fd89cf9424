// "Panel Drukowania" offscreen against the project's server: a card face printed on a recording
// printer with its date stored and its copy kept as the resident's document 41 and re-opened, the
// bar-code refusals, the copies hidden when none are kept, the PDF and its registration question,
// the retry of a refused date write, the message line, the PDF's document information and
// "Opcje wydruku" by the user's privilege.
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/print/BasePrintManager.h"
#include "core/users/CurrentUser.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/users/UserPrinters.h"
#include "core/users/Users.h"
#include "platform/datetime/DateTime.h"
#include "platform/seam/Seam.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/model/MIFARE1PrintHelper.h"
#include "reports/widgets/CardPrintPanel.h"
#include "reports/widgets/PrintVQWizardStep1.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "server/methods/LpcParameters.h"
#include "server/methods/PrintOutTypes.h"
#include "server/methods/Privileges.h"
#include "server/methods/ResidentsAndCompanies.h"
#include "tests/core/ServerGlobalsFixture.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMap>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

class TTestCardPrinters final : public IUserPrinters
{
public:
    QString DefaultPrinterName() const override { return QStringLiteral("Biuro"); }
    QStringList InstalledPrinters() const override { return {QStringLiteral("Biuro"), QStringLiteral("Karty")}; }
    void SelectPrinter(const QString &) override {}
};

class PrintVQStep : public TServerGlobalsFixture
{
protected:
    PrintVQStep()
    {
        RegisterPersonClasses();
        RegisterCardClasses();
        RegisterFileAttachmentClasses();
        RegisterApplicationPrintOutTypeClasses();
        server::Server &srv = Harness.Server();
        server::registerResidentsAndCompanies(srv);
        server::grantPrivileges(srv.database(), Harness.UserId(), {server::ResidentsTag});
        server::seedLpcParameterSetsDemo(srv);
        ClearLPCParameterCache();
        InstallServerSeams(FSeams, [] {});
        QDir(AttachmentCacheDir()).removeRecursively();
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        server::putPrintOutType(srv, 101, QStringLiteral("Karta"), QString(), 1,
                                {QStringLiteral("{22222222-0000-4000-8000-000000000101}"), QStringLiteral("layout.fr3"),
                                 server::demoCardFaceLayout(QStringLiteral("Karta"))},
                                {}, {}, Harness.UserId());
        FSeams.Install(&SetUserPrinters, std::make_shared<TTestCardPrinters>());
        FSeams.Install(&SetCardPrinterDialog, TCardPrinterDialog([this](QPrinter &aPrinter, QWidget *) {
            ++PrinterDialogs;
            PrinterChosen = aPrinter.printerName();
            aPrinter.setOutputFormat(QPrinter::PdfFormat);
            aPrinter.setOutputFileName(FOut.filePath(QStringLiteral("printed.pdf")));
            return PrinterAccepts;
        }));

        Person = Create<TPerson>();
        Person->SetFirstName(QStringLiteral("Ewa"));
        Person->SetLastName(QStringLiteral("Lis"));
        // Everything the demo's face shows is there: no missing-data question.
        Person->SetAddress(QStringLiteral("Długa 1"));
        Person->SetZipCode(QStringLiteral("00-950"));
        std::unique_ptr<TEmCardXPassanger> assignment =
            Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(Person.get()));
        assignment->SetPrintDesc(QStringLiteral("KM 3055012345"));
        assignment->SetValidToDate(TDateTime(Date().Value() + 365));
        assignment->SetBarCode(QStringLiteral("293055012345"));
        assignment->EMcard()->SetCardNumber(QStringLiteral("3055012345"));
        assignment->EMcard()->SetCardType(2);
        Person->EmCardPassangerList()->Add(std::move(assignment));
        EXPECT_TRUE(Person->WriteToDatabase());
        // As the cards tab hands it over: read again after the person's save.
        EXPECT_TRUE(Assignment().ReadFromDatabase(Assignment().Id()));
    }
    ~PrintVQStep() override
    {
        FreeHttpFileManager();
        ClearLPCParameterCache();
    }

    TEmCardXPassanger &Assignment() const
    {
        return *static_cast<TEmCardXPassanger *>(Person->EmCardPassangerList()->Items(0));
    }

    // Set 302 and 306 items as a test needs them.
    void PutSetItem(int aSet, int aItem, const QString &aValue)
    {
        const QJsonObject record =
            QJsonDocument::fromJson(
                Harness.Server().objects().load(QStringLiteral("LPCParameterClasses.TLPCParameter"), aSet)->toUtf8())
                .object();
        const QJsonArray strings = record.value(QLatin1String("fStringProperties")).toArray();
        QString document = strings.at(1).toString();
        const QRegularExpression item(
            QStringLiteral("(<id>%1</id><name>[^<]*</name><value>)[^<]*(</value>)").arg(aItem));
        ASSERT_TRUE(document.contains(item)) << aItem;
        document.replace(item, QStringLiteral("\\1%1\\2").arg(aValue));
        server::putLpcParameter(Harness.Server(), aSet, strings.at(0).toString(), document);
        ClearLPCParameterCache();
    }

    std::unique_ptr<TframePrintVQWizardStep1> Open(int aOldId = -1)
    {
        Helper = std::make_unique<TMIFARE1PrintHelper>(
            &Manager.Report(), std::vector<TLPCParametersClass>{[]() -> std::unique_ptr<TBaseLPCParameters> {
                return std::make_unique<TLPCPrintMIFARE1Parameters>();
            }});
        Helper->APerson = Person.get();
        Helper->ACard = Assignment().EMcard();
        Helper->AEmCardXPassanger = &Assignment();
        Type = Create<TApplicationPrintOutTypeAttachment>();
        TPrintVQStepInput input;
        input.PrintOutTypeId = 101;
        input.ParameterId = 302;
        input.OldId = aOldId;
        input.PrintManager = &Manager;
        input.PrintHelper = Helper.get();
        input.Assignment = &Assignment();
        input.Person = Person.get();
        input.ApplicationPrint = Type.get();
        input.MayEditOptions = MayEditOptions;
        input.Issued = [this] { ++Issued; };
        auto step = std::make_unique<TframePrintVQWizardStep1>(input);
        step->InitializeDatabaseItem({});
        step->PrepareInterface(nullptr, false, {});
        return step;
    }

    template <class T> static T *Named(const QWidget &aStep, const char *aName)
    {
        T *found = aStep.findChild<T *>(QLatin1String(aName));
        EXPECT_TRUE(found) << aName;
        return found;
    }

    double StoredPrintDate()
    {
        std::unique_ptr<TEmCardXPassanger> stored = Create<TEmCardXPassanger>();
        EXPECT_TRUE(stored->ReadFromDatabase(Assignment().Id()));
        return stored->PrintDate().Value();
    }

    TBasePrintManager Manager;
    std::unique_ptr<TMIFARE1PrintHelper> Helper;
    std::unique_ptr<TApplicationPrintOutTypeAttachment> Type;
    std::unique_ptr<TPerson> Person;
    int PrinterDialogs = 0;
    // How often the printout left the program (printed or written as a PDF file).
    int Issued = 0;
    bool MayEditOptions = false;
    bool PrinterAccepts = true;
    QString PrinterChosen;
    QTemporaryDir FOut;

private:
    TSeamGuards FSeams;
};

TEST_F(PrintVQStep, APrintStoresItsDateAndAZippedCopyListedForItsAssignment)
{
    PutSetItem(302, 105, QStringLiteral("false")); // no photograph on this face
    // The card printer of this workstation.
    PutSetItem(302, 120, QStringLiteral("true"));
    const auto step = Open(0);
    EXPECT_TRUE(Named<QLabel>(*step, "stxtMessage")->isVisibleTo(step.get()));
    EXPECT_EQ(Named<QLabel>(*step, "stxtMessage")->text(), QStringLiteral("Dodano nowy rekord!"));
    EXPECT_TRUE(Named<QGroupBox>(*step, "PanPreviews")->isVisibleTo(step.get()));
    EXPECT_EQ(Named<QTreeWidget>(*step, "lviewDocuments")->topLevelItemCount(), 0);

    Named<QPushButton>(*step, "btnPrint")->click();
    EXPECT_EQ(PrinterDialogs, 1) << Messages.Errors.join(QLatin1Char('|')).toStdString();
    EXPECT_GT(QFileInfo(FOut.filePath(QStringLiteral("printed.pdf"))).size(), 0);
    EXPECT_GT(StoredPrintDate(), 0);

    // The copy: document 41 of this assignment with one zipped file, read back from the server.
    std::unique_ptr<TPerson> stored = Create<TPerson>();
    ASSERT_TRUE(stored->ReadFromDatabase(Person->Id()));
    int copies = 0;
    for (TDatabaseItem *item : *stored->PersonDocumentList()) {
        auto *document = static_cast<TPersonDocument *>(item);
        if (document->PersonDocumentActionType_ID() != 41)
            continue;
        ++copies;
        EXPECT_EQ(document->DocumentNumber(), QString::number(Assignment().Id()));
        ASSERT_EQ(document->FileAttachmentCount(), 1);
    }
    EXPECT_EQ(copies, 1);
    QTreeWidget *list = Named<QTreeWidget>(*step, "lviewDocuments");
    ASSERT_EQ(list->topLevelItemCount(), 1);

    // Re-opened in the preview from the server's copy.
    Manager.LoadPrintLayout(server::demoCardFaceLayout(QStringLiteral("inny")));
    list->setCurrentItem(list->topLevelItem(0));
    Named<QToolButton>(*step, "tbPreview")->click();
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    EXPECT_EQ(Manager.PreparedPages()->PageCount(), 1);
}

TEST_F(PrintVQStep, BarCodeRefusalsPrintNothing)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    PutSetItem(302, 120, QStringLiteral("true"));
    const struct
    {
        const char *BarCode;
        const char *Message;
    } cases[] = {{"", "Brak kodu kreskowego!"}, {"-", "Brak przypisanego kodu kreskowego !"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.BarCode);
        Assignment().SetBarCode(QLatin1String(c.BarCode));
        Messages.Errors.clear();
        const auto step = Open();
        EXPECT_FALSE(Named<QLabel>(*step, "stxtMessage")->isVisibleTo(step.get()));
        Named<QPushButton>(*step, "btnPrint")->click();
        EXPECT_EQ(PrinterDialogs, 0);
        ASSERT_FALSE(Messages.Errors.isEmpty());
        EXPECT_TRUE(Messages.Errors.last().startsWith(QString::fromUtf8(c.Message)));
        EXPECT_EQ(StoredPrintDate(), 0);
    }
}

TEST_F(PrintVQStep, WithoutKeptCopiesTheDateIsStillStoredAndACancelledPrintStoresNothing)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    PutSetItem(306, 104, QStringLiteral("0"));
    {
        PrinterAccepts = false;
        const auto step = Open();
        EXPECT_FALSE(Named<QGroupBox>(*step, "PanPreviews")->isVisibleTo(step.get()));
        Named<QPushButton>(*step, "btnPrint")->click();
        EXPECT_EQ(PrinterDialogs, 1);
        EXPECT_EQ(StoredPrintDate(), 0);
        EXPECT_EQ(Issued, 0);
    }
    PrinterAccepts = true;
    const auto step = Open();
    Named<QPushButton>(*step, "btnPrint")->click();
    EXPECT_GT(StoredPrintDate(), 0);
    EXPECT_EQ(Issued, 1);
    std::unique_ptr<TPerson> stored = Create<TPerson>();
    ASSERT_TRUE(stored->ReadFromDatabase(Person->Id()));
    for (TDatabaseItem *item : *stored->PersonDocumentList())
        EXPECT_NE(static_cast<TPersonDocument *>(item)->PersonDocumentActionType_ID(), 41);
}

TEST_F(PrintVQStep, ThePdfAsksToRegisterOnlyWhileThereIsNoPrintDate)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    const QString pdf = FOut.filePath(QStringLiteral("karta.pdf"));
    Messages.ChosenFile = pdf;
    Messages.Answer = true;
    const auto step = Open();
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    EXPECT_EQ(Messages.Questions, QStringList{QStringLiteral("Czy chcesz zarejestrować wydruk ?")});
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_GT(StoredPrintDate(), 0);
    EXPECT_EQ(Issued, 1);
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    EXPECT_EQ(Messages.Questions.size(), 1);
    EXPECT_EQ(Issued, 2);

    // A file chosen where none can be written: the printout did not leave the program.
    Messages.ChosenFile = FOut.filePath(QStringLiteral("brak/karta.pdf"));
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    EXPECT_EQ(Issued, 2);
}

TEST_F(PrintVQStep, ThePdfNamesItsTitleAuthorAndSubjectInItsDocumentInformation)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    const QString pdf = FOut.filePath(QStringLiteral("karta.pdf"));
    Messages.ChosenFile = pdf;
    Messages.Answer = false;
    Person->SetLastName(QStringLiteral("Łęcka (Żak)"));
    const auto step = Open();
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    ASSERT_GT(QFileInfo(pdf).size(), 0);

    // Read by another program's parser, as a reader of the file sees it.
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
    ASSERT_TRUE(info.waitForFinished(20000));
    ASSERT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
    QMap<QString, QString> fields;
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon), line.mid(colon + 1).trimmed());
    }
    EXPECT_EQ(fields.value(QStringLiteral("Title")), QStringLiteral("Łęcka (Żak) Ewa"));
    EXPECT_EQ(fields.value(QStringLiteral("Author")), GetOwnerCompanyName());
    EXPECT_EQ(fields.value(QStringLiteral("Subject")), QStringLiteral("Tessaria"));
    EXPECT_EQ(fields.value(QStringLiteral("Pages")), QStringLiteral("1"));
    EXPECT_EQ(fields.value(QStringLiteral("Syntax Error")), QString());
}

TEST_F(PrintVQStep, PrintOptionsFollowTheParametersPrivilege)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    for (const bool may : {false, true}) {
        SCOPED_TRACE(may);
        MayEditOptions = may;
        const auto step = Open();
        EXPECT_EQ(Named<QPushButton>(*step, "btnConfig")->isEnabled(), may);
    }

    // The program's own answer: the logged-on user's "Parametry", enabled.
    EXPECT_FALSE(MayEditCardPrintOptions());
    std::unique_ptr<TUser> clerk = Create<TUser>();
    clerk->SetId(static_cast<int>(Harness.UserId()));
    SetCurrentUser(std::move(clerk));
    TUser *user = CurrentTUser();
    ASSERT_NE(user, nullptr);
    EXPECT_FALSE(MayEditCardPrintOptions());
    std::unique_ptr<TPrivilege> privilege = Create<TPrivilege>();
    privilege->SetPrivilegeTag(server::ParametersTag);
    privilege->SetEnabled(true);
    TPrivilege *parameters = privilege.get();
    user->Privileges().Add(std::move(privilege));
    EXPECT_TRUE(MayEditCardPrintOptions());
    parameters->SetEnabled(false);
    EXPECT_FALSE(MayEditCardPrintOptions());
}

TEST_F(PrintVQStep, ARefusedDateWriteAsksToRetry)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    const auto step = Open();
    Harness.AddFault(server::Fault::respond("POST", "SetEmCardXPassanger", 500, "Internal Server Error"));
    Messages.Answer = false;
    Named<QPushButton>(*step, "btnPrint")->click();
    EXPECT_TRUE(Messages.Questions.contains(
        QStringLiteral("Zapis daty wydruku nie powiódł się \r\nCzy chcesz spróbować zapisać ponownie ?")));
    EXPECT_EQ(StoredPrintDate(), 0);
}

} // namespace
