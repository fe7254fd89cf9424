#pragma once

#include "core/objects/DBTransActions.h"

class TReductionRoundMethodParam;

// A reduction's persistence (table "FarePriceReduction", prefix "TCK"); here the server's price
// rounding the editors show.
class TDBFarePriceReduction : public TDBTransActions
{
public:
    explicit TDBFarePriceReduction(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("TCK"), QStringLiteral("FarePriceReduction"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBFarePriceReduction"); }

    // Stored function "TCK_FarePriceReductionPriceRound" (schema "dbo") with
    // "@ReductionRoundMethod_ID=<id>" CR LF "@Price=<price>"; its answer as an integer, 0 when it
    // is no number. A server failure propagates.
    static int GetPriceRound(int AReductionRoundMethod_ID, int APrice, TdmMain *AdmMain);
};

// A version's persistence: versions travel inside their reduction's save.
class TDBFarePriceReductionHistory : public TDBTransActions
{
public:
    explicit TDBFarePriceReductionHistory(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("TCK"), QStringLiteral("FarePriceReductionHistory"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBFarePriceReductionHistory"); }
};

// A group parameter's persistence: parameters travel inside their group's save.
class TDBFarePriceReductionGroupParameter : public TDBTransActions
{
public:
    explicit TDBFarePriceReductionGroupParameter(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("TCK"), QStringLiteral("FarePriceReductionGroupParameter"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBFarePriceReductionGroupParameter"); }
};

// The three-band method's bounds: read by "TCK_ReductionRoundMethod_Get"; no write of their own.
class TDBReductionRoundMethodParam : public TDBTransActions
{
public:
    explicit TDBReductionRoundMethodParam(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("TCK"), QStringLiteral("ReductionRoundMethod"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBReductionRoundMethodParam"); }

    // Clears the owner, opens "TCK_ReductionRoundMethod_Get" "@id=<id>" into the general data set
    // 1 and reads its first row (ID, CREATED, MODIFIED, Name, Description, ReadOnly, Round5gr,
    // Round10gr); the owner ends unchanged and the data set closed. A failure is shown in an
    // error box and answers False with the owner cleared.
    using TDBTransActions::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBActions::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;
};
