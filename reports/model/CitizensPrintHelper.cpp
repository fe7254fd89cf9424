/*
 * Holds what the resident printouts share: the company and person parameters of the procedure, the
 * resident's block, the footer, and tables built at run time. Single values are written into memos
 * the layout already has. Tables add new memos beneath or beside header memos, each under a name
 * from UniqueName, which keeps a set of the names in use for the current report. FillPrintLayout
 * resets that set's mark, so it has to run before any cell is added.
 */
#include "reports/model/CitizensPrintHelper.h"

#include "core/util/FormatSettings.h"
#include "core/util/ProductVersionUtil.h"
#include "platform/dataset/Field.h"
#include "platform/exceptions/Exceptions.h"

#include <QDate>
#include <QDateTime>

namespace {

// One layout memo per digit, mmoPESEL1 to mmoPESEL11.
constexpr int CitizensPESELBoxes = 11;

// The memo properties a label's copy keeps: its font.
constexpr const char *CitizensLabelFontProps[] = {"Font.Name", "Font.Height", "Font.Style", "Font.Color",
                                                  "Font.Charset"};

} // namespace

void TCitizensPrintHelper::FillSQLProcParameters()
{
    TReportPrintHelper::FillSQLProcParameters();
    AddSQLProcParamater(QStringLiteral("Company_ID"), SetCompanyId());
    AddSQLProcParamater(QStringLiteral("Person_ID"), SetPersonId());
}

void TCitizensPrintHelper::FillPrintLayout()
{
    // Every filling starts from the layout as loaded: names are gathered afresh.
    FUsedNamesOf = nullptr;
    TReportPrintHelper::FillPrintLayout();
}

QString TCitizensPrintHelper::ApplicationDate(TDateTime aValue)
{
    const QString format = DateDisplayFormat();
    return format.isEmpty() ? DateToStr(aValue) : FormatDateTime(format, aValue);
}

// Tries the program's own date format first, then an ISO date in the first ten characters.
// "2024-03-05T10:00:00" passes because a T follows the date, while "2024-03-05x" raises
// EConvertError. The second way drops the time.
QString TCitizensPrintHelper::ApplicationDateFromText(const QString &aText)
{
    TDateTime value;
    if (TryStrToDateTime(aText.trimmed(), value))
        return ApplicationDate(value);
    // The server's own form of a date, whatever the program's short date format is.
    const QDate day = QDate::fromString(aText.trimmed().left(10), Qt::ISODate);
    if (!day.isValid() || (aText.trimmed().size() > 10 && aText.trimmed().at(10) != QLatin1Char(' ') &&
                           aText.trimmed().at(10) != QLatin1Char('T')))
        throw EConvertError(QStringLiteral("'%1' nie jest poprawną datą").arg(aText));
    return ApplicationDate(TDateTime::FromQDateTime(QDateTime(day, QTime())));
}

QString TCitizensPrintHelper::DataText(const QString &aFieldName)
{
    return GetReportDataSetField(aFieldName).AsString();
}

// The memo's present text is the template and is overwritten by the result, so this works once per
// loaded layout.
void TCitizensPrintHelper::FillFromTemplate(TfrxMemoView *aMemo, const QString &aValue)
{
    SetMemoText(aMemo, FormatMemoTemplate(aMemo->Text(), {aValue}));
}

