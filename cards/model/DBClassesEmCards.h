#pragma once

#include "core/objects/DBTransActions.h"

#include <QString>

// The card's persistence (schema "SLS", no base table): the record read, written and disposed of
// through the card REST client (DBClassesEmCards.cpp), and the card list's counts and filter tree
// (DBClassesEmCardsList.cpp).
class TDBEmCard : public TDBTransActions
{
public:
    explicit TDBEmCard(TObject *AOwner) : TDBTransActions(AOwner, QStringLiteral("SLS")) {}
    QString ClassName() const override { return QStringLiteral("TDBEmCard"); }

    // ---- The card list: counts and filter tree (DBClassesEmCardsList.cpp).
    // "SmartCardCount" {"params":["@search=" + aSearch, "@countonly=1", "@isVQ=1"]}: the rows of the
    // card list; 0 after a failure, whose message is shown.
    static int EmCardCount(TdmMain *dmMain, const QString &aSearch);
    // "ChoiceSmartCardCount" {"params":["@search=" + aSearch, "@countonly=1"]}: the rows of the
    // free-card pick list; 0 after a failure, whose message is shown.
    static int ChoiceEmCardCount(TdmMain *dmMain, const QString &aSearch);
    using TDBActions::Filters;
    // The card list's filter tree: "wszystkie", its seven children and the pick-up places.
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;

    // ---- The record: read, write, disposal, free-card lookup, virtual numbers (DBClassesEmCards.cpp).
};
