#include "cards/model/DBClassesEmCards.h"

int TDBEmCard::EmCardCount(TdmMain *, const QString &)
{
    return 0;
}

int TDBEmCard::ChoiceEmCardCount(TdmMain *, const QString &)
{
    return 0;
}

void TDBEmCard::Filters(TFilterList *, TdmMain *) {}
