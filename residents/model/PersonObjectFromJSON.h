#pragma once

#include "core/objects/BasicClasses.h"
#include "core/rest/ObjectFromJSON.h"

#include <QJsonObject>
#include <QString>

#include <memory>

class TFileAttachment;
class TPerson;
class TPersonAction;
class TPersonDocument;
class TPersonGroup;
class TPersonGroupXDriver;
class TPersonReduction;

// The REST client of persons: a person with its lists, the person's single sub-records, the save
// of a person with all its lists in one envelope ("SetPerson") and the delete. Every object read
// answers an object, empty when the server had none or the call failed.
class TPersonObjectFromJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;

    // rpNoList: GetPerson reads the person without its lists.
    TReadParams ReadParams() const { return FReadParams; }
    void SetReadParams(TReadParams aValue) { FReadParams = aValue; }

    // The person ("GetObject/Person.TPerson/<id>"), its driver group when it names one, and the
    // lists its saved counts announce: one data set per non-empty list (reductions for types 60 and
    // 63, card assignments for 60, 61 and 63; none for a user's person, 50, nor with rpNoList).
    [[nodiscard]] std::unique_ptr<TPerson> GetPerson(int aId);
    // The person and the sub-items its JSON carries; no driver group, no lists.
    [[nodiscard]] std::unique_ptr<TPerson> GetPerson_HeaderOnly(int aId);
    // The driver group; empty without a request for an id <= 0.
    [[nodiscard]] std::unique_ptr<TPersonGroup> GetPersonGropup(int aId);
    [[nodiscard]] std::unique_ptr<TPersonAction> GetPersonAction(int aId);
    [[nodiscard]] std::unique_ptr<TPersonGroupXDriver> GetPersonGroupXDriver(int aId);
    // One document with its attachments.
    [[nodiscard]] std::unique_ptr<TPersonDocument> GetPersonDocuments(int aId);
    [[nodiscard]] std::unique_ptr<TPersonReduction> GetPersonReduction(int aId);
    [[nodiscard]] std::unique_ptr<TFileAttachment> GetFileAttachments(int aId);
    // Appends the document's stored attachments ("LPC_FileAttachmentGet"); nothing when the data
    // set cannot be read.
    void AddAttachment(TPersonDocument &doc);
    // "DelObject/Person.TPerson/<id>": True when the server confirms.
    [[nodiscard]] bool DelPerson(int aId);
    // POSTs the save envelope to "SetPerson": the id tree text of the answer, or "{}" after showing
    // "Nieudana próba zapisu!". The person is not changed.
    [[nodiscard]] QString SetPerson(const TPerson &aObject);

    // The save envelope: "Person" (the person's object JSON without its lists), "Documents" (each
    // document's save JSON), "PersonAction", "Reduction" (the changed entitlements only), "Groups"
    // and "EMCardList", in this order, every key always present.
    static QString PersonSaveJSON(const TPerson &aObject);
    // The same as the UTF-8 the request carries.
    static QByteArray PersonSaveBody(const TPerson &aObject);

private:
    // The object JSON text of the class path, or empty.
    QString ObjectText(const QString &aClassPath, int aId);
    // A new T filled from the object the server answers (assigned from one read from the text);
    // empty when the answer is empty or cannot be read.
    template <class T> std::unique_ptr<T> ReadObject(const QString &aClassPath, int aId)
    {
        std::unique_ptr<T> result = Create<T>();
        AssignObjectText(*result, ObjectText(aClassPath, aId));
        return result;
    }
    static void AssignObjectText(TDatabaseItem &aResult, const QString &aText);
    void ReadLists(TPerson &aResult, const TPerson &aRead);

    TReadParams FReadParams;

public:
    // --- duplicates and similar persons ---
    // How many other persons have these data: the data set "PLAN_Driver_Unique" (its "cnt"); an
    // empty PESEL is sent as "0"; 2147483647 when no data set came back.
    [[nodiscard]] int DriverUnique(int aId, const QString &FirstName, const QString &LastName, const QString &PESEL,
                                   int PersonType);
    // POST "SimilarPersonsID" {"PESEL": aPesel} as the current user: the ids of "ColID" joined by
    // "," (no blanks); empty when the answer has no "result". Transport errors reach the caller.
    static QString GetSimilarPersons(const QString &aPesel);
};
