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
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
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

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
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

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

class TTestCardPrinters final : public IUserPrinters
{
public:
    QString DefaultPrinterName() const override { return None ? QString() : QStringLiteral("Biuro"); }
    QStringList InstalledPrinters() const override
    {
        return None ? QStringList() : QStringList{QStringLiteral("Biuro"), QStringLiteral("Karty")};
    }
    void SelectPrinter(const QString &) override {}
    // No printer installed on this workstation.
    bool None = false;
};

// An image of one colour in the given format.
QByteArray Encoded(const QSize &aSize, const QColor &aColour, const char *aFormat)
{
    QImage image(aSize, QImage::Format_RGB32);
    image.fill(aColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, aFormat)) << aFormat;
    return bytes;
}

// The sizes of the images a PDF holds, as "width x height", read by another program.
QStringList PdfImageSizes(const QString &aFileName)
{
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), aFileName});
    EXPECT_TRUE(list.waitForFinished(20000));
    EXPECT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    QStringList sizes;
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Two heading lines, then: page num type width height ...
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList fields = lines.at(i).simplified().split(QLatin1Char(' '));
        if (fields.size() > 4 && fields.at(2) == QLatin1String("image"))
            sizes << fields.at(3) + QStringLiteral(" x ") + fields.at(4);
    }
    return sizes;
}

// The first page of a PDF as an image of aDpi dots to the inch, drawn by another program.
QImage PdfPage(const QString &aFileName, int aDpi)
{
    QTemporaryDir dir;
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(aDpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                  aFileName, dir.filePath(QStringLiteral("p"))});
    EXPECT_TRUE(render.waitForFinished(20000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    return QImage(dir.filePath(QStringLiteral("p.png"))).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels that differ clearly between two images of the same size; 1 when the sizes differ.
double DifferentShare(const QImage &aOne, const QImage &aOther)
{
    if (aOne.size() != aOther.size() || aOne.isNull())
        return 1;
    qint64 different = 0;
    for (int y = 0; y < aOne.height(); ++y)
        for (int x = 0; x < aOne.width(); ++x) {
            const QColor a = aOne.pixelColor(x, y);
            const QColor b = aOther.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96)
                ++different;
        }
    return double(different) / (double(aOne.width()) * aOne.height());
}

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
        FSeams.Install(&SetUserPrinters, Printers);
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
        Helper->AFileAttachment = Photo.get();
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

    // The demo's card face with its office logo replaced as the designer stores a picture, stored as
    // print-out type 101; aOldLengthByte: as earlier versions stored a JPEG picture.
    void PutLayoutWithLogo(const QByteArray &aLogo, bool aOldLengthByte)
    {
        const std::unique_ptr<TfrxReport> layout = ReadFrxReport(server::demoCardFaceLayout(QStringLiteral("Karta")));
        auto *logo = dynamic_cast<TfrxPictureView *>(layout->FindObject(u"fpvLogoOffice"));
        ASSERT_NE(logo, nullptr);
        logo->SetPictureData(aLogo);
        QByteArray stored = WriteFrxXml(*layout);
        if (aOldLengthByte) {
            // The class name's length byte one too large: the name swallows the image's first byte.
            const QByteArray right = QByteArray("\x0ATJPEGImage").toHex().toUpper();
            ASSERT_TRUE(stored.contains(right));
            stored.replace(right, QByteArray("\x0BTJPEGImage").toHex().toUpper());
        }
        server::putPrintOutType(
            Harness.Server(), 101, QStringLiteral("Karta"), QString(), 1,
            {QStringLiteral("{22222222-0000-4000-8000-000000000102}"), QStringLiteral("layout.fr3"), stored}, {}, {},
            Harness.UserId());
    }

    // The resident's photograph as the print finds it: a scan in the attachments' cache.
    void GivePhotograph(const QByteArray &aImage, const QString &aSuffix)
    {
        Photo = Create<TFileAttachment>();
        Photo->SetGuid(QStringLiteral("{33333333-0000-4000-8000-00000000000%1}").arg(++Photos));
        Photo->SetName(QStringLiteral("zdjecie.") + aSuffix);
        QFile cache(Photo->CacheFileName());
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly));
        cache.write(aImage);
        cache.close();
        ASSERT_EQ(Photo->LoadAttachment(false, false, false), hfsTranferOk);
    }

    double StoredPrintDate()
    {
        std::unique_ptr<TEmCardXPassanger> stored = Create<TEmCardXPassanger>();
        EXPECT_TRUE(stored->ReadFromDatabase(Assignment().Id()));
        return stored->PrintDate().Value();
    }

    std::shared_ptr<TTestCardPrinters> Printers = std::make_shared<TTestCardPrinters>();
    std::unique_ptr<TFileAttachment> Photo;
    int Photos = 0;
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
    Messages.Answer = true;
    const auto step = Open();
    // Registered only once the file is there: a cancelled dialog and a file that cannot be written
    // leave the card unprinted.
    for (const QString &chosen : {QString(), FOut.filePath(QStringLiteral("brak/karta.pdf"))}) {
        SCOPED_TRACE(chosen.toStdString());
        Messages.ChosenFile = chosen;
        Named<QPushButton>(*step, "btnExportToPDF")->click();
        EXPECT_EQ(StoredPrintDate(), 0);
        EXPECT_EQ(Issued, 0);
    }
    EXPECT_EQ(Messages.Questions.size(), 2);
    Messages.Questions.clear();
    Messages.ChosenFile = pdf;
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

