#pragma once

#include "core/objects/DBTransActions.h"
#include "platform/datetime/DateTime.h"

#include <QJsonObject>
#include <QList>
#include <QPair>

class TClientDataSet;
class TCustomFarePriceReduction;
class TCustomFarePriceReductionHistory;
class TReductionRoundMethodParam;

// A reduction's persistence (table "FarePriceReduction", prefix "TCK"): the server's price
// rounding the editors show, the save of a reduction with all its versions in one body, the
// lists' filter tree and counts and a group's free numbers.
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

    // Clears the reduction and reads "TCK_FarePriceReduction_Get" "@id=<id>" into it, then its
    // versions. True when both were read; the editable-columns list has no server read here and
    // stays empty. The reduction ends unchanged; a failure is shown in an error box.
    using TDBTransActions::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // Empties the reduction's versions and reads "TCK_FarePriceReductionHistory_GetAll"
    // "@parentid=<id>": one version of the reduction's kind per row, in the server's order
    // (ValidFrom, then ValidTo). False when a row cannot be read.
    [[nodiscard]] static bool ReadVersions(TCustomFarePriceReduction &aReduction, int AOwnerId, TdmMain *dmMain);
    // One row of the versions' reads into aVersion (an amount version's columns when aAmount).
    static void ReadVersionRow(TCustomFarePriceReductionHistory &aVersion, const TClientDataSet &aRow, bool aAmount);

    // Stored procedure "TCK_FarePriceReduction_Delete" "@id=<id>" CR LF "@NewTran=1": True unless
    // the server refuses (its reason, such as residents still holding the reduction, is shown in
    // an error box) or cannot be reached.
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, TdmMain *dmMain) override;
    // Within a transaction (a Guid given) a reduction is not deleted: False without a call.
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, const QString &Guid, TdmMain *dmMain) override;

    // Stored function "TCK_FarePriceReductionIdFromValue": the reduction of that name, group and
    // percentage (for a company above 0 that company's; for a ValidFrom other than 0 the version
    // starting that day); 0 when none or the answer is no number. A server failure raises.
    static int IdFromValue(const QString &aName, int aGroupID, int aValue, int aPriceList_ID, int aCompanyID,
                           TDateTime ValidFrom, TdmMain *dmMain);

    // Stored function "TCK_FarePriceReduction_CanDelete" "@Id=<id>": True for an answer of 0 or
    // less. A server failure or an answer that is no number raises.
    [[nodiscard]] static bool CanDeletedReduction(int Id, TdmMain *dmMain);
    // The same function with "@id=<id>" CR LF "@Typ=1": whether the company may be changed.
    [[nodiscard]] static bool CanModifyCompanyInReduction(int Id, TdmMain *dmMain);
    // Stored function "TCK_FarePriceAmountReduction_CanDelete" "@id" CR LF "@PriceListId": its
    // answer; 0 means the amount reduction may still be changed freely. Raises like the above.
    [[nodiscard]] static int AmountReductionUses(int Id, int aPriceListId, TdmMain *dmMain);
    // Stored function "TCK_FarePriceReduction_CheckReductionCodeForCompany" "@id", "@Company_ID",
    // "@ReductionCode": the company's other reductions with that code (0 when not a number).
    [[nodiscard]] static int CheckReductionCodeForCompany(int Id, int aCompanyId, int aReductionCode, TdmMain *dmMain);

    // The save body: {"ReductionHistory": [every version, those marked deleted too, in list
    // order], "FarePriceReduction": the reduction}. Each version carries GovOffice_Id and
    // Designation_Id in place of its office and designation sub-items and keeps its rounding
    // method; the reduction carries Company_Id in place of its company and no editable-columns
    // list, its group without parameters and its rounding thresholds. Built on a copy.
    static QJsonObject ReductionSaveJSON(const TCustomFarePriceReduction &aReduction);
    // POST of ReductionSaveJSON to "SetObject/FarePriceReduction.TFarePriceReduction"; an answer
    // below 1 is a failure (False, the id unchanged), else the reduction takes it as its Id.
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *aOwner, int &ResultIndex, const QString &Guid) override;

    // The filter tree of the reduction lists for the groups AGroups (their ids): "wszystkie" with
    // "aktualne" (valid today, compared with a 'yyyymmdd' date) and "grupa", one entry per group
    // the server names ("TCK_FarePriceReductionGrups") under each; for the first group 4, 5, 6, 7
    // or 11 also "firma" with "własne" and "pozostałych" (the owner company's companies). No
    // groups: an empty tree and no call.
    using TDBTransActions::Filters;
    void Filters(TFilterList *AFilter, const TVariantArray &AGroups, TdmMain *dmMain) override;
    // REST count "FarePriceCount" of the reductions of aGroupId meeting the search and filter; 0
    // on an error (shown).
    static int FarePriceCount(TdmMain *dmMain, int aGroupId, const QString &aSearch, const QString &aFilter);
    // The group's free numbers ("TCK_FarePriceReductionNumber_GetFree", "@GroupId" and, for a
    // company above 0, "@Company_ID"): the number's text with its numeric value, in row order.
    // The price list is not sent.
    static void FreeNumberList(QList<QPair<QString, int>> &AList, int AGroupId, int aCompanyId, TdmMain *dmMain,
                               int aPriceListId);
};

// A reduction group's counts for its paged list and its delete; a group is not written from here.
class TDBFarePriceReductionGroup
{
public:
    // REST count "FarePriceReductionGroupCount"; 0 on an error (shown).
    static int Count(TdmMain *dmMain, const QString &aSearch, const QString &aFilter);
    // Stored procedure "TCK_FarePriceReductionGroupDelete" "@id=<id>": True unless the server
    // refuses (a group its reductions still belong to, a read-only group: the reason is shown).
    [[nodiscard]] static bool DeleteFromDatabase(int id, TdmMain *dmMain);
    // Groups are kept on the server's side: False without a call.
    [[nodiscard]] static bool WriteToDatabase(TObject *AOwner);
};

// A version's persistence: versions are written only inside their reduction's save.
class TDBFarePriceReductionHistory : public TDBTransActions
{
public:
    explicit TDBFarePriceReductionHistory(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("TCK"), QStringLiteral("FarePriceReductionHistory"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBFarePriceReductionHistory"); }

    // The one version "TCK_FarePriceReductionHistory_Get" "@id=<id>" into the owner (a version of
    // the owner's kind); False, shown, when it cannot be read or there is no such version.
    using TDBTransActions::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    // Stored procedure "TCK_FarePriceReductionHistory_Delete" "@id=<id>, @NewTran=<1 with a Guid,
    // else 0>": True when the server answers above 0; a refusal is shown and answers False.
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, const QString &Guid, TdmMain *dmMain) override;
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;
};

// A group parameter's persistence: read one by id; parameters are neither written nor deleted
// from here.
class TDBFarePriceReductionGroupParameter : public TDBTransActions
{
public:
    explicit TDBFarePriceReductionGroupParameter(TObject *AOwner)
        : TDBTransActions(AOwner, QStringLiteral("TCK"), QStringLiteral("FarePriceReductionGroupParameter"))
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBFarePriceReductionGroupParameter"); }

    // "TCK_FarePriceReductionGroupParameterSelectWhereID" "@ID=<id>" into the owner; False, shown,
    // when it cannot be read or there is no such parameter.
    using TDBTransActions::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBTransActions::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(TObject *AOwner, int id, const QString &Guid, TdmMain *dmMain) override;
    using TDBTransActions::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner, int &ResultIndex, const QString &Guid) override;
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
