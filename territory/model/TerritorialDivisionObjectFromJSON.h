#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <QString>

#include <memory>

class TBorough;
class TBoroughType;
class TCountry;
class TDatabaseItem;
class TDistrict;
class TMetaClass;
class TPlace;
class TPlaceType;
class TProvince;

// The REST client of the territorial division, created per call for the current user.
class TTerritorialDivisionObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // "GetObject/TerritorialDivision.T<level>/<id>": always a new object, filled from the reply;
    // empty when the server has none. Failures of the transfer leave it empty too (LastOutcome).
    [[nodiscard]] std::unique_ptr<TCountry> GetCountry(int aId);
    [[nodiscard]] std::unique_ptr<TProvince> GetProvince(int aId);
    [[nodiscard]] std::unique_ptr<TDistrict> GetDistrict(int aId);
    [[nodiscard]] std::unique_ptr<TBoroughType> GetBoroughType(int aId);
    [[nodiscard]] std::unique_ptr<TBorough> GetBorough(int aId);
    [[nodiscard]] std::unique_ptr<TPlaceType> GetPlaceType(int aId);
    [[nodiscard]] std::unique_ptr<TPlace> GetPlace(int aId);
    // Reads the object of a class path into a new item of aClass (an empty one when none).
    [[nodiscard]] std::unique_ptr<TDatabaseItem> GetItem(const TMetaClass &aClass, int aId);

    // The generic object save (the given object is not changed): the id, -1 on failure.
    [[nodiscard]] qint64 SetItem(const TDatabaseItem &aObject);
    // The place's prepared object JSON as one form-encoded line, posted as text: the id, 0 when
    // the reply has no "result". Transport errors propagate.
    [[nodiscard]] qint64 SetPlace(const TPlace &aObject);
};

// The class path of a territorial item on the server: "TerritorialDivision.TPlace" ...
QString TerritorialClassPath(const TMetaClass &aClass);

// A line form-encoded as the HTTP client encodes one line of a form-parameter list: when it holds
// "=", the parts before and after the first "=" are encoded separately and joined by "=";
// letters, digits and "*-._" stay, a blank becomes "+", every other byte of its UTF-8 "%XX".
// Blanks and control characters at both ends are trimmed first.
QByteArray FormEncodeLine(const QString &aLine);