// The photograph on the card as the desk takes it (JPEG) or loads it (BMP): on paper and in the
// PDF, the picture is on the page at its own size.
TEST_F(PrintVQStep, ThePhotographIsOnThePrintedCardAndInItsPdf)
{
    PutSetItem(302, 105, QStringLiteral("true"));
    PutSetItem(306, 104, QStringLiteral("0"));
    Messages.Answer = false;
    const struct
    {
        const char *Format;
        const char *Suffix;
        QSize Size;
    } photographs[] = {{"JPG", "jpg", QSize(90, 120)}, {"BMP", "bmp", QSize(84, 112)}};
    for (const auto &photograph : photographs) {
        SCOPED_TRACE(photograph.Format);
        GivePhotograph(Encoded(photograph.Size, QColor(30, 110, 190), photograph.Format),
                       QLatin1String(photograph.Suffix));
        const QString size = QStringLiteral("%1 x %2").arg(photograph.Size.width()).arg(photograph.Size.height());
        const auto step = Open();
        Messages.Errors.clear();
        Named<QPushButton>(*step, "btnPrint")->click();
        EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(PdfImageSizes(FOut.filePath(QStringLiteral("printed.pdf"))).contains(size));

        const QString pdf = FOut.filePath(QStringLiteral("karta-%1.pdf").arg(QLatin1String(photograph.Suffix)));
        Messages.ChosenFile = pdf;
        Named<QPushButton>(*step, "btnExportToPDF")->click();
        EXPECT_TRUE(PdfImageSizes(pdf).contains(size));
    }
}

// A JPEG picture the designer put into the layout shows, and so does one stored by earlier
// versions with the class name's wrong length byte.
TEST_F(PrintVQStep, AJpegPictureOfTheLayoutIsPrinted)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    Messages.Answer = false;
    for (const bool oldLengthByte : {false, true}) {
        SCOPED_TRACE(oldLengthByte);
        PutLayoutWithLogo(Encoded(QSize(70, 56), QColor(200, 40, 40), "JPG"), oldLengthByte);
        const auto step = Open();
        const QString pdf = FOut.filePath(QStringLiteral("logo-%1.pdf").arg(oldLengthByte));
        Messages.ChosenFile = pdf;
        Named<QPushButton>(*step, "btnExportToPDF")->click();
        EXPECT_TRUE(PdfImageSizes(pdf).contains(QStringLiteral("70 x 56")));
        EXPECT_TRUE(Messages.Warnings.isEmpty()) << Messages.Warnings.join(QLatin1Char('|')).toStdString();
    }
}

