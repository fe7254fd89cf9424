#pragma once

#include "platform/datetime/DateTime.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCompany;
class TDatabaseItem;
class TDatabaseItemList;
class TPlace;
class TVQParams;

// The process-wide state of the program. InitializeGlobals creates it before any window exists
// and FinalizeGlobals frees it at the end; before and after, the objects below are absent
// (nullptr). GUI thread only, except ServerBaseURL and CompanyCode, which any thread may read.

// ---- start-up and end ----

enum class TGlobalsStartup
{
    Started,
    ParamsFileMissing, // "Brak pliku parametrów!" was shown; the program ends with exit code 0
};

// Reads "params.xni" of aProgramDir ([Connection] URL, [User] CompanyCode; the copy in
// aCompanyAppDataDir only for a missing company code) and creates the global objects. Without the
// program folder's file it shows the error, creates nothing and answers ParamsFileMissing.
TGlobalsStartup InitializeGlobals(const QString &aProgramDir, const QString &aCompanyAppDataDir);
// The same on the program's folder and the company application-data folder.
TGlobalsStartup InitializeGlobals();
// Frees the global objects and clears the texts and window references.
void FinalizeGlobals();

// The compiled-in server URL: the local demo server.
QString DefaultServerBaseURL();
// One formatting pass of a URL pattern with one text argument: "%s" becomes aArgument and "%%"
// becomes "%"; any other "%" stays as it is ("%20"). Nothing for a pattern with more than one "%s".
std::optional<QString> FormatServerURL(const QString &aPattern, const QString &aArgument);

// ---- texts and switches ----

QString ServerBaseURL();
void SetServerBaseURL(const QString &aValue);
QString CompanyCode();
void SetCompanyCode(const QString &aValue);
bool ApplicationTerminating();
void SetApplicationTerminating(bool aValue);
// Whether new residents get the residence address by default (set 308).
bool IsSetAdresZamieszkania();
int RegisteredAddressEnabled();
void SetRegisteredAddressEnabled(int aValue);
QString WebPortalURL();
void SetWebPortalURL(const QString &aValue);
QString DateDisplayFormat();
void SetDateDisplayFormat(const QString &aValue);

// ---- the current user and the user cache ----

// The logged-in user; an empty user (Id 0) while nobody is logged in. Start-up makes it of the
// class registered as "TUser" (a plain data item until the users module registers its class).
TDatabaseItem *CurrentUser();
void SetCurrentUser(std::unique_ptr<TDatabaseItem> aUser);
// The current user's login and password, read as the users module lays a user out; empty when
// there is none or it lacks them.
QString CurrentUserLogin();
QString CurrentUserPassword();

// The cached copy of the user with that id; nullptr when absent.
TDatabaseItem *GetCachedUser(int Key);
// Copies a user with Id > 0 into the cache (assigning into the copy of the same id); others are
// ignored.
void CacheUser(const TDatabaseItem *AUser);

// ---- owned objects ----

TVQParams *AppParams();
TDatabaseItemList *CompanyList(); // three companies; the third is the owner company's
TDatabaseItemList *PlaceList();   // one place, used by the person editor
TDatabaseItemList *DriverDocTypeManagers();
TDatabaseItemList *BasicParamCache();
TDatabaseItemList *LPCParameterCache();
QByteArray *PrintOutLayoutStream();
QByteArray *PrintOutLayoutMasterStream();
QByteArray *PrintOutPictureStream();
// Not owned: floating panels of editor windows shown as wizards.
std::vector<QPointer<QObject>> *FloatingPanels();

// Empties (or creates) the list and adds three new companies / one new place.
void CreateCompanyList();
void CreatePlaceList();
// Raise EListError when the list is too short.
TCompany *GetOwnerCompanySlot();
TPlace *GetGlobalPlace();
// The owner company's slot, re-read from the server first when its id differs from OwnerCompanyID.
TCompany *GetOwnerCompanyLoaded();
int OwnerCompanyID();
QString OwnerCompanyName();

// ---- references to the main window (not owned; cleared when the object goes) ----

QObject *MainFormRef();
void SetMainFormRef(QObject *aValue);
QObject *SplashFormRef();
void SetSplashFormRef(QObject *aValue);
QObject *MainAreaPanel();
void SetMainAreaPanel(QObject *aValue);
QObject *FloatingEditorPanel();
void SetFloatingEditorPanel(QObject *aValue);
QObject *FloatingEditorCaption();
void SetFloatingEditorCaption(QObject *aValue);
QObject *CurrentViewAction();
void SetCurrentViewAction(QObject *aValue);

// ---- server-backed routines, filled in by the HTTP layer and the main window ----

// The server's current time; 0 on any failure and while no provider is installed.
TDateTime GetServerDateTime();
void SetServerDateTimeProvider(std::function<TDateTime()> aProvider);

// The HTTP client's handler of a refused session (GUI thread). While a user is logged in and the
// main window exists: forgets the server session, shows "Wyczerpany limit sesji!", logs the user
// out through the main window and sets ARetry. Otherwise ARetry stays False and nothing is shown.
void SessionLimitLogout(bool &ARetry);
// aForgetSession: the HTTP layer's forgetting of the session; aLogoutUser: the main window's
// log-out (automatic log-out off), which brings the login dialog back.
void SetSessionLimitHandlers(std::function<void()> aForgetSession, std::function<void()> aLogoutUser);
