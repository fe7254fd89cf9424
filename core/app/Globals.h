#pragma once

// The program's globals that lower concerns use live in those concerns. The most used are
// gathered here: the server context (ServerBaseURL, CompanyCode), the current user and the
// program's parameters (AppParams). The others: BasicParamCache (BasicParam.h), LPCParameterCache
// (LPCParameterClasses.h), DateDisplayFormat (FormatSettings.h), IsSetAdresZamieszkania
// (LPCVQAddressParameters.h), the owner company (OwnerCompanyUnit.h).
#include "core/config/VQParams.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "platform/datetime/DateTime.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class TCompanyBase;
class TDatabaseItem;
class TDatabaseItemList;

// The process-wide state of the program. InitializeGlobals creates it before any window exists
// and FinalizeGlobals frees it at the end; before and after, the objects below are absent
// (nullptr). GUI thread only.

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

// One formatting pass of a URL pattern with one text argument: "%s" becomes aArgument and "%%"
// becomes "%"; any other "%" stays as it is ("%20"). Nothing for a pattern with more than one "%s".
std::optional<QString> FormatServerURL(const QString &aPattern, const QString &aArgument);

// ---- texts and switches ----

bool ApplicationTerminating();
void SetApplicationTerminating(bool aValue);
int RegisteredAddressEnabled();
void SetRegisteredAddressEnabled(int aValue);
// The process's current folder at start, kept for the program's life.
QString StartFolder();
void SetStartFolder(const QString &aValue);
// True when "NoChromiumOnStart.ini" lay in the start folder: no browser is made anywhere.
bool NoChromiumOnStart();
void SetNoChromiumOnStart(bool aValue);
QString WebPortalURL();
void SetWebPortalURL(const QString &aValue);

// ---- the user cache ----

// The cached copy of the user with that id; nullptr when absent.
TDatabaseItem *GetCachedUser(int Key);
// Copies a user with Id > 0 into the cache (assigning into the copy of the same id); others are
// ignored.
void CacheUser(const TDatabaseItem *AUser);

// ---- owned objects ----
// Start-up also creates, and the end frees, CurrentUser, AppParams, BasicParamCache and
// LPCParameterCache.

TDatabaseItemList *CompanyList(); // three companies; the third is the owner company's
TDatabaseItemList *PlaceList();   // the places read by id; made with one empty place
// The first place of PlaceList with that id, found through an index of the list; nullptr when
// none (or no list).
TDatabaseItem *FindPlaceById(int aId);
TDatabaseItemList *DriverDocTypeManagers();
QByteArray *PrintOutLayoutStream();
QByteArray *PrintOutLayoutMasterStream();
QByteArray *PrintOutPictureStream();
// Not owned: floating panels of editor windows shown as wizards.
std::vector<QPointer<QObject>> *FloatingPanels();

// Empties (or creates) the list and adds three new companies / one new place, of the classes
// registered as "TCompany" and "TPlace" (the least company record until the companies' model
// registers the full class; a plain data item until the territory registers its place).
void CreateCompanyList();
void CreatePlaceList();
// Raise EListError when the list is too short.
TCompanyBase *GetOwnerCompanySlot();
TDatabaseItem *GetGlobalPlace();
// The owner company's slot, re-read from the server first when its id differs from OwnerCompanyID.
TCompanyBase *GetOwnerCompanyLoaded();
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

// ---- server-backed routines: seams filled in by the program's composition ----
// Each installer answers what it replaced.

// The server's current time; 0 on any failure and while no provider is installed.
TDateTime GetServerDateTime();
std::function<TDateTime()> SetServerDateTimeProvider(std::function<TDateTime()> aProvider);

// The HTTP client's handler of a refused session (GUI thread). While a user is logged in and the
// main window exists: forgets the server session, shows "Wyczerpany limit sesji!", logs the user
// out through the main window and sets ARetry. Otherwise ARetry stays False and nothing is shown.
void SessionLimitLogout(bool &ARetry);
struct TSessionLimitHandlers
{
    // The HTTP layer's forgetting of the session.
    std::function<void()> ForgetSession;
    // The main window's log-out (automatic log-out off), which brings the login dialog back.
    std::function<void()> LogoutUser;
};
TSessionLimitHandlers SetSessionLimitHandlers(TSessionLimitHandlers aHandlers);