// A picture that cannot be decoded: the rest prints and the clerk is told which picture it is.
TEST_F(PrintVQStep, AnUndecodablePictureIsNamedAndTheRestPrints)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    QByteArray broken = Encoded(QSize(70, 56), QColor(200, 40, 40), "JPG");
    broken.truncate(20);
    PutLayoutWithLogo(broken, false);
    const auto step = Open();
    ASSERT_EQ(Messages.Warnings.size(), 1);
    EXPECT_TRUE(Messages.Warnings.first().contains(QStringLiteral("fpvLogoOffice")));
    Named<QPushButton>(*step, "btnPrint")->click();
    EXPECT_EQ(PrinterDialogs, 1);
    EXPECT_EQ(Messages.Warnings.size(), 2);
    EXPECT_GT(StoredPrintDate(), 0);
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {FOut.filePath(QStringLiteral("printed.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000));
    EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Lis"), Qt::CaseInsensitive));
}

// "Wydruk do PDF" is the card as the card printer gets it: the page is the card's paper and the
// drawing fills it the same way.
TEST_F(PrintVQStep, ThePdfIsTheCardAsPrinted)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    Messages.Answer = false;
    const auto step = Open();
    Named<QPushButton>(*step, "btnPrint")->click();
    const QString pdf = FOut.filePath(QStringLiteral("karta.pdf"));
    Messages.ChosenFile = pdf;
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    ASSERT_GT(QFileInfo(pdf).size(), 0);

    const QImage printed = PdfPage(FOut.filePath(QStringLiteral("printed.pdf")), 100);
    const QImage exported = PdfPage(pdf, 100);
    ASSERT_FALSE(printed.isNull());
    EXPECT_EQ(exported.size(), printed.size());
    EXPECT_LT(DifferentShare(exported, printed), 0.01);
    // Not a blank page: the card's texts are drawn across it.
    QImage white(exported.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_GT(DifferentShare(exported, white), 0.01);
}

// The file dialog offers PDF files and a name typed without extension gets one; the file is opened
// afterwards, and where no program opens it the clerk is told where it is.
TEST_F(PrintVQStep, ThePdfDialogAddsTheExtensionAndTheFileIsOpened)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    Messages.Answer = false;
    QStringList opened;
    const TSeamGuard<TAttachmentOpener> opener(&SetAttachmentOpener, [&opened](const QString &aFileName) {
        opened << aFileName;
        return true;
    });
    const auto step = Open();
    Messages.ChosenFile = FOut.filePath(QStringLiteral("karta"));
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    ASSERT_FALSE(Messages.FileDialogs.isEmpty());
    EXPECT_TRUE(Messages.FileDialogs.last().startsWith(QStringLiteral("Save Pliki PDF|*.pdf|Wszystkie pliki|*.* ")))
        << Messages.FileDialogs.last().toStdString();
    const QString written = FOut.filePath(QStringLiteral("karta.pdf"));
    EXPECT_GT(QFileInfo(written).size(), 0);
    EXPECT_EQ(opened, QStringList{written});

    const TSeamGuard<TAttachmentOpener> none(&SetAttachmentOpener, [](const QString &) { return false; });
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    ASSERT_FALSE(Messages.Information.isEmpty());
    EXPECT_TRUE(Messages.Information.last().contains(written));
}

// Without any printer the preview and the PDF work; only paper is refused.
TEST_F(PrintVQStep, WithoutAPrinterThePreviewAndThePdfWork)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    Printers->None = true;
    Messages.Answer = true;
    const auto step = Open();
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    EXPECT_EQ(Manager.PreparedPages()->PageCount(), 1);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('|')).toStdString();

    const QString pdf = FOut.filePath(QStringLiteral("karta.pdf"));
    Messages.ChosenFile = pdf;
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_GT(StoredPrintDate(), 0);

    Named<QPushButton>(*step, "btnPrint")->click();
    EXPECT_EQ(PrinterDialogs, 0);
    ASSERT_FALSE(Messages.Errors.isEmpty());
    EXPECT_TRUE(Messages.Errors.last().startsWith(QStringLiteral("Nie zainstalowano żadnej drukarki.")));
}

// A copy whose upload failed is not stored as a document; the print itself is recorded.
TEST_F(PrintVQStep, ACopyWhoseUploadFailedIsNotStored)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    const auto step = Open();
    Harness.AddFault(server::Fault::respond("POST", "UploadFile", 500, "Internal Server Error"));
    Named<QPushButton>(*step, "btnPrint")->click();
    EXPECT_EQ(PrinterDialogs, 1);
    EXPECT_GT(StoredPrintDate(), 0);
    std::unique_ptr<TPerson> stored = Create<TPerson>();
    ASSERT_TRUE(stored->ReadFromDatabase(Person->Id()));
    for (TDatabaseItem *item : *stored->PersonDocumentList())
        EXPECT_NE(static_cast<TPersonDocument *>(item)->PersonDocumentActionType_ID(), 41);
    EXPECT_EQ(Named<QTreeWidget>(*step, "lviewDocuments")->topLevelItemCount(), 0);
}

} // namespace
