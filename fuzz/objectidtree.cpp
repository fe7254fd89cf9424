// The id tree a save returns (SetObjectIdFromList): any answer must either be applied or raise
// the conversion error; deleted list items are freed exactly once.
#include "core/objects/BasicClasses.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonObject>

#include <cstddef>
#include <cstdint>

namespace {

class TFuzzNode : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TFuzzNode)

protected:
    TFuzzNode() = default;
    void InitPropertyArrays() override
    {
        SetPropertyArrayLength(diptDatabaseItem, 2);
        SetPropertyArrayLength(diptObjectList, 2);
    }
};
IMPLEMENT_PERSISTENT_CLASS(TFuzzNode, TDatabaseItem, "Fuzz")

// A root with one sub-item and two lists of three items, one of each list deleted.
std::unique_ptr<TFuzzNode> Graph()
{
    auto root = Create<TFuzzNode>();
    root->CreateDatabaseItemProperty(TFuzzNode::StaticClass(), 1);
    for (int ix = 0; ix < 2; ++ix) {
        TDatabaseItemList *list = root->CreateObjectList(TFuzzNode::StaticClass(), ix);
        for (int k = 0; k < 3; ++k) {
            auto item = Create<TFuzzNode>();
            item->CreateObjectList(TFuzzNode::StaticClass(), 0)->Add(Create<TFuzzNode>());
            item->SetDeleted(k == 1);
            list->Add(std::move(item));
        }
    }
    root->SetListPositionToTag();
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    const std::unique_ptr<TFuzzNode> root = Graph();
    try {
        root->SetObjectIdFromList(text);
        (void)root->GetObjectIdList();
    } catch (const Exception &) {
    }
    return 0;
}
