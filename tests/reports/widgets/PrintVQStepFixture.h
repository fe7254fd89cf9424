// The "Panel Drukowania" step against the project's server, as its tests open it: the demo's card
// face stored as print-out type 101, the demo's parameter sets, a resident with one printable
// assignment, the printers and the printer dialog recorded; and the readers of the written PDF.
#pragma once

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/lpc/LPCVQAddressParameters.h"
#include "core/print/BasePrintManager.h"
#include "core/users/CurrentUser.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/users/UserPrinters.h"
#include "core/util/FormatSettings.h"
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

// Prepares a card print step against a test server, catches what it prints as a PDF in a temporary
// directory, and measures such PDFs with external command-line programs. The fixture's constructor
// registers classes, seeds the server, installs the printer and dialog seams, and saves one
// resident with one card assignment. Open then builds the step on that resident and on the
// fixture's own print manager, helper and counters, which the tests read afterwards. The
// photograph and the edit permission are handed over inside Open, so a test sets them first.
class TTestCardPrinters final : public IUserPrinters
{
public:
    // Reads None at each call, so a test can remove the printers after the seam is installed. The
    // empty name goes with the empty list below.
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
inline QByteArray Encoded(const QSize &aSize, const QColor &aColour, const char *aFormat)
{
    // The constructor leaves the pixels uninitialised, so fill must follow. RGB32 has no
    // transparency for a format such as JPEG to lose.
    QImage image(aSize, QImage::Format_RGB32);
    image.fill(aColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, aFormat)) << aFormat;
    return bytes;
}

// The sizes of the images a PDF holds, as "width x height", read by another program.
inline QStringList PdfImageSizes(const QString &aFileName)
{
    QProcess list;
    list.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), aFileName});
    // EXPECT rather than ASSERT, here and in the other helpers that return a value, because
    // gtest's ASSERT macros compile only in functions returning void. A missing program therefore
    // fails the test but does not stop it.
    EXPECT_TRUE(list.waitForFinished(20000));
    EXPECT_EQ(list.exitCode(), 0) << list.readAllStandardError().toStdString();
    QStringList sizes;
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'));
    // Two heading lines, then: page num type width height ...
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // Collapsing the column padding keeps the field indexes steady: "1 0 image 90 120 ..."
        // gives "90 x 120". The empty last line yields a single field and is dropped by the size
        // check, and masks are dropped by the type check.
        const QStringList fields = lines.at(i).simplified().split(QLatin1Char(' '));
        if (fields.size() > 4 && fields.at(2) == QLatin1String("image"))
            sizes << fields.at(3) + QStringLiteral(" x ") + fields.at(4);
    }
    return sizes;
}

// The first page of a PDF as an image of aDpi dots to the inch, drawn by another program.
inline QImage PdfPage(const QString &aFileName, int aDpi)
{
    QTemporaryDir dir;
    QProcess render;
    // With -singlefile the program adds no page number to the name, so the output is exactly
    // p.png, the name read below.
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(aDpi), QStringLiteral("-png"), QStringLiteral("-singlefile"),
                  aFileName, dir.filePath(QStringLiteral("p"))});
    EXPECT_TRUE(render.waitForFinished(20000));
    EXPECT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    // The pixels are loaded before the temporary directory is deleted on return. If rendering
    // failed the image is null, which DifferentShare reports as 1.
    return QImage(dir.filePath(QStringLiteral("p.png"))).convertToFormat(QImage::Format_RGB32);
}