void TCitizensPrintHelper::FillResident(TfrxMemoView *aPlaceAndDate)
{
    // Every column is read before anything is written: a missing one leaves the layout as it was.
    const QString company = DataText(QStringLiteral("Company"));
    const QString companyAddress = DataText(QStringLiteral("CompanyAddress"));
    const QString place = DataText(QStringLiteral("Place"));
    const QString date = ApplicationDateFromText(DataText(QStringLiteral("Date")));
    const QString person = DataText(QStringLiteral("Person"));
    const QString pesel = DataText(QStringLiteral("PESEL"));
    // The value 1 takes the address from MailAddress, any other value from Address.
    const bool residence = GetReportDataSetField(QStringLiteral("SetAdresZamieszkania")).AsInteger() == 1;
    const QString address = DataText(residence ? QStringLiteral("MailAddress") : QStringLiteral("Address"));
    const QString phone = DataText(QStringLiteral("Phone"));
    const QString mobilePhone = DataText(QStringLiteral("MobilePhone"));
    const QString email = DataText(QStringLiteral("Email"));

    SetMemoText(GetMemo(QStringLiteral("mmoCompany")), company + QStringLiteral("\r\n") + companyAddress);
    // Both values go in with one arg call, so a "%2" inside the place would stay as it is.
    SetMemoText(aPlaceAndDate, QStringLiteral("%1, %2").arg(place, date));
    FillFromTemplate(GetMemo(QStringLiteral("mmoPerson")), person);
    // Box i takes character i - 1. A shorter number leaves the remaining boxes untouched, and
    // characters past the eleventh are not printed.
    for (int i = 1; i <= CitizensPESELBoxes && i <= pesel.size(); ++i)
        SetMemoText(GetMemo(QStringLiteral("mmoPESEL%1").arg(i)), pesel.at(i - 1));
    FillFromTemplate(GetMemo(QStringLiteral("mmoAddress")), address);
    FillFromTemplate(GetMemo(QStringLiteral("mmoPhone")), phone);
    FillFromTemplate(GetMemo(QStringLiteral("mmoMobilePhone")), mobilePhone);
    FillFromTemplate(GetMemo(QStringLiteral("mmoEmail")), email);
}

void TCitizensPrintHelper::FillFooter(TfrxMemoView *aFooter)
{
    // The values are passed in a fixed order, program version and then today's date, which the
    // footer's template has to follow.
    SetMemoText(aFooter, FormatMemoTemplate(aFooter->Text(), {GetProductVersion(), ApplicationDate(Date())}));
}

// Gives a name no object of the report has, comparing without regard to case. The counter is
// shared by all bases: if it stands at 4, "mmoRow" is tried as mmoRow5, then mmoRow6 if that is
// taken.
QString TCitizensPrintHelper::UniqueName(const QString &aBase)
{
    // The layout's names are gathered once: looking each new name up in the whole report would
    // make a long table quadratic.
    if (FUsedNamesOf != Report()) {
        FUsedNames.clear();
        Report()->ForEach([this](TfrxComponent &aObject) {
            FUsedNames.insert(aObject.Name().toLower());
            return true;
        });
        FUsedNamesOf = Report();
    }
    QString name;
    do
        name = QStringLiteral("%1%2").arg(aBase).arg(++FNextRowName);
    while (FUsedNames.contains(name.toLower()));
    // Recorded at once, before the memo is added, so the set stays complete without another pass
    // over the report.
    FUsedNames.insert(name.toLower());
    return name;
}

// Clearing the mark along with the set makes the next UniqueName gather the names again. An
// emptied set with the old mark would pass for a complete one.
void TCitizensPrintHelper::ForgetUsedNames()
{
    FUsedNames = {};
    FUsedNamesOf = nullptr;
}

void TCitizensPrintHelper::SetFrameSides(TfrxComponent *aMemo, int aSides)
{
    aMemo->SetIntProp(QStringLiteral("Frame.Typ"), aSides);
}

void TCitizensPrintHelper::CentreBothWays(TfrxComponent *aMemo)
{
    aMemo->SetProp(QStringLiteral("HAlign"), QStringLiteral("haCenter"));
    aMemo->SetProp(QStringLiteral("VAlign"), QStringLiteral("vaCenter"));
}

// Adds a framed cell with the size of aCell directly beneath it and returns it, so that it can be
// the anchor of the next row. The parent takes over the new memo, and the returned pointer is just
// a reference to it.
TfrxMemoView *TCitizensPrintHelper::AddRowBelow(TfrxMemoView *aCell, const QString &aText)
{
    auto memo = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
    memo->SetName(UniqueName(QStringLiteral("mmoRow")));
    memo->SetLeft(aCell->Left());
    memo->SetTop(aCell->Top() + aCell->Height());
    memo->SetWidth(aCell->Width());
    memo->SetHeight(aCell->Height());
    SetFrameSides(memo.get(), fsAll);
    memo->SetText(aText);
    return static_cast<TfrxMemoView *>(aCell->Parent()->AddChild(std::move(memo)));
}

// An empty aNextLabelName means that no label follows and the value runs to the band's right edge.
TfrxMemoView *TCitizensPrintHelper::AddLabeledValue(const QString &aLabelName, const QString &aNextLabelName,
                                                    const QString &aValue, double aOffset)
{
    return AddLabeledValue(GetMemo(aLabelName), aNextLabelName.isEmpty() ? nullptr : GetMemo(aNextLabelName), aValue,
                           aOffset);
}

