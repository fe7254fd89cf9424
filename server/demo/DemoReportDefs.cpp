/*
 * Builds report layouts as FRX component trees, writes them out as XML bytes and stores them as
 * definitions 71 to 75. Each layout function starts its own ReportLayoutBuilder, adds bands from
 * the top of the page down, places objects in the band it gets back and ends with bytes(). The
 * order of the band calls is the order on the page. Memo names are a contract: demoPreparedPages
 * and the texts in DemoReportResults.cpp find memos by name, so a rename here has to be made there
 * too. The seeding function puts the definitions first and the generated reports after them.
 */
#include "server/demo/DemoReportDefs.h"

#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "server/demo/DemoReportResults.h"
#include "server/http/Server.h"
#include "server/methods/CitizenPrintouts.h"
#include "server/methods/IssuedCardsReport.h"
#include "server/methods/ReportDefs.h"

#include <QString>

#include <memory>

namespace server {

namespace {

// The engine's units: pixels at 96 dpi.
constexpr double ReportPixelsPerMm = 3.77953;
// The width left for content: 210 mm of A4 less the two 10 mm side margins set in the builder.
// Full-width memos and the table columns below add up to it, so a change here means changing them
// too.
constexpr double ReportPageWidthMm = 190;
constexpr qint64 CitizenReportType = 15;

// Layouts are written in millimetres and stored in pixels: the page's 190 mm become about 718.1.
double mm(double value)
{
    return value * ReportPixelsPerMm;
}

// An A4 page with bands one under another; objects are placed in millimetres within their band.
struct ReportLayoutBuilder
{
    // Owns the whole tree. The page and the bands handed out are plain pointers into it, so they
    // hold only as long as the builder lives.
    std::unique_ptr<TfrxReport> report = std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
    TfrxComponent *page = nullptr;
    // Where the next band starts, in pixels and not in millimetres; band() alone moves it on.
    double nextTop = 0;

    // Makes the report with its single page, so that band() has a page to add to from the start.
    ReportLayoutBuilder()
    {
        report->SetProp(QStringLiteral("Version"), QStringLiteral("6.9.3"));
        auto reportPage = std::make_unique<TfrxReportPage>(QStringLiteral("TfrxReportPage"));
        reportPage->SetName(QStringLiteral("Page1"));
        // The margins are written as plain millimetres, without mm(), unlike the positions and
        // sizes of bands and objects.
        for (const char *margin : {"LeftMargin", "RightMargin", "TopMargin", "BottomMargin"})
            reportPage->SetFloatProp(QLatin1String(margin), 10);
        // Taken from AddChild because the local pointer is empty after the move.
        page = report->AddChild(std::move(reportPage));
    }

    // Adds a full-width band under the previous one and returns it for placing objects. The child
    // is the name of the band to print after this one; being only a name, it may be given before
    // that band is made, but a band with exactly that name has to follow.
    TfrxComponent *band(const char *element, const QString &name, double heightMm, const QString &child = {})
    {
        auto b = std::make_unique<TfrxBand>(QLatin1String(element));
        b->SetName(name);
        b->SetTop(nextTop);
        b->SetWidth(mm(ReportPageWidthMm));
        b->SetHeight(mm(heightMm));
        if (!child.isEmpty())
            b->SetProp(QStringLiteral("Child"), child);
        // Leaves 4 pixels between bands: after a first band of 62 mm, which is about 234.3 pixels,
        // the next one starts at about 238.3.
        nextTop += mm(heightMm) + 4;
        return page->AddChild(std::move(b));
    }

