/*
 * Stores each user's settings as single values in an INI file that is opened anew for every call,
 * so a change of the current user takes effect at the next call. Getters pass a small reading
 * function to ReadUserValue, setters a writing one to WriteUserValues. Both take the file from
 * OpenUserIniFile, whose path UserIniFileName builds from the shared documents folder, the
 * application title and the login. GetHTTPTimeout reads the program's default.ini instead, and
 * ApplyUserPrinter combines two stored values with the printers that are installed.
 */
#include "core/config/UserSettings.h"

#include "core/config/AppEnvironment.h"
#include "core/app/Globals.h"
#include "core/config/LocalConfigLog.h"
#include "core/util/VQWinSysUtils.h"
#include "platform/inifile/MemIniFile.h"

#include <QDir>

#include <functional>

namespace {

const QString PrinterSection = QStringLiteral("PRINTER");
const QString CardAddressSection = QStringLiteral("CARDADDRESS");
const QString PaginationSection = QStringLiteral("PAGINATION");
const QString FiltersSection = QStringLiteral("FILTERS");
const QString NFCReaderSection = QStringLiteral("NFC Reader");
const QString CameraSection = QStringLiteral("Default camera");
const QString NameKey = QStringLiteral("Name");
// Used both for the pagination number and for the filters flag; only the section keeps the two
// values apart.
const QString DefaultCountKey = QStringLiteral("DefaultCount");
constexpr int DefaultHTTPTimeout = 60000;

// aDefault covers a missing file and a raised Exception. A missing key is left to aRead, so
// callers give the same default there as well.
template <class T> T ReadUserValue(const std::function<T(const TMemIniFile &)> &aRead, const T &aDefault)
{
    try {
        const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(false);
        return ini ? aRead(*ini) : aDefault;
    } catch (const Exception &e) {
        qCWarning(lcConfig) << "The user settings could not be read:" << e.Message();
        return aDefault;
    }
}

QString ReadUserString(const QString &aSection, const QString &aKey, const QString &aDefault)
{
    return ReadUserValue<QString>([&](const TMemIniFile &ini) { return ini.ReadString(aSection, aKey, aDefault); },
                                  aDefault);
}

int ReadUserInteger(const QString &aSection, const QString &aKey, int aDefault)
{
    return ReadUserValue<int>([&](const TMemIniFile &ini) { return ini.ReadInteger(aSection, aKey, aDefault); },
                              aDefault);
}

// Changes made by aWrite stay in memory until UpdateFile saves them. If aWrite raises, UpdateFile
// is skipped and the file keeps its earlier content.
void WriteUserValues(const std::function<void(TMemIniFile &)> &aWrite)
{
    try {
        const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(false);
        if (!ini)
            return;
        aWrite(*ini);
        ini->UpdateFile();
    } catch (const Exception &e) {
        qCWarning(lcConfig) << "The user settings could not be written:" << e.Message();
    }
}

} // namespace

QString GetFolderPath(int ACSIDL)
{
    return ACSIDL == CSIDL_COMMON_DOCUMENTS ? CommonDocumentsDir() : GetSpecialFolderPath(ACSIDL);
}

QString SafeLoginFileName(const QString &ALogin)
{
    QString name = ALogin;
    // Done before the separators are replaced. For example "..\jan/k" becomes "_\jan/k" here and
    // "__jan_k" after the loop, while the single dot in "jan.k" stays.
    name.replace(QLatin1String(".."), QLatin1String("_"));
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char('_');
    }
    return name;
}

QString UserIniFileName()
{
    if (!CurrentUser())
        return QString();
    const QString documents = GetFolderPath(CSIDL_COMMON_DOCUMENTS);
    if (documents.isEmpty())
        return QString();
    // The title is cleaned like a login, so a separator in it cannot add another folder level.
    const QString folder =
        QDir(documents).filePath(QStringLiteral("Corvanti/") + SafeLoginFileName(ApplicationTitle()));
    // mkpath also succeeds when the folder is already there. Because readers come through here
    // too, even a first read creates the folder.
    if (!QDir().mkpath(folder))
        return QString();
    return QDir(folder).filePath(SafeLoginFileName(CurrentUserLogin()) + QStringLiteral(".ini"));
}

