/*
 * Keeps the program's shared state in one object, created on first use and reached through plain
 * accessor functions. InitializeGlobals takes the server URL and company code from the parameters
 * file and then creates the user, parameters, lists and caches; FinalizeGlobals drops them again.
 * The list and stream accessors lend pointers that are null outside that span, so callers must not
 * delete them or keep them past FinalizeGlobals. Server time and the session-limit steps come from
 * handlers that other code installs.
 */
#include "core/app/Globals.h"

#include "core/config/AppEnvironment.h"
#include "core/config/LocalConfigLog.h"
#include "core/config/XniFile.h"
#include "core/dictionaries/BasicParam.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/CompanyBase.h"
#include "core/objects/DatabaseItemList.h"
#include "core/users/OwnerCompanyUnit.h"
#include "core/util/FileLog.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/seam/Seam.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>

#include <map>

namespace {

// The server interface version the program speaks; "%s" in the configured URL stands for it.
const QString ServerInterfaceVersion = QStringLiteral("225");

// The unique_ptr members are null until InitializeGlobals fills them and again after
// FinalizeGlobals. The QPointer members own nothing and turn null by themselves when their object
// is destroyed.
struct TGlobalObjects
{
    std::unique_ptr<TDatabaseItemList> PlaceList;
    // Where the first place of each id sits in PlaceList, for the places read first; every hit is
    // checked against the list, which others may change.
    QHash<int, int> PlacePositions;
    // How many items from the start of PlaceList have been indexed; FindPlaceById carries on from
    // here when the list has grown.
    int PlacesIndexed = 0;
    std::unique_ptr<TDatabaseItemList> CompanyList;
    std::unique_ptr<std::vector<QPointer<QObject>>> FloatingPanels;
    std::unique_ptr<TDatabaseItemList> DriverDocTypeManagers;
    std::unique_ptr<QByteArray> PrintOutLayoutStream;
    std::unique_ptr<QByteArray> PrintOutLayoutMasterStream;
    std::unique_ptr<QByteArray> PrintOutPictureStream;
    std::unique_ptr<std::map<int, std::unique_ptr<TDatabaseItem>>> UserCache;

    bool ApplicationTerminating = false;
    int RegisteredAddressEnabled = 0;
    QString WebPortalURL;
    QString StartFolder;
    bool NoChromiumOnStart = false;