    // Places a text in millimetres from the band's top left corner. A negative font height is the
    // character height in pixels, so -12 is 9 points at 96 dpi. The frame is a sum of sides, 1 for
    // left, 4 for top and 8 for bottom, and 15 draws all four. The memo is returned so that a
    // caller can set what the parameters don't cover, such as the alignment.
    static TfrxMemoView *memo(TfrxComponent *band, const QString &name, double left, double top, double width,
                              double height, const QString &text, int fontHeight = -12, bool bold = false,
                              int frame = 0)
    {
        auto view = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
        view->SetName(name);
        view->SetLeft(mm(left));
        view->SetTop(mm(top));
        view->SetWidth(mm(width));
        view->SetHeight(mm(height));
        view->SetProp(QStringLiteral("Font.Name"), QStringLiteral("DejaVu Sans"));
        view->SetIntProp(QStringLiteral("Font.Height"), fontHeight);
        // Style and frame are written only when asked for; otherwise the property stays out of the
        // layout and its default holds.
        if (bold)
            view->SetIntProp(QStringLiteral("Font.Style"), 1);
        if (frame)
            view->SetIntProp(QStringLiteral("Frame.Typ"), frame);
        view->SetText(text);
        // The cast holds because the object just added is the TfrxMemoView made above.
        return static_cast<TfrxMemoView *>(band->AddChild(std::move(view)));
    }

    // The name is fixed, so a layout can have one such picture: a second would share its name and
    // a search by name could not tell them apart.
    static void picture(TfrxComponent *band, double left, double top, double width, double height)
    {
        auto view = std::make_unique<TfrxPictureView>(QStringLiteral("TfrxPictureView"));
        view->SetName(QStringLiteral("fpvPrintPicture"));
        view->SetLeft(mm(left));
        view->SetTop(mm(top));
        view->SetWidth(mm(width));
        view->SetHeight(mm(height));
        // The image is fitted to the given rectangle, whatever its own size.
        view->SetBoolProp(QStringLiteral("Stretched"), true);
        band->AddChild(std::move(view));
    }

    // A box of 4 mm, unchecked. Callers place it 1 mm lower than the 6 mm label beside it, which
    // centres it on the line: (6 - 4) / 2 = 1.
    static void checkBox(TfrxComponent *band, const QString &name, double left, double top)
    {
        auto view = std::make_unique<TfrxCheckBoxView>(QStringLiteral("TfrxCheckBoxView"));
        view->SetName(name);
        view->SetLeft(mm(left));
        view->SetTop(mm(top));
        view->SetWidth(mm(4));
        view->SetHeight(mm(4));
        view->SetBoolProp(QStringLiteral("Checked"), false);
        band->AddChild(std::move(view));
    }

    // The resident's block: office, place and date, name, PESEL boxes, address and contacts.
    static void resident(TfrxComponent *band, const QString &placeAndDate, double top)
    {
        // The office and the date stay at the band's top whatever the top parameter says; it moves
        // only the rows from the name down. With 24, as both callers pass, the rows start at 24,
        // 32, 40, 46 and 52 and end at 58, inside their band of 62 mm.
        memo(band, QStringLiteral("mmoCompany"), 30, 0, 90, 14, QString(), -12, true);
        // The parameter is the memo's name, not its text: the text is filled in later under that
        // name.
        memo(band, placeAndDate, 125, 0, 65, 6, QString());
        memo(band, QStringLiteral("mmoPerson"), 0, top, 190, 6, QStringLiteral("Imię i nazwisko: %s"), -13, true);
        memo(band, QStringLiteral("mmoPESELLabel"), 0, top + 8, 20, 6, QStringLiteral("PESEL:"));
        // One framed box per digit, numbered from 1: mmoPESEL1 starts at 20 mm and mmoPESEL11 at
        // 80 mm, so the row ends at 86. demoLetterTexts counts the same way.
        for (int i = 1; i <= 11; ++i)
            memo(band, QStringLiteral("mmoPESEL%1").arg(i), 20 + (i - 1) * 6, top + 8, 6, 6, QString(), -13, false, 15)
                ->SetProp(QStringLiteral("HAlign"), QStringLiteral("haCenter"));
        // The "%s" is a place for the value. demoLetterTexts does not format it but replaces the
        // whole text, label included, so a changed label has to be changed there as well.
        memo(band, QStringLiteral("mmoAddress"), 0, top + 16, 190, 6, QStringLiteral("Adres: %s"));
        memo(band, QStringLiteral("mmoPhone"), 0, top + 22, 95, 6, QStringLiteral("Telefon: %s"));
        memo(band, QStringLiteral("mmoMobilePhone"), 95, top + 22, 95, 6, QStringLiteral("Telefon komórkowy: %s"));
        memo(band, QStringLiteral("mmoEmail"), 0, top + 28, 190, 6, QStringLiteral("E-mail: %s"));
    }

