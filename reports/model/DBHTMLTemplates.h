#pragma once

// The server access of the message templates and of the messages sent from them.
#include "core/objects/DBActions.h"
#include "core/rest/ObjectFromJSON.h"

#include <QList>
#include <QString>

class THTMLTemplate;
class THTMLTemplateList;

// Reads single templates ("GetObject" of "HTMLTemplates.THTMLTemplate").
class THTTPTemplateJSON : public TObjectFromJSON
{
public:
    using TObjectFromJSON::TObjectFromJSON;
};

// One telephone number an SMS went to, with the resident it is recorded for.
struct TSentSMS
{
    QString Phone;
    int PersonId = 0;
};

// What the server answered when asked to send SMS: sent when the gateway took every message;
// otherwise why not, in words for the clerk. NotOffered: the server has no "SendSmses" (it
// answered that it knows no such method), so nothing was sent and the program may send itself.
struct TSmsSendOutcome
{
    bool Sent = false;
    bool NotOffered = false;
    QString Message;
};

class TSmsApisParameters;

class TDBHTMLTemplate : public TDBActions
{
public:
    using TDBActions::TDBActions;
    QString ClassName() const override { return QStringLiteral("TDBHTMLTemplate"); }

    using TDBActions::ReadFromDatabase;
    // The item cleared, then read; false when the server has no such template or fails.
    [[nodiscard]] bool ReadFromDatabase(TObject *AOwner, int id) override;
    using TDBActions::WriteToDatabase;
    [[nodiscard]] bool WriteToDatabase(TObject *AOwner) override;
    using TDBActions::DeleteFromDatabase;
    // "ADMIN_HTMLTemplate_DELETE": true when the server removed it.
    [[nodiscard]] static bool DeleteTemplate(int aId, TdmMain *dmMain);
    using TDBActions::Filters;
    // "wszystkie" over one entry per kind, only when the server lists more than one kind.
    void Filters(TFilterList *AFilter, TdmMain *dmMain) override;

    [[nodiscard]] static bool GetContent(THTMLTemplate &aTemplate);
    // The templates whose names hold aSearch; 0 after a failure, whose message the clerk is shown.
    static int Count(TdmMain *dmMain, const QString &aSearch);
    // Records the e-mail ("AddMail"), has the web portal at aURL mail it, and marks it sent. It goes
    // to aEmail when given (the resident's applicant), else to the resident's own address. An
    // address goes out only to a server that answers it back as taken: one that ignores it would
    // mail the resident, so the portal is not asked and aFailure says why.
    [[nodiscard]] static bool SendMail(int aDriverID, int aUserID, const QString &aContent, const QString &aSubject,
                                       const QString &aURL, const QString &aEmail = QString(),
                                       QString *aFailure = nullptr);
    [[nodiscard]] static bool SetMailAsSended(const QString &aGuid);
    // Records SMS sent ("AddSmses"), one per number, for its resident; true without a call for none.
    [[nodiscard]] static bool SaveSentSMSes(const QList<TSentSMS> &aList, int aUserId, const QString &aContent,
                                            const QString &aSubject);
    // Asks the server to send the SMS through the gateway ("SendSmses"): the gateway's account
    // stays on the server, which records the history rows of what was sent.
    [[nodiscard]] static TSmsSendOutcome SendSmses(const QList<TSentSMS> &aList, int aUserId, const QString &aContent,
                                                   const QString &aSubject);
    // Sends SMS through the gateway's API: by the server where it offers "SendSmses"; from a server
    // without it, by the program with the gateway's account of aSms and then recorded ("AddSmses"),
    // for a user who may read that account; for any other the clerk is told this server cannot.
    [[nodiscard]] static TSmsSendOutcome SendSmsesThroughApi(const TSmsApisParameters &aSms,
                                                             const QList<TSentSMS> &aList, int aUserId,
                                                             const QString &aContent, const QString &aSubject);
};

class TDBHTMLTemplateList : public TDBActions
{
public:
    using TDBActions::TDBActions;
    QString ClassName() const override { return QStringLiteral("TDBHTMLTemplateList"); }

    [[nodiscard]] static bool ReadList(THTMLTemplateList &aList, const QString &aJSONParams);
};

// Line ends the server keeps: every CR LF made LF, a lone CR left as it is.
QString ServerLineEnds(const QString &aText);
