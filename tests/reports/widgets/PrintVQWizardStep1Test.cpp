// "Panel Drukowania" offscreen against the project's server: a card face printed on a recording
// printer with its date stored and its copy kept as the resident's document 41 and re-opened, the
// bar-code refusals, the copies hidden when none are kept, the PDF and its registration question,
// the retry of a refused date write, the message line, the PDF's document information and
// "Opcje wydruku" by the user's privilege.
#include "tests/reports/widgets/PrintVQStepFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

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

// A registered "Wydruk do PDF" is a print like one on paper: its copy is stored on the server and
// listed in "Wykonane wydruki" with the date the server gave it; an unregistered one keeps none.
TEST_F(PrintVQStep, ARegisteredPdfPrintIsListedAmongThePrintsMade)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    const auto step = Open();
    QTreeWidget *list = Named<QTreeWidget>(*step, "lviewDocuments");
    const auto storedCopies = [this] {
        std::unique_ptr<TPerson> stored = Create<TPerson>();
        EXPECT_TRUE(stored->ReadFromDatabase(Person->Id()));
        QStringList captions;
        for (TDatabaseItem *item : *stored->PersonDocumentList()) {
            auto *document = static_cast<TPersonDocument *>(item);
            if (document->PersonDocumentActionType_ID() == 41 &&
                document->DocumentNumber() == QString::number(Assignment().Id()))
                captions << DateToStr(TDateTime(document->Created().DatePart())) +
                                FormatDateTime(QStringLiteral(" hh:nn:ss"), document->Created());
        }
        return captions;
    };
    Messages.Answer = false;
    Messages.ChosenFile = FOut.filePath(QStringLiteral("bez-rejestracji.pdf"));
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_TRUE(storedCopies().isEmpty());

    Messages.Answer = true;
    Messages.ChosenFile = FOut.filePath(QStringLiteral("karta.pdf"));
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    EXPECT_GT(StoredPrintDate(), 0);
    const QStringList stored = storedCopies();
    ASSERT_EQ(stored.size(), 1);
    ASSERT_EQ(list->topLevelItemCount(), 1);
    EXPECT_EQ(list->topLevelItem(0)->text(0), stored.first());
    EXPECT_TRUE(stored.first().startsWith(DateToStr(Date()))) << stored.first().toStdString();

    // Opened again from the server's copy.
    list->setCurrentItem(list->topLevelItem(0));
    Named<QToolButton>(*step, "tbPreview")->click();
    ASSERT_NE(Manager.PreparedPages(), nullptr);
    EXPECT_EQ(Manager.PreparedPages()->PageCount(), 1);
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

// The text of a PDF's pages, read by another program.
QString CardPdfText(const QString &aFileName)
{
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {aFileName, QStringLiteral("-")});
    EXPECT_TRUE(text.waitForFinished(20000));
    return QString::fromUtf8(text.readAllStandardOutput());
}

// A new resident has only the address the person editor keeps as the main one (set 308): that is
// the address the card prints, without a missing-data question.
TEST_F(PrintVQStep, TheCardPrintsTheAddressANewResidentHas)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    server::seedLpcParameterDemo(Harness.Server());
    ClearLPCParameterCache();
    const bool registration = GetAddressParameters()->SetAdresZameldowania() == 1;
    Person->SetAddress(registration ? QStringLiteral("Kwiatowa 7") : QString());
    Person->SetZipCode(registration ? QStringLiteral("05-077") : QString());
    Person->SetMailAddress(registration ? QString() : QStringLiteral("Kwiatowa 7"));
    Person->SetMailZipCode(registration ? QString() : QStringLiteral("05-077"));
    Messages.Answer = false;
    const auto step = Open();
    const QString pdf = FOut.filePath(QStringLiteral("adres.pdf"));
    Messages.ChosenFile = pdf;
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    for (const QString &question : Messages.Questions)
        EXPECT_FALSE(question.startsWith(QStringLiteral("Dane niewypełnione"))) << question.toStdString();
    const QString text = CardPdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Kwiatowa 7"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("05-077"))) << text.toStdString();
}

// A card added without a validity ("Dodanie karty" leaves the date unticked) is given out with an
// empty "Ważna do:" only when the clerk says so, on paper and as a PDF alike; "Nie" gives out nothing.
TEST_F(PrintVQStep, ACardWithoutValidityIsGivenOutOnlyWhenTheClerkSaysSo)
{
    PutSetItem(302, 105, QStringLiteral("false"));
    Assignment().SetValidToDate(TDateTime());
    const QString question =
        QStringLiteral("Dane niewypełnione:\r\nTermin ważności karty; \r\nCzy chcesz kontynuować ??");
    const QString pdf = FOut.filePath(QStringLiteral("bez-terminu.pdf"));
    Messages.ChosenFile = pdf;
    Messages.Answer = false;
    const auto step = Open();
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    EXPECT_EQ(Messages.Questions, QStringList{question});
    EXPECT_TRUE(Messages.FileDialogs.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    Named<QPushButton>(*step, "btnPrint")->click();
    EXPECT_EQ(Messages.Questions, (QStringList{question, question}));
    EXPECT_EQ(PrinterDialogs, 0);
    EXPECT_EQ(Issued, 0);
    EXPECT_EQ(StoredPrintDate(), 0);

    Messages.Questions.clear();
    Messages.Answer = true;
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    EXPECT_EQ(Messages.Questions, (QStringList{question, QStringLiteral("Czy chcesz zarejestrować wydruk ?")}));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(Issued, 1);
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

// The card's bar code reads from its PDF drawn at the resolutions a desk's viewer or scanner uses,
// not only at print resolution (decoded by another program where it is installed).
TEST_F(PrintVQStep, TheBarCodeOfThePdfReadsAtOrdinaryResolutions)
{
    for (const char *tool : {"pdftoppm", "zbarimg"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " is missing";
    PutSetItem(302, 105, QStringLiteral("false"));
    Messages.Answer = false;
    // A code of the office's pool: 13 digits, the longest Code 128 the card carries.
    Assignment().SetBarCode(QStringLiteral("2900000000017"));
    const auto step = Open();
    const QString pdf = FOut.filePath(QStringLiteral("karta.pdf"));
    Messages.ChosenFile = pdf;
    Named<QPushButton>(*step, "btnExportToPDF")->click();
    ASSERT_GT(QFileInfo(pdf).size(), 0);
    for (const int dpi : {150, 200, 300}) {
        SCOPED_TRACE(dpi);
        const QString png = FOut.filePath(QStringLiteral("karta-%1.png").arg(dpi));
        ASSERT_TRUE(PdfPage(pdf, dpi).save(png));
        QProcess decode;
        decode.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), QStringLiteral("--raw"), png});
        ASSERT_TRUE(decode.waitForFinished(20000));
        EXPECT_EQ(QString::fromUtf8(decode.readAllStandardOutput()).trimmed(), Assignment().BarCode());
    }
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