    // Call it last, since the band takes the next free place. The rejection letter does without
    // it: that layout has a memo of its own called mmoFooter, and this one would be a second
    // object with the same name.
    void footer()
    {
        TfrxComponent *b = band("TfrxPageFooter", QStringLiteral("PageFooter1"), 8);
        memo(b, QStringLiteral("mmoFooter"), 0, 1, 190, 5, QStringLiteral("Tessaria %s, wydrukowano %s"), -9);
    }

    // A table's header: its title and the column header cells side by side.
    static void tableHeader(TfrxComponent *band, const QString &header, const QString &title,
                            const QList<QPair<QString, QPair<QString, double>>> &columns)
    {
        // The title takes 7 mm and the cells under it 6, so the band given has to be at least 13
        // mm high.
        memo(band, header, 0, 0, 190, 7, title, -13, true);
        double left = 0;
        // A column is its memo name, then its caption and width in millimetres. Each cell starts
        // where the one before ended, so the widths have to add up to no more than 190.
        for (const auto &column : columns) {
            memo(band, column.first, left, 7, column.second.second, 6, column.second.first, -11, true, 15);
            left += column.second.second;
        }
    }

    // The band before has to name DiscountsChild as its child for this table to follow it. The
    // widths 12, 78, 30, 30 and 40 fill the 190 mm.
    void discounts(const QString &child = {})
    {
        TfrxComponent *b = band("TfrxChild", QStringLiteral("DiscountsChild"), 13, child);
        tableHeader(b, QStringLiteral("mmoDiscountsHeader"), QStringLiteral("Ulgi"),
                    {{QStringLiteral("mmoDiscountsRowNumberHeader"), {QStringLiteral("Lp."), 12}},
                     {QStringLiteral("mmoDiscountsDiscountNameHeader"), {QStringLiteral("Ulga"), 78}},
                     {QStringLiteral("mmoDiscountsValidFromHeader"), {QStringLiteral("Od"), 30}},
                     {QStringLiteral("mmoDiscountsValidToHeader"), {QStringLiteral("Do"), 30}},
                     {QStringLiteral("mmoDiscountsDiscountTypeHeader"), {QStringLiteral("Rodzaj"), 40}}});
    }

