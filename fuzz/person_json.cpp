// The person's object JSON as the server answers it (TPerson::CreateFromJSON, with its place,
// driver group and residence place inside) and the id tree a person's save answers
// (SetObjectIdFromList on a person holding every list): any text must build the person, or be
// applied, or raise the conversion error; never crash, and deleted list items are freed once.
#include "cards/model/EmCardXPassanger.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/exceptions/Exceptions.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/PersonJSONHelper.h"

#include <cstddef>
#include <cstdint>

namespace {

// A resident with two items in each list, the second of each deleted, and a document attachment.
std::unique_ptr<TPerson> PersonWithLists()
{
    std::unique_ptr<TPerson> person = TPerson::CreateWithType(TPerson::ptResident);
    person->SetId(7);
    for (int list : {0, 1, 2, 4, 5, 6})
        for (int k = 0; k < 2; ++k) {
            std::unique_ptr<TDatabaseItem> item = person->CreateOwnedObjectListItem(list);
            item->SetDeleted(k == 1);
            person->GetObjectListProperty(list)->Add(std::move(item));
        }
    static_cast<TPersonDocument *>(person->PersonDocumentList()->First())->AddFileAttachment(QStringLiteral("a.pdf"));
    person->SetListPositionToTag();
    return person;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterPersonClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const std::unique_ptr<TPerson> person = TPerson::CreateFromJSON(text);
        static_cast<void>(person->ToJsonStr());
        static_cast<void>(person->Clone());
    } catch (const Exception &) {
    }
    const std::unique_ptr<TPerson> person = PersonWithLists();
    try {
        person->SetObjectIdFromList(text);
        static_cast<void>(person->GetObjectIdList());
    } catch (const Exception &) {
    }
    return 0;
}