// The caller owns the result and must test it for nullptr, which stands both for an empty file
// name and for an Exception while opening.
std::unique_ptr<TMemIniFile> OpenUserIniFile(bool AUseDefaultIni)
{
    try {
        const QString name =
            AUseDefaultIni ? QDir(ProgramDir()).filePath(QStringLiteral("default.ini")) : UserIniFileName();
        if (name.isEmpty())
            return nullptr;
        return std::make_unique<TMemIniFile>(name);
    } catch (const Exception &e) {
        qCWarning(lcConfig) << "A settings file could not be opened:" << e.Message();
        return nullptr;
    }
}

// The suffix is appended to the key, not to the section: "2" reads "PrinterName2" and an empty
// suffix reads "PrinterName". The other suffixed settings work the same way, so a reader and its
// writer must be given the same suffix.
QString ReadPrinterName(const QString &ASuffix)
{
    return ReadUserString(PrinterSection, QStringLiteral("PrinterName") + ASuffix, QString());
}

void WritePrinterName(const QString &APrinterName, const QString &ASuffix)
{
    WriteUserValues([&](TMemIniFile &ini) {
        ini.WriteString(PrinterSection, QStringLiteral("PrinterName") + ASuffix, APrinterName);
    });
}

int ReadDefaultPrinterKind(const QString &ASuffix)
{
    return ReadUserInteger(PrinterSection, QStringLiteral("DefaultPrinter") + ASuffix, 0);
}

void WriteDefaultPrinterKind(int AKind, const QString &ASuffix)
{
    WriteUserValues(
        [&](TMemIniFile &ini) { ini.WriteInteger(PrinterSection, QStringLiteral("DefaultPrinter") + ASuffix, AKind); });
}

int ReadDefaultCardAddress(const QString &ASuffix)
{
    return ReadUserInteger(CardAddressSection, QStringLiteral("DefaultCardAddress") + ASuffix, 0);
}

void WriteDefaultCardAddress(int AValue, const QString &ASuffix)
{
    WriteUserValues([&](TMemIniFile &ini) {
        ini.WriteInteger(CardAddressSection, QStringLiteral("DefaultCardAddress") + ASuffix, AValue);
    });
}

int ReadPaginationCount(const QString &ASuffix)
{
    return ReadUserInteger(PaginationSection, DefaultCountKey + ASuffix, 20);
}

void WritePaginationCount(int ACount, const QString &ASuffix)
{
    WriteUserValues([&](TMemIniFile &ini) { ini.WriteInteger(PaginationSection, DefaultCountKey + ASuffix, ACount); });
}

bool ReadFiltersDefault(const QString &ASuffix)
{
    return ReadUserValue<bool>(
        [&](const TMemIniFile &ini) { return ini.ReadBool(FiltersSection, DefaultCountKey + ASuffix, false); }, false);
}

void WriteFiltersDefault(bool AValue, const QString &ASuffix)
{
    WriteUserValues([&](TMemIniFile &ini) { ini.WriteBool(FiltersSection, DefaultCountKey + ASuffix, AValue); });
}

QString ReadNFCReaderName()
{
    return ReadUserString(NFCReaderSection, NameKey, QString());
}

void WriteNFCReaderName(const QString &AName)
{
    WriteUserValues([&](TMemIniFile &ini) { ini.WriteString(NFCReaderSection, NameKey, AName); });
}

QString ReadCameraName()
{
    return ReadUserString(CameraSection, NameKey, QString());
}

void WriteCameraName(const QString &AName)
{
    WriteUserValues([&](TMemIniFile &ini) { ini.WriteString(CameraSection, NameKey, AName); });
}

int GetHTTPTimeout()
{
    // default.ini lies in the program's folder, so this works without a current user.
    const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(true);
    const int timeout =
        ini ? ini->ReadInteger(QStringLiteral("DLLIDHTTPTIMEOUT"), QStringLiteral("DEFAULTTIMEOUT"), DefaultHTTPTimeout)
            : DefaultHTTPTimeout;
    // Catches a stored zero or negative number: 0 and -5 give 60000, while 5000 is kept.
    return timeout > 0 ? timeout : DefaultHTTPTimeout;
}

void ApplyUserPrinter(const QString &ASuffix, IUserPrinters &APrinters)
{
    const int kind = ReadDefaultPrinterKind(ASuffix);
    QString name = ReadPrinterName(ASuffix);
    // Kind 0 ignores the stored name. With kind 1 a name that is no longer in the installed list
    // is replaced by the system's default for this call only; the stored name is not changed, so
    // it is used again once that printer is back.
    if (kind == 0 || (kind == 1 && !APrinters.InstalledPrinters().contains(name)))
        name = APrinters.DefaultPrinterName();
    if (!name.isEmpty())
        APrinters.SelectPrinter(name);
}