    QPointer<QObject> MainFormRef;
    QPointer<QObject> SplashFormRef;
    QPointer<QObject> MainAreaPanel;
    QPointer<QObject> FloatingEditorPanel;
    QPointer<QObject> FloatingEditorCaption;
    QPointer<QObject> CurrentViewAction;
};

// A function-local static is built at the first call, so the state is ready even for code that
// runs during static initialisation.
TGlobalObjects &Globals()
{
    static TGlobalObjects globals;
    return globals;
}

TSeam<std::function<TDateTime()>> &ServerDateTimeSeam()
{
    static TSeam<std::function<TDateTime()>> seam;
    return seam;
}

TSeam<TSessionLimitHandlers> &SessionLimitSeam()
{
    static TSeam<TSessionLimitHandlers> seam;
    return seam;
}

// The configured URL through both formatting passes; nothing when the pattern is rejected.
std::optional<QString> ConfiguredURL(const QString &aPattern)
{
    // One pass turns "v%s" into "v225". An escaped "v%%s" comes out of it as "v%s", and the second
    // pass then puts the version in. A pass that meets two "%s" gives nothing.
    std::optional<QString> url = FormatServerURL(aPattern, ServerInterfaceVersion);
    if (url && url->contains(QLatin1String("%s")))
        url = FormatServerURL(*url, ServerInterfaceVersion);
    return url;
}

void ReadParamsFiles(const QString &aParamsFile, const QString &aCompanyAppDataDir)
{
    const QString section = QStringLiteral("User");
    const QString companyCodeKey = QStringLiteral("CompanyCode");
    // Set as soon as a URL is taken, so a later failure while reading the company code isn't
    // reported as a missing URL.
    bool urlRead = false;
    try {
        // Any failure from here on is only logged; what was set before it stays, including the
        // default URL from InitializeGlobals.
        const TXniFile params(aParamsFile, XniFileKey());
        const std::optional<QString> url =
            ConfiguredURL(params.ReadString(QStringLiteral("Connection"), QStringLiteral("URL"), QString()));
        if (url && !url->isEmpty()) {
            SetServerBaseURL(*url);
            urlRead = true;
        }
        // The current code is passed as the default, so a missing key leaves it unchanged.
        SetCompanyCode(params.ReadString(section, companyCodeKey, CompanyCode()));
        const QString copy = QDir(aCompanyAppDataDir).filePath(QStringLiteral("params.xni"));
        // The copy in the company's data folder is asked only when the main file gave no code, and
        // only for the code, not for the URL.
        if (CompanyCode().isEmpty() && !aCompanyAppDataDir.isEmpty() && QFileInfo(copy).isFile())
            SetCompanyCode(TXniFile(copy, XniFileKey()).ReadString(section, companyCodeKey, CompanyCode()));
    } catch (const Exception &e) {
        qCWarning(lcConfig) << "params.xni could not be read:" << e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcConfig) << "params.xni could not be read:" << e.what();
    }
    if (!urlRead) {
        // The program would quietly talk to the built-in server: say so where an administrator looks.
        const QString message = QStringLiteral("params.xni gives no usable server URL; using %1").arg(ServerBaseURL());
        qCWarning(lcConfig).noquote() << message;
        WriteLog(message, flwoDateTime);
    }
}

// Guards access by position: a list that is missing or has fewer than aMinCount items throws
// EListError instead of being indexed out of range.
TDatabaseItemList *CheckedList(TDatabaseItemList *aList, int aMinCount)
{
    if (!aList || aList->Count() < aMinCount)
        throw EListError(QStringLiteral("Argument out of range"));
    return aList;
}

} // namespace

// Puts aArgument in for a single "%s" and turns "%%" into "%"; a second "%s" rejects the whole
// pattern. With "7", "a%sb%%" becomes "a7b%". Any other percent sign is copied as it stands.
std::optional<QString> FormatServerURL(const QString &aPattern, const QString &aArgument)
{
    QString result;
    int substituted = 0;
    for (qsizetype i = 0; i < aPattern.size(); ++i) {
        const QChar c = aPattern[i];
        // Past the end this is a null character, so a percent sign in last place is simply copied.
        const QChar next = i + 1 < aPattern.size() ? aPattern[i + 1] : QChar();
        if (c == QLatin1Char('%') && next == QLatin1Char('s')) {
            if (++substituted > 1)
                return std::nullopt;
            result += aArgument;
            ++i;
        } else if (c == QLatin1Char('%') && next == QLatin1Char('%')) {
            // Both signs are used up at once, so the "s" in "%%s" is plain text and the result is
            // "%s".
            result += QLatin1Char('%');
            ++i;
        } else {
            result += c;
        }
    }
    return result;
}

