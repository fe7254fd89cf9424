#pragma once

#include "core/rest/ObjectFromJSON.h"
#include "platform/exceptions/Exceptions.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TAddress;
class TBasicParamList;
class TCompany;
class TCompanyDocument;
class TCustomCompany;
class TDatabaseItem;
class TFileAttachment;
class THttpUser;

// The company's REST client: a company read with all its lists, written in one "SetCompany"
// request, deleted; its documents, addresses, web logins, statuses and document types read one by
// one. The readers raise ECompanyReadError when a list cannot be read or an entry cannot be read
// from its JSON: a company shown without its documents would, once saved, lose them.
class TCompanyObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // A new company, the one stored under aId with its documents (with their files), addresses,
    // managers and, for types 10 and 14, web logins. A fresh company (one main address) when the
    // server has no such company; aFound then False.
    [[nodiscard]] std::unique_ptr<TCompany> GetCompany(int aId, bool *aFound = nullptr);
    // The "SetCompany" body: "Addresses", "Documents", "HttpUsers", "Company", in this order.
    static QString CompanySaveJSON(const TCustomCompany &aObject);
    // Element 0 of the answer's "result" (the id tree) as text; "{}" when the call failed or the
    // answer holds no id tree.
    // A refused save also leaves what the user is told in *aReason, when one is given.
    [[nodiscard]] QString SetCompany(const TCustomCompany &aObject, QString *aReason = nullptr);
    [[nodiscard]] bool DelCompany(int aId);

    [[nodiscard]] std::unique_ptr<TCompanyDocument> GetCompanyDocument(int aId);
    [[nodiscard]] std::unique_ptr<TAddress> GetCompanyAddress(int aId);
    [[nodiscard]] std::unique_ptr<THttpUser> GetCompanyHttpUser(int aId);
    [[nodiscard]] std::unique_ptr<TDatabaseItem> GetCompanyStatus(int aId);
    [[nodiscard]] std::unique_ptr<TBasicParamList> GetCompanyStatusList();
    [[nodiscard]] std::unique_ptr<TDatabaseItem> GetCompanyDocumentType(int aId);
    [[nodiscard]] std::unique_ptr<TBasicParamList> GetCompanyDocumentTypeList();
    // Appends the document's files ("LPC_FileAttachmentGetAll", reference type 1).
    void AddAttachment(TCompanyDocument &doc);
    [[nodiscard]] std::unique_ptr<TFileAttachment> GetFileAttachments(int aId);

private:
    QList<qint64> IdList(const QString &aProcedure, const QString &aParams, bool aPost = false);
    QString ObjectText(const QString &aClassPath, int aId);
};

// A failed company read: a list that could not be read, an entry that could not be read.
class ECompanyReadError : public Exception
{
public:
    using Exception::Exception;
};

// A company from its object JSON (the reply of "GetObject" or the "Company" of an import). Keys the
// object lacks keep a new company's values; a member of the wrong type raises.
std::unique_ptr<TCompany> CompanyFromObjectJSON(const QJsonObject &aJson);
// The same from text; raises when the text is not a JSON object.
std::unique_ptr<TCompany> CompanyFromObjectJSON(const QString &aText);
// The entries of a CompanyImportJSON ("Addresses", "Documents", "Managers", "HttpUsers") appended
// to aCompany; web logins name aExistingId as their company. Raises on an entry that cannot be read.
void ReadImportedEntries(TCustomCompany &aCompany, const QJsonObject &aImport, int aExistingId);
