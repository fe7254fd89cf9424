#pragma once

#include "core/objects/AutoDatabaseItem.h"

class TClientDataSet;

// A session the application server holds; listed by the sessions page, where a privileged user
// can end another user's session.
class THTTPSession : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(THTTPSession)

public:
    enum TDateTimeIndex
    {
        dtStartDateTime,
        dtCount
    };
    enum TStringIndex
    {
        strUserName,
        strSessionName,
        strCount
    };
    enum TIntegerIndex
    {
        intExpiresIn,
        intCount
    };

    TDateTime StartDateTime() const { return GetDateTimeProperty(dtStartDateTime); }
    void SetStartDateTime(TDateTime aValue) { SetDateTimeProperty(dtStartDateTime, aValue); }
    QString UserName() const { return GetStringProperty(strUserName); }
    void SetUserName(const QString &aValue) { SetStringProperty(strUserName, aValue); }
    // The session identifier, as it follows "dssession=" in the Pragma header.
    QString SessionName() const { return GetStringProperty(strSessionName); }
    void SetSessionName(const QString &aValue) { SetStringProperty(strSessionName, aValue); }
    int ExpiresIn() const { return GetIntegerProperty(intExpiresIn); }
    void SetExpiresIn(int aValue) { SetIntegerProperty(intExpiresIn, aValue); }

    // Fills the data set with the server's session list.
    static void OpenDataset(TClientDataSet *ADataSet);
    using TAutoDatabaseItem::DeleteFromDatabase;
    // Ends the session Id on the server (not this program's own).
    [[nodiscard]] bool DeleteFromDatabase(int Id, TdmMain *dmMain) override;

protected:
    THTTPSession() = default;
    void CreateDBActions() override;
};

void RegisterSessionClasses();
