/*
 * Reads single columns of a server row by name with a fallback in place of an error, and shows
 * failed calls to the user. Each read looks the field up first, so a row lacking a column is no
 * failure.
 */
#include "cards/model/ReductionRows.h"

#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/exceptions/Exceptions.h"

int ReductionRowInteger(const TClientDataSet &aRow, const char *aName)
{
    const TField *field = aRow.FindField(QLatin1String(aName));
    return field && !field->IsNull() ? field->AsInteger() : 0;
}

QString ReductionRowText(const TClientDataSet &aRow, const char *aName)
{
    const TField *field = aRow.FindField(QLatin1String(aName));
    // Unlike the other reads, this one has no NULL test and leaves NULL to AsString.
    return field ? field->AsString() : QString();
}

bool ReductionRowBoolean(const TClientDataSet &aRow, const char *aName)
{
    const TField *field = aRow.FindField(QLatin1String(aName));
    return field && !field->IsNull() && field->AsBoolean();
}

TDateTime ReductionRowDate(const TClientDataSet &aRow, const char *aName)
{
    const TField *field = aRow.FindField(QLatin1String(aName));
    return field && !field->IsNull() ? field->AsDateTime() : TDateTime();
}

// Tells a stored 0 or False from a missing value, which the reads above give back alike.
bool ReductionRowHasValue(const TClientDataSet &aRow, const char *aName)
{
    const TField *field = aRow.FindField(QLatin1String(aName));
    return field && !field->IsNull();
}

void ShowReductionCallFailure(const std::exception &e)
{
    // The platform's exception carries its text as Message; for others the bytes of what() are
    // taken as UTF-8.
    if (const auto *own = dynamic_cast<const Exception *>(&e))
        UserMessages().ShowError(own->Message());
    else
        UserMessages().ShowError(QString::fromUtf8(e.what()));
}
