#pragma once

// The message templates the program sends residents e-mails and SMS from, and the system e-mails
// the server sends by itself. Unit "HTMLTemplates": the class path is "HTMLTemplates.THTMLTemplate".
// They travel in a JSON form of their own ("Ints", "Strs", "Dates", "Bools"), not the object JSON.
#include "core/objects/BasicClasses.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class TCustomHTMLTemplate : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCustomHTMLTemplate)

public:
    // Parses aText as JSON and fills the item; raises when it is no JSON object or the object
    // lacks what the class needs.
    void ParseJSON(const QString &aText);
    virtual void ParseJSON(const QJsonObject &aObject);

protected:
    TCustomHTMLTemplate() = default;
};

class THTMLTemplate : public TCustomHTMLTemplate
{
    DECLARE_PERSISTENT_CLASS(THTMLTemplate)

public:
    enum TIntegerIndex
    {
        intKind,
        intCount
    };
    enum TStringIndex
    {
        strName,
        strKindName,
        strContent,
        strSmsKey,
        strSmsSender,
        strEmail2SMS,
        strCount
    };
    enum TBooleanIndex
    {
        boolDeleteNotAllowed,
        boolCount
    };
    // The kinds: an e-mail and an SMS the clerks send; 3 to 6 the e-mails the server sends itself.
    static constexpr int KindEMail = 1;
    static constexpr int KindSMS = 2;
    static inline const QString ClassPath = QStringLiteral("HTMLTemplates.THTMLTemplate");
    // The system templates of the notices about cards that soon run out.
    static bool IsCardExpiryNotice(int aId) { return aId == 2 || aId == 52; }

    int Kind() const { return GetIntegerProperty(intKind); }
    void SetKind(int aValue) { SetIntegerProperty(intKind, aValue); }
    QString Name() const { return GetStringProperty(strName); }
    void SetName(const QString &aValue) { SetStringProperty(strName, aValue); }
    QString KindName() const { return GetStringProperty(strKindName); }
    void SetKindName(const QString &aValue) { SetStringProperty(strKindName, aValue); }
    QString Content() const { return GetStringProperty(strContent); }
    void SetContent(const QString &aValue) { SetStringProperty(strContent, aValue); }
    QString SmsKey() const { return GetStringProperty(strSmsKey); }
    void SetSmsKey(const QString &aValue) { SetStringProperty(strSmsKey, aValue); }
    QString SmsSender() const { return GetStringProperty(strSmsSender); }
    void SetSmsSender(const QString &aValue) { SetStringProperty(strSmsSender, aValue); }
    QString Email2SMS() const { return GetStringProperty(strEmail2SMS); }
    void SetEmail2SMS(const QString &aValue) { SetStringProperty(strEmail2SMS, aValue); }
    // The server forbids deleting and renaming the template.
    bool DeleteNotAllowed() const { return GetBooleanProperty(boolDeleteNotAllowed); }
    void SetDeleteNotAllowed(bool aValue) { SetBooleanProperty(boolDeleteNotAllowed, aValue); }

    static std::unique_ptr<THTMLTemplate> FromJSON(const QString &aText);
    using TCustomHTMLTemplate::ParseJSON;
    // A template without "Bools" counts as protected: nothing says it may be deleted.
    void ParseJSON(const QJsonObject &aObject) override;
    QJsonObject AsJSONObject(bool aWithContent) const;
    QJsonObject ContentAsJSONObject() const;

    void Clear() override;
    // Loads Content from the server; false (Content unchanged) when the reply names another id.
    [[nodiscard]] bool GetContent();

    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override;
    using TDatabaseItem::WriteToDatabase;
    // True only when the server answered the template's id; the item then carries it.
    [[nodiscard]] bool WriteToDatabase() override;
    using TDatabaseItem::WriteToDatabaseFromJSON;
    [[nodiscard]] bool WriteToDatabaseFromJSON(const QJsonObject &AObj) override;
    using TDatabaseItem::DeleteFromDatabase;
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;
    // A list row may go only when it carries "DeleteNotAllowed" and that is false.
    using TDatabaseItem::CanDeleteFromDatabase;
    bool CanDeleteFromDatabase(TObject *ASource) override;
    using TDatabaseItem::Filters;
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;
    bool UserInsert(const TVariantArray &AParams, int ATop, int ALeft) override;

protected:
    THTMLTemplate() = default;
    void InitPropertyArrays() override;
    void CreateDBActions() override;
    void InitPropertyValues() override;
};

// One group of the tree a clerk chooses a template from: the kind's name over its templates.
struct THTMLTemplateGroup
{
    QString Caption;
    QList<THTMLTemplate *> Templates;
};

class THTMLTemplateList : public TCustomHTMLTemplate
{
    DECLARE_PERSISTENT_CLASS(THTMLTemplateList)

public:
    const std::vector<std::unique_ptr<THTMLTemplate>> &Items() const { return FItems; }
    int Count() const { return int(FItems.size()); }
    THTMLTemplate *Item(int aIndex) const { return FItems.at(size_t(aIndex)).get(); }

    using TCustomHTMLTemplate::ParseJSON;
    // {"Items":[...]}: the templates in the server's order; raises on a list it cannot read.
    void ParseJSON(const QJsonObject &aObject) override;
    QJsonObject AsJSONObject(bool aWithContent) const;
    void Clear() override;

    // "HTMLTemplateList_Get" with aJSONParams: true when at least one template was read. A failed
    // call or an unreadable list leaves the list empty.
    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(const QString &aJSONParams);

    // The groups of the sending tree: a group starts at each change of kind, e-mails only with
    // aCanSendEMail, SMS only with aCanSendSMS; the system kinds never show.
    QList<THTMLTemplateGroup> SendingGroups(bool aCanSendEMail, bool aCanSendSMS) const;

protected:
    THTMLTemplateList() = default;
    void CreateDBActions() override;

private:
    std::vector<std::unique_ptr<THTMLTemplate>> FItems;
};

void RegisterHTMLTemplateClasses();
