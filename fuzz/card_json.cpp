// The card's object JSON as the server answers it (a card built from it), the assignment's
// transport form with its card inside (TEmCardXPassanger::CreateFromJSON / FillFromJSON) and the
// id tree a saved assignment answers (SetObjectIdFromList): any text must build the object, be
// applied, or raise the conversion error; never crash.
#include "cards/model/EmCard.h"
#include "cards/model/EmCardJSONHelper.h"
#include "cards/model/EmCardXPassanger.h"
#include "platform/exceptions/Exceptions.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterCardClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const std::unique_ptr<TEmCard> card = Create<TEmCard>();
        card->FromJsonStr(text);
        static_cast<void>(card->CardTypeName());
        static_cast<void>(card->ToJsonStr());
    } catch (const Exception &) {
    }
    try {
        const std::unique_ptr<TEmCardXPassanger> assignment = TEmCardXPassanger::CreateFromJSON(text);
        static_cast<void>(assignment->ToJSON());
        static_cast<void>(assignment->Clone());
    } catch (const Exception &) {
    }
    // Filling one already used: its card is replaced, the record stays whole.
    const std::unique_ptr<TEmCardXPassanger> used = Create<TEmCardXPassanger>();
    used->EMcard()->SetCardNumber(QStringLiteral("3283263748"));
    try {
        used->FillFromJSON(text);
    } catch (const Exception &) {
    }
    try {
        used->SetObjectIdFromList(text);
        static_cast<void>(used->GetObjectIdList());
    } catch (const Exception &) {
    }
    return 0;
}
