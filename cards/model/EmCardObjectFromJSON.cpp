#include "cards/model/EmCardObjectFromJSON.h"

#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/rest/ServerLog.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

const QString TEmCardObjectFromJSON::ClassPath = QStringLiteral("EmCards.TEmCard");
const QString TEmCardXPassangerObjectFromJSON::ClassPath = QStringLiteral("EmCardXPassanger.TEmCardXPassanger");

namespace {

// A new item of class T built by aFill from an object text; nullptr for an empty or unreadable one.
template <class T, class F> std::unique_ptr<T> ItemFromText(const QString &aText, const QString &aWhat, F aFill)
{
    if (aText.isEmpty())
        return nullptr;
    try {
        return aFill(aText);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << aWhat << "unreadable:" << e.what();
        return nullptr;
    }
}

} // namespace

std::unique_ptr<TEmCard> TEmCardObjectFromJSON::GetEmCard(int aId)
{
    return ItemFromText<TEmCard>(GetObject(ClassPath, aId), ClassPath, [](const QString &aText) {
        std::unique_ptr<TEmCard> card = Create<TEmCard>();
        card->FromJsonStr(aText);
        return card;
    });
}

qint64 TEmCardObjectFromJSON::SetEmCard(const TEmCard &aObject)
{
    return SetObject(ClassPath, aObject.ToJsonStr(TJSONPrepareOptions{false, false, true, true, true, true}));
}

bool TEmCardObjectFromJSON::DelEmCard(int aId)
{
    return DelObject(ClassPath, aId);
}

std::unique_ptr<TEmCardXPassanger> TEmCardXPassangerObjectFromJSON::GetEmCardXPassanger(int aId)
{
    return ItemFromText<TEmCardXPassanger>(GetObject(ClassPath, aId), ClassPath, [](const QString &aText) {
        return TEmCardXPassanger::CreateFromJSON(aText);
    });
}

QString TEmCardXPassangerObjectFromJSON::SetEmCardXPassanger(const TEmCardXPassanger &aObject)
{
    QString failure = QStringLiteral("Nieudana próba zapisu!");
    try {
        const QString reply = Update(QStringLiteral("SetEmCardXPassanger"), aObject.ToJSON());
        const QJsonValue element =
            QJsonDocument::fromJson(reply.toUtf8()).object().value(QStringLiteral("result")).toArray().at(0);
        if (element.isObject())
            return QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact));
        if (element.isString())
            return element.toString();
    } catch (const Exception &e) {
        qCWarning(lcServerAccess).noquote() << "SetEmCardXPassanger failed:" << e.Message();
        if (!e.Message().isEmpty())
            failure = e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "SetEmCardXPassanger failed:" << e.what();
    }
    UserMessages().ShowError(failure);
    return QStringLiteral("{}");
}

bool TEmCardXPassangerObjectFromJSON::DelEmCardXPassanger(int aId)
{
    return DelObject(ClassPath, aId);
}