// The share of pixels that differ clearly between two images of the same size; 1 when the sizes differ.
inline double DifferentShare(const QImage &aOne, const QImage &aOther)
{
    // Checking one image for null is enough, since equal sizes make the other null too. It also
    // keeps the division below away from zero.
    if (aOne.size() != aOther.size() || aOne.isNull())
        return 1;
    qint64 different = 0;
    for (int y = 0; y < aOne.height(); ++y)
        for (int x = 0; x < aOne.width(); ++x) {
            const QColor a = aOne.pixelColor(x, y);
            const QColor b = aOther.pixelColor(x, y);
            // The three channel differences are summed, so small antialiasing differences do not
            // count: 32 in each channel gives 96 and is ignored, 33 in each gives 99 and counts.
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) > 96)
                ++different;
        }
    // For example, 50 differing pixels in a 100 by 50 image give 0.01.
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
        // The parameter cache outlives a single test, so sets read by an earlier one must go
        // before the newly seeded ones are used.
        ClearLPCParameterCache();
        InstallServerSeams(FSeams, [] {});
        // Photograph GUIDs start again from 1 in each test, so a file left in the cache could be
        // taken for the new one.
        QDir(AttachmentCacheDir()).removeRecursively();
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        server::putPrintOutType(srv, 101, QStringLiteral("Karta"), QString(), 1,
                                {QStringLiteral("{22222222-0000-4000-8000-000000000101}"), QStringLiteral("layout.fr3"),
                                 server::demoCardFaceLayout(QStringLiteral("Karta"))},
                                {}, {}, Harness.UserId());
        FSeams.Install(&SetUserPrinters, Printers);
        FSeams.Install(&SetCardPrinterDialog, TCardPrinterDialog([this](QPrinter &aPrinter, QWidget *) {
            ++PrinterDialogs;
            // Read before the switch to PDF output, while the object still stands for the printer
            // the step chose.
            PrinterChosen = aPrinter.printerName();
            aPrinter.setOutputFormat(QPrinter::PdfFormat);
            aPrinter.setOutputFileName(FOut.filePath(QStringLiteral("printed.pdf")));
            // The output is redirected even for a refusal; only this result tells the step whether
            // to go on. It is read at call time, so a test can change it between prints.
            return PrinterAccepts;
        }));

        Person = Create<TPerson>();
        Person->SetFirstName(QStringLiteral("Ewa"));
        Person->SetLastName(QStringLiteral("Lis"));
        // Everything the demo's face shows is there: no missing-data question, whichever address
        // the face prints.
        Person->SetAddress(QStringLiteral("Długa 1"));
        Person->SetZipCode(QStringLiteral("00-950"));
        Person->SetMailAddress(QStringLiteral("Długa 1"));
        Person->SetMailZipCode(QStringLiteral("00-950"));
        std::unique_ptr<TEmCardXPassanger> assignment =
            Create<TEmCardXPassanger>(static_cast<TDatabaseItem *>(Person.get()));
        assignment->SetPrintDesc(QStringLiteral("KM 3055012345"));
        assignment->SetValidToDate(TDateTime(Date().Value() + 365));
        assignment->SetBarCode(QStringLiteral("293055012345"));
        assignment->EMcard()->SetCardNumber(QStringLiteral("3055012345"));
        assignment->EMcard()->SetCardType(2);
        // Ownership moves to the person's list and the local pointer is empty from here on; later
        // access goes through Assignment().
        Person->EmCardPassangerList()->Add(std::move(assignment));
        // Saving the person has to give the assignment its Id too, because the next read asks the
        // server for it by that Id.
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
        // The cast is unchecked: it relies on the constructor having put a TEmCardXPassanger first
        // in the list.
        return *static_cast<TEmCardXPassanger *>(Person->EmCardPassangerList()->Items(0));
    }

    // Set 302 and 306 items as a test needs them.
    void PutSetItem(int aSet, int aItem, const QString &aValue)
    {
        const QJsonObject record =
            QJsonDocument::fromJson(
                Harness.Server().objects().load(QStringLiteral("LPCParameterClasses.TLPCParameter"), aSet)->toUtf8())
                .object();
        // String 0 is passed back unchanged; string 1 is the XML document in which the item is
        // edited.
        const QJsonArray strings = record.value(QLatin1String("fStringProperties")).toArray();
        QString document = strings.at(1).toString();
        const QRegularExpression item(
            QStringLiteral("(<id>%1</id><name>[^<]*</name><value>)[^<]*(</value>)").arg(aItem));
        // A failed ASSERT leaves only this method, so the calling test still runs on with the old
        // value.
        ASSERT_TRUE(document.contains(item)) << aItem;
        // Both groups are put back around the new value. For "0" the replacement reads \10\2,
        // which Qt takes as group 1 followed by 0, since the pattern has only two groups. The
        // value goes in unescaped, so it must be plain text without markup.
        document.replace(item, QStringLiteral("\\1%1\\2").arg(aValue));
        server::putLpcParameter(Harness.Server(), aSet, strings.at(0).toString(), document);
        ClearLPCParameterCache();
    }

    // Each call replaces Helper and Type, to which the previous step was given bare pointers, so
    // drop that step before opening another. The default aOldId of -1 shows no message line, while
    // 0 announces a new record.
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
        // The preview is ready once this returns: tests look at Manager.PreparedPages() straight
        // after Open.
        step->PrepareInterface(nullptr, false, {});
        return step;
    }

    template <class T> static T *Named(const QWidget &aStep, const char *aName)
    {
        T *found = aStep.findChild<T *>(QLatin1String(aName));
        // A miss is recorded and null returned, yet callers use the result directly, so both the
        // type and the object name must match the widget.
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
            // TJPEGImage has 10 characters, hence the length byte 0A, stored as hex text. Without
            // this check a changed encoding would make the replacement do nothing and the
            // old-format case would pass untested.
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
        // Nothing here uploads the image, so the load has to succeed from the cache file written
        // above, which is closed first to flush it.
        ASSERT_EQ(Photo->LoadAttachment(false, false, false), hfsTranferOk);
    }

    double StoredPrintDate()
    {
        std::unique_ptr<TEmCardXPassanger> stored = Create<TEmCardXPassanger>();
        // Reads into a fresh object, so the result is what the server holds and not what the step
        // left in memory; 0 means no print date.
        EXPECT_TRUE(stored->ReadFromDatabase(Assignment().Id()));
        return stored->PrintDate().Value();
    }

    std::shared_ptr<TTestCardPrinters> Printers = std::make_shared<TTestCardPrinters>();
    std::unique_ptr<TFileAttachment> Photo;
    int Photos = 0;
    // Declared before Helper, which is given this manager's report, so the helper is destroyed
    // first.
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
    // Declared last and so destroyed first: the dialog callback uses FOut and the counters, which
    // must still exist while it is installed.
    TSeamGuards FSeams;
};
