/*
 * Creates parameters and finds them by a linear scan in creation order; the typed setters also
 * settle the data type of a parameter that has none yet.
 */
#include "platform/dataset/Params.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"

TParam::TParam(const QString &aName, TFieldType aDataType, TParamType aParamType)
    : FName(aName), FDataType(aDataType), FParamType(aParamType)
{
}

void TParam::SetAsString(const QString &aValue)
{
    // A type already declared stays: setting text on an ftInteger parameter changes the value, and
    // DataType() still reports ftInteger.
    if (FDataType == TFieldType::ftUnknown)
        FDataType = TFieldType::ftString;
    FValue = aValue;
}

void TParam::SetAsInteger(qint32 aValue)
{
    if (FDataType == TFieldType::ftUnknown)
        FDataType = TFieldType::ftInteger;
    FValue = aValue;
}

TParam &TParams::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return *FItems[static_cast<std::size_t>(aIndex)];
}

TParam &TParams::CreateParam(TFieldType aDataType, const QString &aName, TParamType aParamType)
{
    // Each parameter is its own heap object, so references handed out earlier survive the vector's
    // growth. Duplicate names are accepted.
    return *FItems.emplace_back(std::make_unique<TParam>(aName, aDataType, aParamType));
}

TParam *TParams::FindParam(const QString &aName) const
{
    // Among duplicates the first created wins; later ones are reachable only through Items.
    for (const auto &param : FItems)
        if (SameText(param->Name(), aName))
            return param.get();
    return nullptr;
}

TParam &TParams::ParamByName(const QString &aName) const
{
    TParam *param = FindParam(aName);
    if (!param)
        throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(aName));
    return *param;
}