TGlobalsStartup InitializeGlobals(const QString &aProgramDir, const QString &aCompanyAppDataDir)
{
    // The defaults come first because ReadParamsFiles overwrites only what it manages to read.
    SetServerBaseURL(DefaultServerBaseURL());
    SetCompanyCode(QString());
    const QString paramsFile = QDir(aProgramDir).filePath(QStringLiteral("params.xni"));
    if (!QFileInfo(paramsFile).isFile()) {
        UserMessages().ShowError(QStringLiteral("Brak pliku parametrów!"));
        // Returns before any list exists: the list accessors give null then, and
        // GetOwnerCompanySlot and GetGlobalPlace throw.
        return TGlobalsStartup::ParamsFileMissing;
    }
    ReadParamsFiles(paramsFile, aCompanyAppDataDir);

    TGlobalObjects &g = Globals();
    // Reset here so that starting again after a shutdown doesn't begin in the terminating state.
    g.ApplicationTerminating = false;
    // A plain data item until the users module registers its class.
    SetCurrentUser(CreateRegistered<TDatabaseItem>(QStringLiteral("TUser")));
    SetAppParams(TBaseAppParams::Create<TVQParams>(false));
    CreatePlaceList();
    CreateCompanyList();
    g.FloatingPanels = std::make_unique<std::vector<QPointer<QObject>>>();
    g.DriverDocTypeManagers = std::make_unique<TDatabaseItemList>(true);
    SetBasicParamCache(std::make_unique<TDatabaseItemList>(true));
    g.PrintOutLayoutStream = std::make_unique<QByteArray>();
    g.PrintOutLayoutMasterStream = std::make_unique<QByteArray>();
    g.PrintOutPictureStream = std::make_unique<QByteArray>();
    SetLPCParameterCache(std::make_unique<TDatabaseItemList>(true));
    g.UserCache = std::make_unique<std::map<int, std::unique_ptr<TDatabaseItem>>>();
    return TGlobalsStartup::Started;
}

TGlobalsStartup InitializeGlobals()
{
    return InitializeGlobals(ProgramDir(), GetCompanyAppDataDir());
}

void FinalizeGlobals()
{
    TGlobalObjects &g = Globals();
    SetCurrentUser(nullptr);
    SetAppParams(nullptr);
    // The place index isn't cleared with the list; FindPlaceById checks its hits against whatever
    // list comes next.
    g.PlaceList.reset();
    g.FloatingPanels.reset();
    g.CompanyList.reset();
    g.DriverDocTypeManagers.reset();
    SetBasicParamCache(nullptr);
    SetLPCParameterCache(nullptr);
    SetSessionPersonAttributeConfig(nullptr);
    g.PrintOutLayoutStream.reset();
    g.PrintOutLayoutMasterStream.reset();
    g.PrintOutPictureStream.reset();
    g.UserCache.reset();
    g.MainFormRef.clear();
    g.SplashFormRef.clear();
    SetCompanyCode(QString());
    SetServerBaseURL(QString());
    g.WebPortalURL.clear();
    SetDateDisplayFormat(QString());
}

bool ApplicationTerminating()
{
    return Globals().ApplicationTerminating;
}
void SetApplicationTerminating(bool aValue)
{
    Globals().ApplicationTerminating = aValue;
}
int RegisteredAddressEnabled()
{
    return Globals().RegisteredAddressEnabled;
}
void SetRegisteredAddressEnabled(int aValue)
{
    Globals().RegisteredAddressEnabled = aValue;
}
QString StartFolder()
{
    return Globals().StartFolder;
}
void SetStartFolder(const QString &aValue)
{
    Globals().StartFolder = aValue;
}
bool NoChromiumOnStart()
{
    return Globals().NoChromiumOnStart;
}
void SetNoChromiumOnStart(bool aValue)
{
    Globals().NoChromiumOnStart = aValue;
}
QString WebPortalURL()
{
    return Globals().WebPortalURL;
}
void SetWebPortalURL(const QString &aValue)
{
    Globals().WebPortalURL = aValue;
}
// Gives nullptr for an unknown id or when there is no cache. The user stays owned by the cache.
TDatabaseItem *GetCachedUser(int Key)
{
    const auto &cache = Globals().UserCache;
    if (!cache)
        return nullptr;
    const auto it = cache->find(Key);
    return it == cache->end() ? nullptr : it->second.get();
}

