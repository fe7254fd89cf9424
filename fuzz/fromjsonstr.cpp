// Object JSON from the server into data items (FromJsonStr) and geographic points: any text must
// either fill the item (scalars it leaves out as their defaults, null texts as empty ones) or
// raise the conversion error, never crash or read out of bounds.
#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/GeoPoint.h"
#include "platform/exceptions/Exceptions.h"

#include <cstddef>
#include <cstdint>

namespace {

// One element of every kind, so that every array reader runs.
class TFuzzItem : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TFuzzItem)

protected:
    TFuzzItem() = default;
    void InitPropertyArrays() override
    {
        for (int kind = 0; kind < DatabaseItemPropertyTypeCount; ++kind)
            SetPropertyArrayLength(static_cast<TDatabaseItemPropertyType>(kind), 2);
    }
    void CreateProperties() override
    {
        CreateDatabaseItemProperty(TDatabaseItem::StaticClass(), 0);
        CreatePersistentProperty(TGeoPoint::StaticClass(), 0);
    }
};
IMPLEMENT_PERSISTENT_CLASS(TFuzzItem, TAutoDatabaseItem, "Fuzz")

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    auto item = Create<TFuzzItem>();
    try {
        item->FromJsonStr(text);
        // What was read must marshal again.
        (void)item->ToJsonStr();
    } catch (const Exception &) {
    }
    const std::unique_ptr<TGeoPoint> point = TGeoPoint::CreateFromJSON(text);
    (void)point->LatitudeStr();
    (void)point->LongitudeJSStr();
    (void)point->ToJsonStr();
    return 0;
}
