// A device group's configuration text as the server keeps it, and a device's object JSON with its
// privileges: the typed views read any text as an object or as nothing, the setters always leave a
// well-formed object; the device reads or raises the conversion error. Never crash.
#include "companies/model/BusPC.h"
#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterBusPCClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));

    const std::unique_ptr<TBusPCGroup> group = Create<TBusPCGroup>();
    group->SetConfiguration(text);
    const bool readable = ReadBusPCGroupConfiguration(text).has_value();
    static_cast<void>(group->BusTicketControl());
    static_cast<void>(group->LoyaltyCard());
    const TIntArray documents = group->DocumentsId();
    const TIntArray reductions = group->ReductionsId();
    if (!readable && (!documents.isEmpty() || !reductions.isEmpty() || group->SendCitizenName()))
        __builtin_trap();
    group->SetDocumentsId(documents);
    group->SetSendCitizenName(true);
    if (!QJsonDocument::fromJson(group->Configuration().toUtf8()).isObject() || group->DocumentsId() != documents ||
        !group->SendCitizenName())
        __builtin_trap();

    const QJsonDocument device = QJsonDocument::fromJson(text.toUtf8());
    if (device.isObject()) {
        try {
            const std::unique_ptr<TBusPCCityCard> read = Create<TBusPCCityCard>();
            read->FromJsonObject(device.object().value(QStringLiteral("BusPC")).toObject());
            static_cast<void>(TBusPCCityCardObjectFromJSON::SaveJSON(*read));
        } catch (const Exception &) {
        }
    }
    return 0;
}
