#pragma once

// The card list's condition text for the server, from what the grid holds: the search text (the
// alphabet bar's pattern, else the search box), the sort column and the filter tree's selection.
#include <QString>

// The search text as a condition:
// - "a+b" with both a (0 to 2^64 - 1) and b (0 to 2^31 - 1) plain decimal integers, which the desk
//   page writes after a card was read: "CardNumber=a and CardType=b", whatever the sort column;
// - any other text (with a "+" too): a LIKE of the pattern N'%text%' (N'text' when it holds "%"),
//   quotes doubled, on the sort column (aSortField; empty: "CardNumber"): em.PrintDesc,
//   [Description], CONVERT(nvarchar,<date column>,120) for the date columns (em.DeliveryDate for
//   DeliveryDate), the field itself for any other.
// Empty for an empty text. No text of the user reaches the server outside the quotes.
QString EmCardSearchCondition(const QString &aSearch, const QString &aSortField);

// The whole condition: the search text is aAlphaFilter trimmed, else aSearchText trimmed; with both
// a search and a tree selection "(" + search condition + ") and " + tree, else whichever is there.
QString EmCardListCondition(const QString &aAlphaFilter, const QString &aSearchText, const QString &aSortField,
                            const QString &aTreeFilter);

// The sort column's field ("CardNumber" without one), with " DESC" when aWithDirection and aDesc.
QString EmCardSortText(const QString &aSortField, bool aDesc, bool aWithDirection);

// "@search=<condition>|@rowfrom=|@rowto=|@sortby=<sort>|@isVQ=1" of the card list's page aPage of
// aPagination rows. Raises EConvertError for a condition that cannot travel in it.
QString EmCardPageText(const QString &aCondition, int aPage, int aPagination, const QString &aSortBy);
// "@search=<text>|@rowfrom=|@rowto=|@orderdesc=0|1" of the free cards' page.
QString EmCardFreePageText(const QString &aSearch, int aPage, int aPagination, bool aDesc);