// Stores a copy, so the caller keeps its own object. Users without a positive id are ignored.
void CacheUser(const TDatabaseItem *AUser)
{
    auto &cache = Globals().UserCache;
    if (!cache || !AUser || AUser->Id() <= 0)
        return;
    // An entry already there is updated in place, so pointers handed out earlier by GetCachedUser
    // stay valid and see the new values.
    if (TDatabaseItem *cached = GetCachedUser(AUser->Id()))
        cached->Assign(AUser);
    else
        cache->emplace(AUser->Id(), AUser->Clone());
}

TDatabaseItemList *CompanyList()
{
    return Globals().CompanyList.get();
}
TDatabaseItemList *PlaceList()
{
    return Globals().PlaceList.get();
}
// Finds a place through an index that is extended on demand, falling back to a full scan. For ids
// 5, 9, 5 the index holds 5 at 0 and 9 at 1, with three items counted as indexed. Null when there
// is no list or no such place.
TDatabaseItem *FindPlaceById(int aId)
{
    TGlobalObjects &g = Globals();
    TDatabaseItemList *places = g.PlaceList.get();
    if (!places)
        return nullptr;
    const auto reindex = [&g]() {
        g.PlacePositions.clear();
        g.PlacesIndexed = 0;
    };
    // A shorter list means items were removed, so the stored positions can't be relied on and
    // indexing starts over.
    if (places->Count() < g.PlacesIndexed)
        reindex();
    // Only items added since the last call are visited. Null items are counted but not indexed,
    // and for a repeated id the first position is kept.
    for (; g.PlacesIndexed < places->Count(); ++g.PlacesIndexed)
        if (const TDatabaseItem *place = places->Items(g.PlacesIndexed);
            place && !g.PlacePositions.contains(place->Id()))
            g.PlacePositions.insert(place->Id(), g.PlacesIndexed);
    const int position = g.PlacePositions.value(aId, -1);
    if (position >= 0 && position < places->Count()) {
        // The item is compared again because the list may have been refilled or reordered without
        // its count dropping.
        TDatabaseItem *place = places->Items(position);
        if (place && place->Id() == aId)
            return place;
    }
    // Not where the index says: the list changed under it, or the place is not there.
    for (TDatabaseItem *place : *places) {
        if (place && place->Id() == aId) {
            // A find by scanning shows that the index is out of date, so it is dropped and the
            // next call builds it anew.
            reindex();
            return place;
        }
    }
    return nullptr;
}
TDatabaseItemList *DriverDocTypeManagers()
{
    return Globals().DriverDocTypeManagers.get();
}
QByteArray *PrintOutLayoutStream()
{
    return Globals().PrintOutLayoutStream.get();
}
QByteArray *PrintOutLayoutMasterStream()
{
    return Globals().PrintOutLayoutMasterStream.get();
}
QByteArray *PrintOutPictureStream()
{
    return Globals().PrintOutPictureStream.get();
}
std::vector<QPointer<QObject>> *FloatingPanels()
{
    return Globals().FloatingPanels.get();
}

void CreateCompanyList()
{
    auto &list = Globals().CompanyList;
    // An existing list is emptied rather than replaced, so the pointer from CompanyList stays
    // valid, though its former items don't.
    if (list)
        list->Clear();
    else
        list = std::make_unique<TDatabaseItemList>(true);
    // Three slots are needed because GetOwnerCompanySlot takes the one at index 2.
    for (int i = 0; i < 3; ++i)
        list->Add(CreateRegistered<TCompanyBase>(QStringLiteral("TCompany")));
}

void CreatePlaceList()
{
    auto &list = Globals().PlaceList;
    if (list)
        list->Clear();
    else
        list = std::make_unique<TDatabaseItemList>(true);
    // This first item is the one GetGlobalPlace returns, so it must be added before any other
    // place.
    list->Add(CreateRegistered<TDatabaseItem>(QStringLiteral("TPlace")));
}

