#pragma once

#include "platform/variant/Variant.h"

#include <QString>

class TCustomFarePriceReduction;
class TFarePriceReductionGroup;
class TReductionRoundMethodParam;
class TScreenRegistry;

// The reductions' windows. Each works on a copy and answers True when it closed with OK, the item
// then taking the copy's values; Cancel leaves the item as it was. ATop and ALeft place the window
// (a negative one leaves that side centred). Element 0 of AParams, when given, asks for the
// old-style modal window.

// The editor (the amount editor for an amount reduction), saving unless the reduction belongs to
// another item; the number stays as it is.
bool EditFarePriceReduction(TCustomFarePriceReduction &aReduction, int ATop, int ALeft, const TVariantArray &AParams);
// A new reduction of the prototype's kind and group (an amount reduction also with its company and
// one version for its price list and days), saved unless the prototype belongs to another item;
// the prototype takes it.
bool InsertFarePriceReduction(TCustomFarePriceReduction &aPrototype, int ATop, int ALeft, const TVariantArray &AParams);
// The editor read-only, 700 wide, titled with the group's name; saves nothing.
bool ShowFarePriceReductionProperty(TCustomFarePriceReduction &aReduction, int ATop, int ALeft);
// The group's properties read-only; saves nothing.
bool ShowReductionGroupProperty(TFarePriceReductionGroup &aGroup, int ATop, int ALeft);
// The three-band method's bounds; saved by the window unless AParams[0] is True.
bool EditReductionRoundMethodParam(TReductionRoundMethodParam &aParam, int ATop, int ALeft,
                                   const TVariantArray &AParams);
bool ShowReductionRoundMethodParamProperty(TReductionRoundMethodParam &aParam, int ATop, int ALeft);

// The editor window's title for a reduction of that group: "Ulga" (4-7, 11), "Ulga ustawowa"
// (1-3, 12), "Bilet pracowniczy" (8-10), empty for any other group.
QString ReductionEditorTitle(int aGroupId);

// The windows of the reductions, their groups and the rounding bounds.
void RegisterFarePriceReductionEditors(TScreenRegistry &aRegistry);
