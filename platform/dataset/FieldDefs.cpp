/*
 * Keeps the column definitions of a data set as a vector in column order, with look-up by name
 * through a linear, case-insensitive search. Both Add methods and Find rest on IndexOf, and both
 * Items overloads share one range check.
 */
#include "platform/dataset/FieldDefs.h"

#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"

TFieldDef::TFieldDef(const QString &aName, TFieldType aDataType, int aSize, bool aRequired)
    : FName(aName), FDataType(aDataType), FSize(aSize)
{
    // Runs after FAttributes is built empty, so a new definition carries at most the required
    // attribute.
    SetRequired(aRequired);
}

void TFieldDef::SetRequired(bool aRequired)
{
    if (aRequired)
        FAttributes.Include(TFieldAttribute::faRequired);
    else
        FAttributes.Exclude(TFieldAttribute::faRequired);
}

const std::vector<TFieldDef> &TFieldDef::ChildDefs() const
{
    // A static empty list lets the method return a reference even when no child definitions were
    // set.
    static const std::vector<TFieldDef> none;
    return FChildDefs ? *FChildDefs : none;
}

void TFieldDef::SetChildDefs(std::vector<TFieldDef> aDefs)
{
    // Installs a new list instead of changing the shared one, so copies of this definition made
    // earlier keep their old children.
    FChildDefs = std::make_shared<const std::vector<TFieldDef>>(std::move(aDefs));
}

const TFieldDef &TFieldDefs::Items(int aIndex) const
{
    if (aIndex < 0 || aIndex >= Count())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return FItems[static_cast<std::size_t>(aIndex)];
}

TFieldDef &TFieldDefs::Items(int aIndex)
{
    // The cast is legal because this overload runs on a non-const list.
    return const_cast<TFieldDef &>(std::as_const(*this).Items(aIndex));
}

TFieldDef &TFieldDefs::Add(const QString &aName, TFieldType aDataType, int aSize, bool aRequired)
{
    if (IndexOf(aName) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(aName));
    // The reference returned lasts only until the list grows again, since the vector may move its
    // items.
    return FItems.emplace_back(aName, aDataType, aSize, aRequired);
}

TFieldDef &TFieldDefs::Add(const TFieldDef &aDef)
{
    if (IndexOf(aDef.Name()) >= 0)
        throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(aDef.Name()));
    return FItems.emplace_back(aDef);
}

int TFieldDefs::IndexOf(const QString &aName) const
{
    for (std::size_t i = 0; i < FItems.size(); ++i)
        if (SameText(FItems[i].Name(), aName))
            return static_cast<int>(i);
    return -1;
}

const TFieldDef &TFieldDefs::Find(const QString &aName) const
{
    const int index = IndexOf(aName);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(aName));
    return FItems[static_cast<std::size_t>(index)];
}