// Adds a copy of the label, moved down by aOffset, and a value cell from the label's right edge to
// the next label. A label at 100 with width 60 and a next label at 300 give a value at 160, 140
// wide. Returns the value's memo, so callers can change its frame without touching the copy.
TfrxMemoView *TCitizensPrintHelper::AddLabeledValue(TfrxMemoView *aLabel, const TfrxMemoView *aNextLabel,
                                                    const QString &aValue, double aOffset)
{
    TfrxMemoView *label = aLabel;
    TfrxComponent *band = label->Parent();
    const double right = aNextLabel ? aNextLabel->Left() : band->Width();
    const int sides = label->IntProp(u"Frame.Typ", 0);

    auto copy = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
    copy->SetName(UniqueName(QStringLiteral("mmoLabel")));
    copy->SetText(label->Text());
    if (label->HasProp(u"HAlign"))
        copy->SetProp(QStringLiteral("HAlign"), label->Prop(u"HAlign"));
    copy->SetLeft(label->Left());
    copy->SetTop(label->Top() + aOffset);
    copy->SetWidth(label->Width());
    copy->SetHeight(label->Height());
    SetFrameSides(copy.get(), sides);
    // Visibility is not among the copied properties, so hiding the pattern label does not carry
    // over to later copies.
    for (const char *prop : CitizensLabelFontProps) {
        const QString name = QLatin1String(prop);
        if (label->HasProp(name))
            copy->SetProp(name, label->Prop(name));
    }
    band->AddChild(std::move(copy));

    auto value = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
    value->SetName(UniqueName(QStringLiteral("mmoValue")));
    value->SetText(QLatin1Char(' ') + aValue);
    value->SetProp(QStringLiteral("HAlign"), QStringLiteral("haLeft"));
    value->SetLeft(label->Left() + label->Width());
    value->SetTop(label->Top() + aOffset);
    // Overlapping labels would give a negative width, which is cut to 0.
    value->SetWidth(std::max(0.0, right - (label->Left() + label->Width())));
    value->SetHeight(label->Height());
    SetFrameSides(value.get(), sides);
    auto *added = static_cast<TfrxMemoView *>(band->AddChild(std::move(value)));
    // The original label is just a pattern. It would otherwise print under the first copy, which
    // has offset 0.
    label->SetVisible(false);
    return added;
}

// Leaves just the section's header, marked as having none: " Karty " becomes "Karty - brak". The
// column headers are hidden because the shortened band has no room for them.
void TCitizensPrintHelper::ShowNoRows(TfrxComponent *aBand, const QString &aHeaderName,
                                      const QStringList &aColumnHeaders)
{
    TfrxMemoView *header = GetMemo(aHeaderName);
    aBand->SetHeight(header->Height());
    SetMemoText(header, header->Text().trimmed() + QStringLiteral(" - brak"));
    for (const QString &name : aColumnHeaders)
        GetMemo(name)->SetVisible(false);
}

// Builds a table downwards from its column headers, one line per row. aColumnHeaders must not be
// empty when there are rows, as the first header sets the row height.
void TCitizensPrintHelper::FillTable(const QString &aBandName, const QString &aHeaderName,
                                     const QStringList &aColumnHeaders, const QList<QStringList> &aRows)
{
    TfrxComponent *band = GetChild(aBandName);
    if (aRows.isEmpty()) {
        ShowNoRows(band, aHeaderName, aColumnHeaders);
        return;
    }
    std::vector<TfrxMemoView *> cells;
    for (const QString &name : aColumnHeaders)
        cells.push_back(GetMemo(name));
    const double rowHeight = cells.front()->Height();
    for (const QStringList &row : aRows) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            // The new cell replaces its predecessor as the anchor, so headers at 0 with height 18
            // put the rows at 18 and 36. A row with too few values gets empty cells.
            cells[column] = AddRowBelow(cells[column], row.value(static_cast<qsizetype>(column)));
            if (column == 0)
                CentreBothWays(cells[column]);
        }
        // The band grows with each row from its height in the layout: 40 with three rows of 18
        // becomes 94.
        band->SetHeight(band->Height() + rowHeight);
    }
}
