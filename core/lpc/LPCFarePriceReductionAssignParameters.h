#pragma once

#include "core/lpc/LPCSetProperties.h"

#include <QStringList>

#include <memory>

// One rule of the automatic fare-reduction assignment, read from an entry of the rules text.
// Name, GroupName, RedValidFrom and ValidTo are left empty for the rule's users to fill.
class TFarePriceReductionAssignParameter : public TObject
{
public:
    QString ClassName() const override { return QStringLiteral("TFarePriceReductionAssignParameter"); }

    int ID = 0;
    int Group_ID = 0;
    int BirthCond = 0;
    TDateTime BirthDate;
    int AgeCond = 0;
    int AgeValue = 0;
    bool AddParam = false;
    QString Name;
    QString GroupName;
    TDateTime RedValidFrom;
    TDateTime ValidTo;
};

// Parameter set 559: the rules by which fare reductions are offered to residents, packed into one
// text "id#grp#cond#date#cond#age#;" per rule.
class TLPCFarePriceReductionAssignParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 559;

    QString ClassName() const override { return QStringLiteral("TLPCFarePriceReductionAssignParameters"); }
    int ParamID() const override { return ID; }

    TESSARIA_LPC_BOOL(StatutoryRelief, 100)
    TESSARIA_LPC_BOOL(CommercialRelief, 101)
    TESSARIA_LPC_STR(ReductionsList, 102)

    // The number of distinct entries of the rules text.
    int ReductionsListCount() const;
    // One entry parsed; numbers that are missing or not numbers read 0, a birth date that is
    // missing or not a date reads 0.
    static std::unique_ptr<TFarePriceReductionAssignParameter> GetValueFromReductionsList(const QString &row_list);
    // The rule of that reduction (the first in text order), none without one.
    std::unique_ptr<TFarePriceReductionAssignParameter> GetValueFromReductionsList4ID(int reduction_ID) const;

    // The birth date of a rule: in the short date format in force, and failing that in each
    // format the date-format set offers, so that a change of the format loses no rule.
    static TDateTime ReadBirthDate(const QString &AText);

    // The entries, sorted, without duplicates and without an empty last entry.
    QStringList Entries() const;
};
