/*
 * Maps a street's building numbers onto their table columns, and fills, searches and serialises
 * the list that holds them. Values enter through AddBuilding as already stored data, and
 * DriverStreetBuildingRows turns the finished list into the text for the server.
 */
#include "territory/model/DriverStreetBuilding.h"

#include <QXmlStreamWriter>

namespace {

const TPropertyAttributes DriverStreetBuildingAttributes[] = {
    {"DriverStreet_ID", TDriverStreetBuilding::intDriverStreet_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("DriverStreet_ID")},
    {"Name", TDriverStreetBuilding::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TDriverStreetBuilding, TAutoDatabaseItem, "DriverStreetBuilding",
                                      DriverStreetBuildingAttributes)

void TDriverStreetBuilding::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBDriverStreetBuilding>(this));
}

int TDriverStreetBuildingList::AddBuilding(int aId, int aDriverStreet_ID, const QString &aName)
{
    std::unique_ptr<TDriverStreetBuilding> building = Create<TDriverStreetBuilding>();
    building->SetId(aId);
    building->SetDriverStreet_ID(aDriverStreet_ID);
    building->SetName(aName);
    // The setters above load values, they are no edit, so the mark is cleared before the list
    // takes the building over.
    building->SetChanged(false);
    return Add(std::move(building));
}

int TDriverStreetBuildingList::IndexOfName(const QString &aName) const
{
    // Scanning from the front makes the lowest index win when two names differ only in letter
    // case.
    for (int i = 0; i < Count(); ++i)
        if (Building(i)->Name().compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString DriverStreetBuildingRows(const TDriverStreetBuildingList &aList)
{
    QString text;
    QXmlStreamWriter writer(&text);
    for (int i = 0; i < aList.Count(); ++i) {
        const TDriverStreetBuilding *building = aList.Building(i);
        // Id 7 with the name 12A gives <R I="7" N="12A"/>; the writer escapes quotes and "&" in a
        // name.
        writer.writeEmptyElement(QStringLiteral("R"));
        writer.writeAttribute(QStringLiteral("I"), QString::number(building->Id()));
        writer.writeAttribute(QStringLiteral("N"), building->Name());
    }
    // The writer closes an empty element only when something follows it.
    writer.writeCharacters(QString());
    return text;
}