    // Writes the tree as it stands, so it comes after the last band and object.
    QByteArray bytes() const { return WriteFrxXml(*report); }
};

// The name goes into three places, the header memo, the data memo and the field read from the data
// set, so it has to match the procedure's column exactly. The caption is UTF-8 text for the reader
// only.
struct IssuedCardsColumn
{
    const char *name;
    const char *caption;
    double widthMm;
};

// The columns of the list of cards, as its procedure names them, with their captions and widths.
const QList<IssuedCardsColumn> &issuedCardsColumns()
{
    // The widths add up to 190 mm, the full page; a wider or an added column has to take its width
    // from the others.
    static const QList<IssuedCardsColumn> columns = {
        {"CardNumber", "Numer karty", 36}, {"Person", "Mieszkaniec", 46},    {"PESEL", "PESEL", 26},
        {"Created", "Przypisana", 30},     {"PrintDate", "Wydrukowana", 30}, {"ValidToDate", "Ważna do", 22}};
    return columns;
}

} // namespace

// The letter's title stands at 16 to 23 mm, between the office block that ends at 14 and the
// resident's rows that begin at 24.
QByteArray demoActiveDiscountsLayout()
{
    ReportLayoutBuilder b;
    TfrxComponent *title =
        b.band("TfrxReportTitle", QStringLiteral("ReportTitle1"), 62, QStringLiteral("DiscountsChild"));
    ReportLayoutBuilder::picture(title, 0, 0, 25, 14);
    ReportLayoutBuilder::resident(title, QStringLiteral("mmoPlaceAndDate"), 24);
    ReportLayoutBuilder::memo(title, QStringLiteral("mmoTitle"), 0, 16, 190, 7,
                              QStringLiteral("Aktywne ulgi mieszkańca"), -16, true);
    // Makes the band the title has already named as its child.
    b.discounts();
    b.footer();
    return b.bytes();
}

// The bands are chained by name: the title leads to GroupsChild, that to CardsChild and that to
// DiscountsChild. A table put in between has to be linked from the band before it and name the one
// after it.
QByteArray demoCardInfoLayout()
{
    ReportLayoutBuilder b;
    TfrxComponent *title = b.band("TfrxReportTitle", QStringLiteral("ReportTitle1"), 62, QStringLiteral("GroupsChild"));
    ReportLayoutBuilder::picture(title, 0, 0, 25, 14);
    ReportLayoutBuilder::resident(title, QStringLiteral("mmoPlaceAndDate"), 24);
    ReportLayoutBuilder::memo(title, QStringLiteral("mmoTitle"), 0, 16, 190, 7,
                              QStringLiteral("Informacja o Karcie Mieszkańca"), -16, true);
    TfrxComponent *groups = b.band("TfrxChild", QStringLiteral("GroupsChild"), 13, QStringLiteral("CardsChild"));
    ReportLayoutBuilder::tableHeader(
        groups, QStringLiteral("mmoGroupsHeader"), QStringLiteral("Grupy"),
        {{QStringLiteral("mmoGroupsRowNumberHeader"), {QStringLiteral("Lp."), 12}},
         {QStringLiteral("mmoGroupsGroupTypeHeader"), {QStringLiteral("Rodzaj grupy"), 70}},
         {QStringLiteral("mmoGroupsGroupNameHeader"), {QStringLiteral("Grupa"), 108}}});
    // A card's block: the row number on the left, then three label rows in three columns.
    TfrxComponent *cards = b.band("TfrxChild", QStringLiteral("CardsChild"), 25, QStringLiteral("DiscountsChild"));
    // The block fills its 25 mm: 7 for the title, then three rows of 6 at 7, 13 and 19.
    ReportLayoutBuilder::memo(cards, QStringLiteral("mmoCardsHeader"), 0, 0, 190, 7, QStringLiteral("Karty"), -13,
                              true);
    // As high as the three label rows together, 3 times 6 mm, so that one number stands for the
    // whole card.
    ReportLayoutBuilder::memo(cards, QStringLiteral("mmoCardsRowNumberHeader"), 0, 7, 12, 18, QStringLiteral("Lp."),
                              -11, true, 15);
    // The frames draw the block's outer lines only: 4 on the top row, 8 on the bottom row and 1
    // down the first column, so the corner labels combine two and the middle one has none. The
    // columns start at 12, 76 and 133 mm and a label is 22 wide, which leaves 42 mm free after a
    // label of the first column.
    const struct
    {
        const char *name;
        const char *text;
        double left;
        double top;
        int frame;
    } labels[] = {
        {"mmoCardsNumberHeader", "Numer:", 12, 7, 1 | 4},    {"mmoCardsDescriptionHeader", "Opis:", 12, 13, 1},
        {"mmoCardsCodeHeader", "Kod:", 12, 19, 1 | 8},       {"mmoCardsDCreateHeader", "Utworzona:", 76, 7, 4},
        {"mmoCardsDPrintHeader", "Wydrukowana:", 76, 13, 0}, {"mmoCardsDDeliveryHeader", "Wydana:", 76, 19, 8},
        {"mmoCardsDValidHeader", "Ważna do:", 133, 7, 4},    {"mmoCardsDBlockedHeader", "Zablokowana:", 133, 13, 0},
        {"mmoCardsDReturnHeader", "Zwrócona:", 133, 19, 8},
    };
    for (const auto &label : labels)
        ReportLayoutBuilder::memo(cards, QLatin1String(label.name), label.left, label.top, 22, 6,
                                  QString::fromUtf8(label.text), -10, true, label.frame);
    b.discounts();
    b.footer();
    return b.bytes();
}

// The whole letter is one band without a page footer. Its memos start empty, apart from their
// names and places, and get their full texts by name.
QByteArray demoCardRejectionLayout()
{
    ReportLayoutBuilder b;
    TfrxComponent *title = b.band("TfrxReportTitle", QStringLiteral("ReportTitle1"), 200);
    // The letter's body is as long as the clerk writes it: it grows, what follows moves down and a
    // long one goes on to the next page.
    title->SetBoolProp(QStringLiteral("Stretched"), true);
    // Covers the whole band and is added before the memos, so that it lies under them.
    ReportLayoutBuilder::picture(title, 0, 0, 190, 200);
    using B = ReportLayoutBuilder;
    B::memo(title, QStringLiteral("mmoDocumentNumber"), 0, 0, 90, 6, QString());
    B::memo(title, QStringLiteral("mmoDateAndPlace"), 110, 0, 80, 6, QString());
    B::memo(title, QStringLiteral("mmoPersonInfo"), 0, 14, 100, 20, QString());
    B::memo(title, QStringLiteral("mmoHeader"), 0, 40, 190, 8, QString(), -16, true)
        ->SetProp(QStringLiteral("HAlign"), QStringLiteral("haCenter"));
    B::memo(title, QStringLiteral("mmoTextHeader"), 0, 52, 190, 16, QString());
    // The 50 mm, from 70 to 120, are only the starting height; the closing memos are laid out from
    // 125 on.
    B::memo(title, QStringLiteral("mmoText"), 0, 70, 190, 50, QString())
        ->SetProp(QStringLiteral("StretchMode"), QStringLiteral("smMaxHeight"));
    B::memo(title, QStringLiteral("mmoFooterHeader"), 0, 125, 190, 6, QString(), -12, true);
    B::memo(title, QStringLiteral("mmoFooter"), 0, 132, 190, 20, QString());
    B::memo(title, QStringLiteral("mmoReceive"), 0, 170, 190, 8, QString());
    return b.bytes();
}

// One band holds the whole application form. The resident's rows repeat what resident() gives for
// a top of 42, at 42, 50, 58, 64 and 70, under the same memo names, so a change to one has to be
// made to the other.
QByteArray demoCardApplicationLayout()
{
    ReportLayoutBuilder b;
    using B = ReportLayoutBuilder;
    TfrxComponent *title = b.band("TfrxReportTitle", QStringLiteral("ReportTitle1"), 225);
    B::picture(title, 0, 0, 25, 14);
    B::memo(title, QStringLiteral("mmoCompany"), 30, 0, 90, 14, QString(), -12, true);
    // Numbered because the form has a second place and date, by the signature; the caller filling
    // the letter passes this name.
    B::memo(title, QStringLiteral("mmoPlaceAndDate1"), 125, 0, 65, 6, QString());
    B::memo(title, QStringLiteral("mmoTitle"), 0, 18, 190, 14, QString(), -16, true)
        ->SetProp(QStringLiteral("HAlign"), QStringLiteral("haCenter"));
    B::memo(title, QStringLiteral("mmoHeader"), 0, 34, 190, 6, QString(), -13, true);
    B::memo(title, QStringLiteral("mmoPerson"), 0, 42, 190, 6, QStringLiteral("Imię i nazwisko: %s"), -13, true);
    B::memo(title, QStringLiteral("mmoPESELLabel"), 0, 50, 20, 6, QStringLiteral("PESEL:"));
    for (int i = 1; i <= 11; ++i)
        B::memo(title, QStringLiteral("mmoPESEL%1").arg(i), 20 + (i - 1) * 6, 50, 6, 6, QString(), -13, false, 15)
            ->SetProp(QStringLiteral("HAlign"), QStringLiteral("haCenter"));
    B::memo(title, QStringLiteral("mmoAddress"), 0, 58, 190, 6, QStringLiteral("Adres: %s"));
    B::memo(title, QStringLiteral("mmoPhone"), 0, 64, 95, 6, QStringLiteral("Telefon: %s"));
    B::memo(title, QStringLiteral("mmoMobilePhone"), 95, 64, 95, 6, QStringLiteral("Telefon komórkowy: %s"));
    B::memo(title, QStringLiteral("mmoEmail"), 0, 70, 190, 6, QStringLiteral("E-mail: %s"));
    B::memo(title, QStringLiteral("mmoLive"), 0, 80, 190, 12, QString());
    B::memo(title, QStringLiteral("mmoHowToUse"), 0, 94, 190, 12, QString());
    B::memo(title, QStringLiteral("mmoOpenInfo"), 0, 108, 190, 20, QString(), -10);
    // Two consents laid out alike, 8 mm apart: a box for yes, a box for no and the sentence they
    // answer. Both boxes of a pair start unchecked, and nothing here ties one to the other.
    B::checkBox(title, QStringLiteral("chkAcceptEmail"), 0, 131);
    B::memo(title, QStringLiteral("mmoAcceptEmailYes"), 5, 130, 15, 6, QStringLiteral("TAK"));
    B::checkBox(title, QStringLiteral("chkNotAcceptEmail"), 20, 131);
    B::memo(title, QStringLiteral("mmoAcceptEmailNo"), 25, 130, 15, 6, QStringLiteral("NIE"));
    B::memo(title, QStringLiteral("mmoAcceptSendEmail"), 42, 130, 148, 6, QString());
    B::checkBox(title, QStringLiteral("chkAcceptPhone"), 0, 139);
    B::memo(title, QStringLiteral("mmoAcceptPhoneYes"), 5, 138, 15, 6, QStringLiteral("TAK"));
    B::checkBox(title, QStringLiteral("chkNotAcceptPhone"), 20, 139);
    B::memo(title, QStringLiteral("mmoAcceptPhoneNo"), 25, 138, 15, 6, QStringLiteral("NIE"));
    B::memo(title, QStringLiteral("mmoAcceptSendPhone"), 42, 138, 148, 6, QString());
    B::memo(title, QStringLiteral("mmoGetCard"), 0, 150, 190, 12, QString());
    // Only the place is filled in; the dots stay for a date written by hand next to the signature.
    B::memo(title, QStringLiteral("mmoPlaceAndDate2"), 0, 175, 90, 6,
            QStringLiteral("%s, dnia ........................"));
    B::memo(title, QStringLiteral("mmoSignature"), 110, 175, 80, 6, QStringLiteral("podpis wnioskodawcy"));
    b.footer();
    return b.bytes();
}

QByteArray demoIssuedCardsLayout()
{
    ReportLayoutBuilder b;
    using B = ReportLayoutBuilder;
    TfrxComponent *title = b.band("TfrxReportTitle", QStringLiteral("ReportTitle1"), 16);
    B::memo(title, QStringLiteral("mmoTitleLine"), 0, 4, 190, 8, QStringLiteral("Karty przypisane mieszkańcom"), -16,
            true);
    // The column headers over the rows, repeated on every page, the rows under them: a header cell
    // "mmo<name>Header" and a data cell "dbmmo<name>" per column, left to right; the chosen columns
    // close up to the left. The headers are the rows' own band, not the page's: a workbook or CSV
    // written from the report keeps them.
    TfrxComponent *header = b.band("TfrxHeader", QStringLiteral("Header1"), 7);
    header->SetBoolProp(QStringLiteral("ReprintOnNewPage"), true);
    TfrxComponent *rows = b.band("TfrxMasterData", QStringLiteral("MasterData"), 6);
    double left = 0;
    // The header cell and the data cell of a column share their left edge and width, which keeps
    // the captions over their values.
    for (const IssuedCardsColumn &column : issuedCardsColumns()) {
        const QString name = QLatin1String(column.name);
        B::memo(header, QStringLiteral("mmo%1Header").arg(name), left, 0, column.widthMm, 7,
                QString::fromUtf8(column.caption), -11, true, 15);
        // The text is an expression the engine works out for each row: for Person it reads
        // [MasterDataSet."Person"].
        B::memo(rows, QStringLiteral("dbmmo%1").arg(name), left, 0, column.widthMm, 6,
                QStringLiteral("[MasterDataSet.\"%1\"]").arg(name), -10, false, 15);
        left += column.widthMm;
    }
    // Not footer(): the date and page numbers here are expressions the engine fills in while it
    // lays out pages, with no "%s" for a program to replace.
    TfrxComponent *footer = b.band("TfrxPageFooter", QStringLiteral("PageFooter1"), 8);
    B::memo(footer, QStringLiteral("mmoFooterPages"), 0, 1, 190, 5,
            QStringLiteral("Wydrukowano [Date] [Time], strona [Page#] z [TotalPages#]"), -9);
    return b.bytes();
}

// The list of cards and the four letters are checked apart, so a demo with only one of them gets
// the other. True if a definition or a generated report was added by this call.
bool seedDemoReportDefs(Server &server)
{
    Database &db = server.database();
    // The list of cards came after the letters: a demo that has them gets it too.
    bool added = false;
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM report_defs WHERE ID = 75")))) {
        putReportType(server, CitizenReportType, QStringLiteral("Wydruki dla mieszkańca"));
        putReportDef(server, 75, CitizenReportType, QStringLiteral("Karty przypisane mieszkańcom"),
                     QStringLiteral("Wykaz kart przypisanych mieszkańcom w wybranym okresie"), IssuedCardsProcedure,
                     demoIssuedCardsLayout());
        // Remembered for the return below, where the call to seedDemoReportResults stands first:
        // the other way round, an added list would keep the generated reports from being seeded.
        added = true;
    }
    // The generated reports come with the definitions, or after them into a demo that had these.
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM report_defs WHERE ID = 74"))))
        return seedDemoReportResults(server) || added;
    // The type is put on both paths because either can run alone; on an empty demo it is put twice
    // with the same number and name. Definition 74 is the last one put, which is why the check
    // above takes it as the sign that all four letters are there.
    putReportType(server, CitizenReportType, QStringLiteral("Wydruki dla mieszkańca"));
    putReportDef(server, 71, CitizenReportType, QStringLiteral("Aktywne ulgi mieszkańca"),
                 QStringLiteral("Wykaz ulg mieszkańca ważnych w dniu wydruku"), CitizenActiveDiscountsProcedure,
                 demoActiveDiscountsLayout());
    putReportDef(server, 72, CitizenReportType, QStringLiteral("Informacja o karcie mieszkańca"),
                 QStringLiteral("Dane mieszkańca z grupami, kartami i ulgami"), CitizenCardInfoProcedure,
                 demoCardInfoLayout());
    putReportDef(server, 73, CitizenReportType, QStringLiteral("Odmowa wydania karty"),
                 QStringLiteral("Pismo odmawiające wydania Karty Mieszkańca"), CitizenCardRejectionProcedure,
                 demoCardRejectionLayout());
    putReportDef(server, 74, CitizenReportType, QStringLiteral("Wniosek o wydanie karty"),
                 QStringLiteral("Wniosek o wydanie Karty Mieszkańca ze zgodami"), CitizenCardApplicationProcedure,
                 demoCardApplicationLayout());
    // Comes after the definitions its reports refer to. The answer isn't needed, as the
    // definitions alone make the result true.
    seedDemoReportResults(server);
    return true;
}

} // namespace server
