/*
 * Builds report layouts and a bitmap in memory and stores them as the files of those print-out
 * types that are absent. The card faces and the confirmation come from a small builder that places
 * named objects, measured in millimetres, in the single band of a page and then serialises the
 * report to XML bytes. The seeding function picks a layout by type id, adds file identifiers
 * derived from that id and hands the set to putPrintOutType. Object names are the link to the code
 * that fills the layouts, so a rename here has to be matched there.
 */
#include "server/demo/DemoPrintOutTypes.h"

#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "server/demo/DemoReportDefs.h"
#include "server/demo/DemoSeed.h"
#include "server/http/Server.h"
#include "server/methods/PrintOutTypes.h"

#include <QString>

#include <memory>

namespace server {

namespace {

// The engine's units: pixels at 96 dpi.
constexpr double PixelsPerMm = 3.77953;

// Owns a report under construction with one page and one band. Construct it with the paper size,
// add objects, then call bytes(). Positions count from the band's corner, which with zero margins
// is the page's corner.
struct DemoLayoutBuilder
{
    std::unique_ptr<TfrxReport> report = std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
    // Points into the tree that report owns, so it is valid for as long as report lives.
    TfrxComponent *band = nullptr;

    DemoLayoutBuilder(double widthMm, double heightMm)
    {
        report->SetProp(QStringLiteral("Version"), QStringLiteral("6.9.3"));
        report->SetProp(QStringLiteral("ScriptLanguage"), QStringLiteral("PascalScript"));
        auto page = std::make_unique<TfrxReportPage>(QStringLiteral("TfrxReportPage"));
        page->SetName(QStringLiteral("Page1"));
        page->SetPaperWidth(widthMm);
        page->SetPaperHeight(heightMm);
        page->SetPaperSize(256);
        for (const char *margin : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
            page->SetFloatProp(QLatin1String(margin), 0);
        TfrxComponent *pageNode = report->AddChild(std::move(page));
        auto title = std::make_unique<TfrxBand>(QStringLiteral("TfrxReportTitle"));
        title->SetName(QStringLiteral("ReportTitle1"));
        title->SetFloatProp(QStringLiteral("Top"), 0);
        title->SetFloatProp(QStringLiteral("Width"), widthMm * PixelsPerMm);
        // One unit short of the page height: 54 mm gives 204.09 - 1, about 203.1.
        title->SetFloatProp(QStringLiteral("Height"), heightMm * PixelsPerMm - 1);
        band = pageNode->AddChild(std::move(title));
    }

    // Creates an object of type T, converts its box from millimetres to report units (10 mm
    // becomes 37.8) and hangs it in the band. The report owns the result, so callers may set more
    // properties on it but must not delete it. The element name and T have to agree, as nothing
    // here checks one against the other.
    template <class T>
    T *add(const char *element, const QString &name, double leftMm, double topMm, double widthMm, double heightMm)
    {
        auto view = std::make_unique<T>(QLatin1String(element));
        view->SetName(name);
        view->SetFloatProp(QStringLiteral("Left"), leftMm * PixelsPerMm);
        view->SetFloatProp(QStringLiteral("Top"), topMm * PixelsPerMm);
        view->SetFloatProp(QStringLiteral("Width"), widthMm * PixelsPerMm);
        view->SetFloatProp(QStringLiteral("Height"), heightMm * PixelsPerMm);
        return static_cast<T *>(band->AddChild(std::move(view)));
    }

    // Adds a text box through add(). Labels pass their fixed text, while boxes meant to be filled
    // later pass an empty string and are found by name.
    TfrxMemoView *memo(const QString &name, double leftMm, double topMm, double widthMm, double heightMm,
                       const QString &text, int fontHeight = -9, bool bold = false)
    {
        TfrxMemoView *view = add<TfrxMemoView>("TfrxMemoView", name, leftMm, topMm, widthMm, heightMm);
        view->SetProp(QStringLiteral("Font.Name"), QStringLiteral("DejaVu Sans"));
        view->SetIntProp(QStringLiteral("Font.Height"), fontHeight);
        if (bold)
            view->SetIntProp(QStringLiteral("Font.Style"), 1);
        view->SetText(text);
        return view;
    }

    // The picture is scaled to its box with its proportions kept, so a logo of another shape does
    // not come out distorted.
    TfrxPictureView *picture(const QString &name, double leftMm, double topMm, double widthMm, double heightMm)
    {
        TfrxPictureView *view = add<TfrxPictureView>("TfrxPictureView", name, leftMm, topMm, widthMm, heightMm);
        view->SetBoolProp(QStringLiteral("Stretched"), true);
        view->SetBoolProp(QStringLiteral("KeepAspectRatio"), true);
        return view;
    }

    QByteArray bytes() const { return WriteFrxXml(*report); }
};

// The low bytes of value, least significant first, as BMP headers need them: le(346734, 4) gives
// 6E 4A 05 00. At most 4 bytes may be asked for, since a shift by 32 or more is undefined for a
// 32-bit value.
QByteArray le(quint32 value, int bytes)
{
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

// Builds a fixed identifier from the file kind and the type id, both as zero-padded decimals, so a
// given file of a given type gets the same one in every database: kind 1 of type 101 gives
// {7A11C0DE-0001-4000-8000-000000000101}. The kind keeps the layout, its master and the background
// of one type apart.
QString fileGuid(int kind, qint64 type)
{
    return QStringLiteral("{7A11C0DE-%1-4000-8000-%2}")
        .arg(kind, 4, 10, QLatin1Char('0'))
        .arg(type, 12, 10, QLatin1Char('0'));
}

} // namespace

QByteArray demoCardFaceLayout(const QString &title)
{
    DemoLayoutBuilder b(85.6, 54);
    // Spans the whole card and comes first, so that the objects added after it lie on top.
    b.picture(QStringLiteral("fpvPrintPicture"), 0, 0, 85.6, 54);
    b.picture(QStringLiteral("fpvLogoOffice"), 3, 2, 10, 8);
    b.picture(QStringLiteral("fpvLogoCompany"), 72, 2, 10, 8);
    b.picture(QStringLiteral("fpvLogoCorvanti"), 73, 39, 10, 5);
    b.memo(QStringLiteral("mmoOfficeText"), 14, 2, 56, 4, QString(), -8, true);
    b.memo(QStringLiteral("mmoCompanyText"), 14, 6, 56, 4, title, -7);
    b.picture(QStringLiteral("fpvPhoto"), 3, 12, 20, 26);
    b.memo(QStringLiteral("mmoNameText"), 25, 12, 18, 3.5, QStringLiteral("Imię:"), -7);
    b.memo(QStringLiteral("mmoName"), 43, 12, 40, 3.5, QString(), -9, true);
    b.memo(QStringLiteral("mmoSurnameText"), 25, 16, 18, 3.5, QStringLiteral("Nazwisko:"), -7);
    b.memo(QStringLiteral("mmoSurname"), 43, 16, 40, 3.5, QString(), -9, true);
    b.memo(QStringLiteral("mmoPESELText"), 25, 20, 18, 3.5, QStringLiteral("PESEL:"), -7);
    b.memo(QStringLiteral("mmoPESEL"), 43, 20, 40, 3.5, QString(), -8);
    b.memo(QStringLiteral("mmoDateOfBirthText"), 25, 24, 18, 3.5, QStringLiteral("Ur.:"), -7);
    b.memo(QStringLiteral("mmoDateOfBirth"), 43, 24, 40, 3.5, QString(), -8);
    b.memo(QStringLiteral("mmoAddressText"), 25, 28, 18, 3.5, QStringLiteral("Adres:"), -7);
    b.memo(QStringLiteral("mmoAddress1"), 43, 28, 40, 3.5, QString(), -7);
    b.memo(QStringLiteral("mmoAddress2"), 43, 31.5, 40, 3.5, QString(), -7);
    b.memo(QStringLiteral("mmoCardNumber"), 3, 39, 30, 4, QString(), -9, true);
    b.memo(QStringLiteral("mmoPrintDesc"), 3, 43, 30, 3.5, QString(), -7);
    b.memo(QStringLiteral("mmoDateText"), 25, 35, 18, 3.5, QStringLiteral("Wydano:"), -7);
    b.memo(QStringLiteral("mmoDate"), 43, 35, 20, 3.5, QString(), -7);
    b.memo(QStringLiteral("mmoValidToDateText"), 3, 47, 18, 3.5, QString(), -7);
    // Ends at 34 mm, which leaves 4 mm blank before the bar code starts at 38.
    b.memo(QStringLiteral("mmoValidToDate"), 21, 47, 13, 3.5, QString(), -7);
    // The free texts between the card number and the bar code, clear of both.
    b.memo(QStringLiteral("mmoTextH1"), 35, 39, 20, 2.5, QString(), -6);
    b.memo(QStringLiteral("mmoTextH2"), 35, 41.5, 20, 2.5, QString(), -6);
    b.memo(QStringLiteral("mmoTextH3"), 35, 44, 20, 2.5, QString(), -6);
    b.memo(QStringLiteral("mmoTextV1"), 64, 12, 6, 20, QString(), -6);
    b.memo(QStringLiteral("mmoTextV2"), 70, 12, 6, 20, QString(), -6);
    b.memo(QStringLiteral("mmoTextV3"), 76, 12, 8, 26, QString(), -7, true);
    // The bar code along the card's foot, its bars a third of a millimetre wide for the office's
    // 13-digit codes (so that a page drawn at 150 dpi still reads), blank card on both sides.
    TfrxBarCodeView *code = b.add<TfrxBarCodeView>("TfrxBarCodeView", QStringLiteral("mmoBarCode"), 38, 47, 43, 6);
    code->SetProp(QStringLiteral("BarType"), QStringLiteral("bcCode128"));
    code->SetBoolProp(QStringLiteral("ShowText"), false);
    b.memo(QStringLiteral("mmoBarcodeText"), 57, 44, 26, 2.8, QString(), -6);
    // The card lies on its long side.
    b.report->FindPage(u"Page1")->SetLandscape(true);
    return b.bytes();
}

QByteArray demoConfirmationLayout()
{
    DemoLayoutBuilder b(148, 210);
    b.picture(QStringLiteral("imgGovLogo"), 10, 8, 20, 20);
    b.picture(QStringLiteral("imgAppIcon"), 118, 8, 20, 20);
    b.memo(QStringLiteral("mmoGovData"), 32, 8, 84, 20, QString(), -9);
    b.memo(QStringLiteral("mmoTitle"), 10, 32, 128, 10, QString(), -16, true);
    b.memo(QStringLiteral("mmoInfo"), 10, 44, 128, 14, QString(), -10);
    const struct
    {
        const char *label;
        const char *labelText;
        const char *value;
    } rows[] = {{"mmoNameLabel", "Imię i nazwisko:", "mmoName"},
                {"mmoCardNumberLabel", "Numer karty:", "mmoCardNumber"},
                {"mmoCardValidToLabel", "Ważna do:", "mmoCardValidTo"},
                {"mmoMifareNumberLabel", "Numer MIFARE:", "mmoMifareNumber"},
                {"mmoBarCodeLabel", "Kod kreskowy:", "mmoBarCode"}};
    // Five rows, 7 mm apart, start at 62, 69, 76, 83 and 90 and leave top at 97, which puts the
    // two texts below at 99 and 115. The second of them ends at 125 and the store labels stand
    // fixed at 140, so two more rows would fit but a third would overlap.
    double top = 62;
    for (const auto &row : rows) {
        b.memo(QLatin1String(row.label), 10, top, 45, 6, QString::fromUtf8(row.labelText), -11);
        b.memo(QLatin1String(row.value), 56, top, 82, 6, QString(), -11, true);
        top += 7;
    }
    b.memo(QStringLiteral("mmoLoginInfo"), 10, top + 2, 128, 14, QString(), -10);
    b.memo(QStringLiteral("mmoDownloadInfo"), 10, top + 18, 128, 10, QString(), -10);
    b.memo(QStringLiteral("mmoQrPlayLabel"), 20, 140, 45, 6, QStringLiteral("Google Play"), -10, true);
    b.memo(QStringLiteral("mmoQrAppleLabel"), 83, 140, 45, 6, QStringLiteral("App Store"), -10, true);
    // Each code is centred under its label: 22.5 + 20 and 20 + 22.5 both give 42.5 mm.
    for (const auto &[name, left] : {std::pair{"qrPlay", 22.5}, std::pair{"qrApple", 85.5}}) {
        TfrxBarcode2DView *qr = b.add<TfrxBarcode2DView>("TfrxBarcode2DView", QLatin1String(name), left, 147, 40, 40);
        qr->SetProp(QStringLiteral("BarType"), QStringLiteral("bcCodeQR"));
    }
    b.memo(QStringLiteral("mmoPlace"), 10, 192, 60, 6, QString(), -10);
    b.memo(QStringLiteral("mmoCurrentDate"), 88, 192, 50, 6, QString(), -10);
    return b.bytes();
}

QByteArray demoCardBackground()
{
    constexpr int Width = 428; // 85.6 mm at 127 dpi
    constexpr int Height = 270;
    // BMP rows are padded to a multiple of four bytes. 428 pixels take 1284 bytes, already such a
    // multiple, so the padding loop adds nothing at this width.
    constexpr int RowBytes = (Width * 3 + 3) / 4 * 4;
    const int pixels = RowBytes * Height;
    QByteArray bmp("BM");
    // The 14-byte file header and the 40-byte info header make 54, the offset where the pixels
    // begin. The positive height announces bottom-up rows, and 5000 pixels per metre equal 127
    // dpi, or 5 pixels per millimetre: 85.6 by 54 mm gives 428 by 270.
    bmp += le(54 + pixels, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(Width, 4) + le(Height, 4) + le(1, 2) + le(24, 2) +
           le(0, 4) + le(pixels, 4) + le(5000, 4) + le(5000, 4) + le(0, 4) + le(0, 4);
    bmp.reserve(54 + pixels);
    for (int row = 0; row < Height; ++row) {
        const int y = Height - 1 - row; // bottom-up rows
        for (int x = 0; x < Width; ++x) {
            const bool band = y < Height / 5;
            // Runs from 4 at the left edge just below the band to 58 in the bottom right corner.
            // The darkest gradient colour is thus B 221, G 187, R 177, and no channel leaves the
            // range 0 to 255.
            const int fade = (x * 40) / Width + (y * 20) / Height;
            bmp.append(static_cast<char>(band ? 150 : 250 - fade / 2)); // B
            bmp.append(static_cast<char>(band ? 90 : 245 - fade));      // G
            bmp.append(static_cast<char>(band ? 20 : 235 - fade));      // R
        }
        for (int pad = Width * 3; pad < RowBytes; ++pad)
            bmp.append('\0');
    }
    return bmp;
}

// Adds the types one by one, so a database holding some of them gets just the rest; true means at
// least one was added. Without an attachments directory it does nothing, since the types come with
// files.
bool seedDemoPrintOutTypes(Server &server)
{
    if (server.config().attachmentsDirectory.isEmpty())
        return false;
    registerPrintOutTypeMethods(server);
    Database &db = server.database();
    const qint64 administrator =
        toInt64(db.scalar(QStringLiteral("SELECT id FROM users WHERE login = ?1"), {DemoAccount::Login}));
    const struct
    {
        qint64 id;
        const char *name;
        const char *description;
    } types[] = {{101, "Karta mieszkańca 1", "Wygląd karty MIFARE 1"},
                 {102, "Karta mieszkańca 2", "Wygląd karty MIFARE 2"},
                 {103, "Karta mieszkańca 3", "Wygląd karty MIFARE 3"},
                 {104, "Karta mieszkańca 4", "Wygląd karty MIFARE 4"},
                 {105, "Wniosek o kartę", "Wniosek o wydanie karty"},
                 {106, "Aktywne ulgi", "Wykaz aktywnych ulg"},
                 {107, "Informacja o karcie", "Informacja o karcie mieszkańca"},
                 {108, "Odmowa wydania karty", "Odmowa wydania karty mieszkańca"},
                 {200, "Potwierdzenie aplikacji mobilnej", "Potwierdzenie wydania karty w aplikacji mobilnej"}};
    const QByteArray background = demoCardBackground();
    bool added = false;
    for (const auto &type : types) {
        // A type the office has stays as it is; one an older demo database lacks is added.
        if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM application_print_out_types WHERE id = ?1"),
                              {type.id})) > 0)
            continue;
        const QString name = QString::fromUtf8(type.name);
        // The card faces (101 to 104, sets 302 to 305), the letters and the confirmation each have a
        // layout of their own.
        QByteArray layout;
        switch (type.id) {
        case 105:
            layout = demoCardApplicationLayout();
            break;
        case 106:
            layout = demoActiveDiscountsLayout();
            break;
        case 107:
            layout = demoCardInfoLayout();
            break;
        case 108:
            layout = demoCardRejectionLayout();
            break;
        case 200:
            layout = demoConfirmationLayout();
            break;
        default:
            layout = demoCardFaceLayout(name);
        }
        // Ids 101 to 104 are the card faces. They alone get the background, while the others pass
        // empty content in its place. Layout and master start out from the same bytes.
        const bool face = type.id < 105;
        putPrintOutType(server, type.id, name, QString::fromUtf8(type.description), face ? 1 : 2,
                        {fileGuid(1, type.id), QStringLiteral("layout.fr3"), layout},
                        {fileGuid(2, type.id), QStringLiteral("layout_master.fr3"), layout},
                        {fileGuid(3, type.id), QStringLiteral("background.bmp"), face ? background : QByteArray()},
                        administrator);
        added = true;
    }
    return added;
}

} // namespace server
