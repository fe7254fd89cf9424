#pragma once

#include "core/objects/AutoDatabaseItem.h"

class TClientDataSet;

// A session the application server holds; listed by the sessions page, where a privileged user
// can end another user's session.
class THTTPSession : public TAutoDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(THTTPSession)

public:
    TDateTime StartDateTime() const { return GetDateTimeProperty(0); }
    void SetStartDateTime(TDateTime aValue) { SetDateTimeProperty(0, aValue); }
    QString UserName() const { return GetStringProperty(0); }
    void SetUserName(const QString &aValue) { SetStringProperty(0, aValue); }
    // The session identifier, as it follows "dssession=" in the Pragma header.
    QString SessionName() const { return GetStringProperty(1); }
    void SetSessionName(const QString &aValue) { SetStringProperty(1, aValue); }
    int ExpiresIn() const { return GetIntegerProperty(0); }
    void SetExpiresIn(int aValue) { SetIntegerProperty(0, aValue); }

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