TCompanyBase *GetOwnerCompanySlot()
{
    // The cast relies on CreateCompanyList having filled the slot with a TCompanyBase.
    return static_cast<TCompanyBase *>(CheckedList(CompanyList(), 3)->Items(2));
}

TDatabaseItem *GetGlobalPlace()
{
    return CheckedList(PlaceList(), 1)->Items(0);
}

// Reads the company only when the slot holds another id, so repeated calls cost no further reads.
// The read's result is ignored: after a failure the slot is returned as it is, and the next call
// tries again while the ids still differ.
TCompanyBase *GetOwnerCompanyLoaded()
{
    TCompanyBase *company = GetOwnerCompanySlot();
    const int id = OwnerCompanyID();
    if (company->Id() != id)
        static_cast<void>(company->ReadFromDatabase(id));
    return company;
}

int OwnerCompanyID()
{
    return GetOwnerCompanyID();
}
QString OwnerCompanyName()
{
    return GetOwnerCompanyName();
}

QObject *MainFormRef()
{
    return Globals().MainFormRef.data();
}
// The reference doesn't own the form; once the form is destroyed, MainFormRef returns null.
void SetMainFormRef(QObject *aValue)
{
    Globals().MainFormRef = aValue;
}
QObject *SplashFormRef()
{
    return Globals().SplashFormRef.data();
}
void SetSplashFormRef(QObject *aValue)
{
    Globals().SplashFormRef = aValue;
}
QObject *MainAreaPanel()
{
    return Globals().MainAreaPanel.data();
}
void SetMainAreaPanel(QObject *aValue)
{
    Globals().MainAreaPanel = aValue;
}
QObject *FloatingEditorPanel()
{
    return Globals().FloatingEditorPanel.data();
}
void SetFloatingEditorPanel(QObject *aValue)
{
    Globals().FloatingEditorPanel = aValue;
}
QObject *FloatingEditorCaption()
{
    return Globals().FloatingEditorCaption.data();
}
void SetFloatingEditorCaption(QObject *aValue)
{
    Globals().FloatingEditorCaption = aValue;
}
QObject *CurrentViewAction()
{
    return Globals().CurrentViewAction.data();
}
void SetCurrentViewAction(QObject *aValue)
{
    Globals().CurrentViewAction = aValue;
}

// Gives a default TDateTime when no provider is set, when it throws, or when its value is zero or
// below, so callers need no exception handling.
TDateTime GetServerDateTime()
{
    const std::function<TDateTime()> provider = ServerDateTimeSeam().Get();
    if (!provider)
        return TDateTime();
    try {
        const TDateTime value = provider();
        return value.Value() > 0 ? value : TDateTime();
    } catch (...) {
        return TDateTime();
    }
}

std::function<TDateTime()> SetServerDateTimeProvider(std::function<TDateTime()> aProvider)
{
    return ServerDateTimeSeam().Set(std::move(aProvider));
}

// Tells the caller through ARetry whether to try again. It stays false unless a user with a
// positive id is current and the main form exists; otherwise the session is forgotten, the user is
// told and then logged out.
void SessionLimitLogout(bool &ARetry)
{
    ARetry = false;
    const TDatabaseItem *user = CurrentUser();
    if (!user || user->Id() <= 0 || !MainFormRef())
        return;
    // A local copy is used, so handlers exchanged while the message is open don't affect this run.
    // Either one may be empty and is then skipped.
    const TSessionLimitHandlers handlers = SessionLimitSeam().Get();
    if (handlers.ForgetSession)
        handlers.ForgetSession();
    UserMessages().ShowError(QStringLiteral("Wyczerpany limit sesji!"));
    if (handlers.LogoutUser)
        handlers.LogoutUser();
    // Set even when no handlers are installed, so the caller is told to retry in that case too.
    ARetry = true;
}

TSessionLimitHandlers SetSessionLimitHandlers(TSessionLimitHandlers aHandlers)
{
    return SessionLimitSeam().Set(std::move(aHandlers));
}
