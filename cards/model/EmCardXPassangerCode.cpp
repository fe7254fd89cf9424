/*
 * Models one code of the barcode pool as a database item and supplies the "-" marker that a card
 * assignment carries while its barcode is still to come from that pool. Counting, taking and
 * saving codes all go through the class's database actions, which CreateDBActions attaches to the
 * object. The two JSON functions each build a fresh code and fill it from object JSON, one to
 * return it and one to save it.
 */
#include "cards/model/EmCardXPassangerCode.h"

#include "cards/model/DBClassesEmCardXPassangerCode.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseAttributes.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonDocument>

namespace {

const TPropertyAttributes EmCardXPassangerCodeAttributes[] = {
    {"Barcode", TEmCardXPassangerCode::strBarcode, DatabasePropertyType(diptString), DatabaseFieldName("Barcode")},
    {"PrintDesc", TEmCardXPassangerCode::strPrintDesc, DatabasePropertyType(diptString),
     DatabaseFieldName("PrintDesc")},
    {"EmCardXPassanger_ID", TEmCardXPassangerCode::intEmCardXPassanger_ID, DatabasePropertyType(diptInteger),
     DatabaseFieldName("EmCardXPassanger_ID", true)},
};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TEmCardXPassangerCode, TAutoDatabaseItem, "EmCardXPassangerCode",
                                      EmCardXPassangerCodeAttributes)

QString AutoBarCodeMarker()
{
    return QStringLiteral("-");
}

bool IsAutoBarCode(const QString &aBarCode, const QString &aPrintDesc)
{
    // Both texts must be the marker: "-" with the print text "123" is an ordinary barcode.
    return aBarCode == AutoBarCodeMarker() && aPrintDesc == AutoBarCodeMarker();
}

bool IsAutoBarCode(const TEmCardXPassanger &aAssignment)
{
    return IsAutoBarCode(aAssignment.BarCode(), aAssignment.PrintDesc());
}

void SetAutoBarCode(TEmCardXPassanger &aAssignment)
{
    aAssignment.SetBarCode(AutoBarCodeMarker());
    aAssignment.SetPrintDesc(AutoBarCodeMarker());
}

void TEmCardXPassangerCode::AfterCreate(const TCreateArgs &aArgs)
{
    TAutoDatabaseItem::AfterCreate(aArgs);
    if (aArgs.Owner)
        SetOwner(aArgs.Owner);
    // Cleared last, so that setting the owner cannot leave a new code marked as changed.
    SetChanged(false);
}

void TEmCardXPassangerCode::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBEmCardXPassangerCodeActions>(this));
}

int TEmCardXPassangerCode::ReadFreeBarcodeCount() const
{
    return TDBEmCardXPassangerCodeActions::ReadFreeBarcodeCount(dmMain());
}

bool TEmCardXPassangerCode::ReadFreeBarcode(TObject *)
{
    // The cast gives null for absent actions or actions of another class, and the answer is then
    // false.
    auto *actions = dynamic_cast<TDBEmCardXPassangerCodeActions *>(DBActions());
    return actions && actions->ReadFreeBarcode(this);
}

bool TEmCardXPassangerCode::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

std::unique_ptr<TEmCardXPassangerCode> TEmCardXPassangerCode::CreateFromJSON(const QString &aText)
{
    std::unique_ptr<TEmCardXPassangerCode> code = Create<TEmCardXPassangerCode>();
    const QJsonDocument document = QJsonDocument::fromJson(aText.toUtf8());
    // Text that does not parse, or a top-level array, ends here with the code as created.
    if (!document.isObject())
        return code;
    try {
        code->FromJsonObject(document.object());
    } catch (const Exception &) {
        // Object JSON of another shape fills nothing.
        code->Clear();
    }
    code->SetChanged(false);
    return code;
}

int TEmCardXPassangerCode::WriteFromJSON(const QJsonObject &AObj, TdmMain *dmMain)
{
    // Unlike CreateFromJSON, an Exception raised by the fill is not caught: it reaches the caller
    // before anything is written.
    std::unique_ptr<TEmCardXPassangerCode> code = Create<TEmCardXPassangerCode>();
    code->FromJsonObject(AObj);
    code->SetdmMain(dmMain);
    return code->WriteToDatabase() ? code->Id() : 0;
}

void RegisterEmCardXPassangerCodeClasses()
{
    RegisterClass(TEmCardXPassangerCode::StaticClass());
}
