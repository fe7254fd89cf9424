/*
 * Turns the rules text of the fare reductions into rule objects and finds the rule of one
 * reduction. Entries() cuts the text at ";" into a sorted list, GetValueFromReductionsList cuts
 * one entry at "#", and its field 3 goes through ReadBirthDate. The date helpers work by changing
 * the shared FormatSettings() for the length of one conversion. Nothing parsed is kept: each count
 * or lookup splits the text again.
 */
#include "core/lpc/LPCFarePriceReductionAssignParameters.h"

#include "core/util/FormatSettings.h"

namespace {

// The short date formats the date-format set offers.
const char *const OfferedDateFormats[] = {"yyyy-mm-dd", "yy-mm-dd", "dd-mm-yyyy", "dd-mm-yy", "dd/mm/yyyy"};

// Puts a short date format into force for one conversion and restores the previous settings.
class TDateFormatScope
{
public:
    // The settings are copied in the initializer list, before the body changes them; the
    // destructor writes back the whole copy.
    explicit TDateFormatScope(const QString &aFormat) : FSaved(FormatSettings())
    {
        TFormatSettings &settings = FormatSettings();
        settings.ShortDateFormat = aFormat;
        settings.DateSeparator = aFormat.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('-');
    }
    ~TDateFormatScope() { FormatSettings() = FSaved; }
    TDateFormatScope(const TDateFormatScope &) = delete;
    TDateFormatScope &operator=(const TDateFormatScope &) = delete;

private:
    TFormatSettings FSaved;
};

bool TryDateIn(const QString &aFormat, const QString &aText, TDateTime &aValue)
{
    // Must be a named local: it lives until the conversion on the next line is done, and its
    // destructor also runs when that raises.
    const TDateFormatScope scope(aFormat);
    return TryStrToDateTime(aText, aValue);
}

// The date must use the format's own separator: "dd-mm-yy" must not read "2001-01-01".
bool FitsFormat(const QString &aFormat, const QString &aText)
{
    const QStringList formatParts =
        aFormat.split(aFormat.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('-'));
    const QStringList textParts = aText.split(aFormat.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('-'));
    if (formatParts.size() != textParts.size())
        return false;
    // Part lengths count too: "dd-mm-yy" gives 2, 2, 2 and "2001-01-01" gives 4, 2, 2, so the
    // first part already refuses it.
    for (qsizetype i = 0; i < formatParts.size(); ++i)
        if (formatParts[i].size() != textParts[i].size())
            return false;
    return true;
}

int IntField(const QStringList &aFields, int aIndex)
{
    return aIndex < aFields.size() ? aFields[aIndex].toInt() : 0;
}

} // namespace

TDateTime TLPCFarePriceReductionAssignParameters::ReadBirthDate(const QString &AText)
{
    TDateTime value;
    if (AText.isEmpty())
        return value;
    if (TryStrToDateTime(AText, value))
        return value;
    // The array order decides between formats of the same shape: "01-02-03" fits both "yy-mm-dd"
    // and "dd-mm-yy", and the year-first one is tried first.
    for (const char *format : OfferedDateFormats) {
        const QString f = QLatin1String(format);
        if (FitsFormat(f, AText) && TryDateIn(f, AText, value))
            return value;
    }
    return TDateTime();
}

QStringList TLPCFarePriceReductionAssignParameters::Entries() const
{
    // "a;b;" splits into "a", "b" and an empty part, which is dropped. An empty text splits into
    // one empty part, so it ends as an empty list.
    QStringList entries = ReductionsList().split(QLatin1Char(';'));
    if (!entries.isEmpty() && entries.constLast().isEmpty())
        entries.removeLast();
    // The order is that of text, not of numbers: "10#" comes before "9#".
    entries.sort();
    entries.removeDuplicates();
    return entries;
}

int TLPCFarePriceReductionAssignParameters::ReductionsListCount() const
{
    return static_cast<int>(Entries().size());
}

std::unique_ptr<TFarePriceReductionAssignParameter>
TLPCFarePriceReductionAssignParameters::GetValueFromReductionsList(const QString &row_list)
{
    QStringList fields = row_list.split(QLatin1Char('#'));
    // The closing "#" leaves an empty part behind the age: "5#2#1#2000-01-01#1#18#" splits into
    // seven, and fields 0 to 5 remain.
    if (!fields.isEmpty() && fields.constLast().isEmpty())
        fields.removeLast();
    auto rule = std::make_unique<TFarePriceReductionAssignParameter>();
    rule->ID = IntField(fields, 0);
    rule->Group_ID = IntField(fields, 1);
    rule->BirthCond = IntField(fields, 2);
    rule->BirthDate = fields.size() > 3 ? ReadBirthDate(fields[3]) : TDateTime();
    rule->AgeCond = IntField(fields, 4);
    rule->AgeValue = IntField(fields, 5);
    rule->AddParam = true;
    return rule;
}

std::unique_ptr<TFarePriceReductionAssignParameter>
TLPCFarePriceReductionAssignParameters::GetValueFromReductionsList4ID(int reduction_ID) const
{
    for (const QString &entry : Entries()) {
        std::unique_ptr<TFarePriceReductionAssignParameter> rule = GetValueFromReductionsList(entry);
        if (rule->ID == reduction_ID)
            return rule;
    }
    return nullptr;
}
