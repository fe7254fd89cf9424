#pragma once

#include "core/rest/ObjectFromJSON.h"

#include <QString>

#include <memory>

class TEmCard;
class TEmCardXPassanger;

// The REST client of cards: the card object ("EmCards.TEmCard") read, written and deleted through
// the server's generic object methods.
class TEmCardObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    static const QString ClassPath;

    // The stored card; nullptr when the server answers none (or nothing readable).
    [[nodiscard]] std::unique_ptr<TEmCard> GetEmCard(int aId);
    // The card's object JSON (sub-items and persistents kept; data module, owner, actions and lists
    // left out) posted to "SetObject": the card's id, -1 on any failure. aFailure, when given,
    // receives why a write failed: the server's own reason for a card it refused, else what
    // became of the call; it is emptied by a write that succeeded.
    [[nodiscard]] qint64 SetEmCard(const TEmCard &aObject, QString *aFailure = nullptr);
    [[nodiscard]] bool DelEmCard(int aId);
};

// The REST client of card assignments ("EmCardXPassanger.TEmCardXPassanger").
class TEmCardXPassangerObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    static const QString ClassPath;

    // The stored assignment with its card; nullptr when the server answers none (or nothing
    // readable).
    [[nodiscard]] std::unique_ptr<TEmCardXPassanger> GetEmCardXPassanger(int aId);
    // The assignment's JSON (TEmCardXPassanger::ToJSON) posted to "SetEmCardXPassanger": element 0
    // of the answer as text, the id tree of the saved record; "{}" when nothing was saved, after
    // the failure was shown.
    [[nodiscard]] QString SetEmCardXPassanger(const TEmCardXPassanger &aObject);
    [[nodiscard]] bool DelEmCardXPassanger(int aId);
};
