/*
 * Fills the parameters from an ini object, supplies defaults for what was not read, and builds and
 * splits logon identifiers. ReadParams sets two flags, and AfterCreate looks at them to decide
 * which values it may replace. The date limits take a separate path: LoadFromDB creates the
 * database record on demand, and the two getters read from it.
 */
#include "core/config/AppParameters.h"

#include "core/config/AppDBParameters.h"
#include "core/config/AppFileLog.h"
#include "core/util/VQDateUtils.h"
#include "core/util/VQUtils.h"
#include "core/config/XniFile.h"
#include "platform/strings/StrUtils.h"

#include <QUuid>

namespace {

const QString Section = QStringLiteral("Application");

} // namespace

QString TAppParams::GetXniKey() const
{
    return XniFileKey();
}

std::unique_ptr<TMemIniFile> TAppParams::CreateIniFile() const
{
    // DoGetCfgFileName asks UseXniFile too, so the file extension and the class that reads the
    // file change together.
    if (UseXniFile())
        return std::make_unique<TXniFile>(DoGetCfgFileName(), GetXniKey());
    return TBaseAppParams::CreateIniFile();
}

QString TAppParams::DoGetCfgFileName() const
{
    const QString name = TBaseAppParams::DoGetCfgFileName();
    return UseXniFile() ? ChangeFileExt(name, QStringLiteral(".xni")) : name;
}

bool TAppParams::ReadParams(TMemIniFile &AIni)
{
    AppLog(QStringLiteral("Loading params from ini file ..."));
    const bool hasCompanyCode = AIni.ValueExists(Section, QStringLiteral("CompanyCode"));
    const bool hasReleaseDate = AIni.ValueExists(Section, QStringLiteral("ApplicationReleaseDateTime"));
    // Both keys must exist before any field is changed. On this return FLoaded is not set, so a
    // first load that fails here leaves AfterCreate to apply its own defaults.
    if (!hasCompanyCode || !hasReleaseDate) {
        AppLogIf(!hasCompanyCode, QStringLiteral("CompanyCode not found!"));
        AppLog(QStringLiteral("ApplicationReleaseDateTime not found!"));
        AppLog(QStringLiteral("Base params not loaded!"));
        return false;
    }
    FCompanyCode = AIni.ReadString(Section, QStringLiteral("CompanyCode"), QString());
    try {
        FReleaseDateTime = ISOStrToDateTime(
            AIni.ReadString(Section, QStringLiteral("ApplicationReleaseDateTime"), DateTimeToISOStr(' ', Now())),
            QLatin1Char(' '));
    } catch (const EConvertError &) {
        // A date that is present but malformed does not fail the load; the current time takes its
        // place.
        FReleaseDateTime = Now();
    }
    FAutoLogoffAfterSeconds = AIni.ReadInteger(Section, QStringLiteral("AutoLogoffAfterSeconds"), 1800);
    FLivePingSecondsInterval = AIni.ReadInteger(Section, QStringLiteral("LivePingSecondsInterval"), 60);
    FSendLog = AIni.ReadBool(Section, QStringLiteral("SendLog"), true);
    if (AIni.ValueExists(Section, QStringLiteral("ParameterSet_ID"))) {
        FParameterSet_ID = AIni.ReadInteger(Section, QStringLiteral("ParameterSet_ID"), 0);
        // Records that the key was present, whatever its value, so AfterCreate keeps the number
        // read here.
        FParameterSetLoaded = true;
    }
    FChangeType = AIni.ReadInteger(Section, QStringLiteral("ChangeType"), 0);
    FLoaded = true;
    return true;
}

bool TAppParams::WriteParams(TMemIniFile &AIni)
{
    try {
        // An id of 0 or less is not written, and a value already in the ini object stays as it is.
        if (FParameterSet_ID > 0)
            AIni.WriteInteger(Section, QStringLiteral("ParameterSet_ID"), FParameterSet_ID);
        AIni.WriteInteger(Section, QStringLiteral("ChangeType"), FChangeType);
    } catch (const Exception &) {
        return false;
    }
    return true;
}

void TAppParams::AfterCreate()
{
    FUseHistory = false;
    FError = 0;
    FGuid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    // Has the shape "<IP>,2:{GUID}" for application id 2, which is what DecodeLogin takes apart;
    // the two must change together.
    FLogonID = QStringLiteral("%1,%2:%3").arg(GetLocalIPAddress()).arg(GetId()).arg(FGuid);
    // These defaults differ from those for a key missing in a loaded file: 600 seconds here
    // against 1800 there, and no log sending against sending.
    if (!FLoaded) {
        FAutoLogoffAfterSeconds = 600;
        FSendLog = false;
    }
    if (!FParameterSetLoaded)
        FParameterSet_ID = 0;
}

QString TAppParams::AppName(int AID)
{
    switch (AID) {
    case 1:
        return QStringLiteral("Serwer aplikacji");
    case 2:
        return QStringLiteral("Kasa biletowa");
    case 3:
        return QStringLiteral("Biuro obsługi");
    case 10:
        return QStringLiteral("Portal mieszkańca");
    case 11:
        return QStringLiteral("Aplikacja mobilna");
    case 100:
        return QStringLiteral("Usługa aktualizacji");
    default:
        return QString();
    }
}

void TAppParams::DecodeLogin(const QString &ALogonID, int &BAppId, QString &BIP, QString &BName, QString &BGuidID,
                             QString &BShortID)
{
    // Pos counts from 1 and gives 0 when nothing is found. Without a comma the IP is therefore
    // empty and the whole text is treated as the rest.
    const int comma = Pos(QStringLiteral(","), ALogonID);
    BIP = Copy(ALogonID, 1, comma - 1);
    const QString rest = Copy(ALogonID, comma + 1, ALogonID.size());
    const int colon = Pos(QStringLiteral(":"), rest);
    // An id that is not a number becomes -1, for which AppName returns an empty name.
    BAppId = StrToIntDef(Copy(rest, 1, colon - 1), -1);
    BName = AppName(BAppId);
    BGuidID = Copy(rest, colon + 1, rest.size());
    // Cleared first because the loop below only prepends. A GUID ending in "-0123456789AB}" gives
    // "0123456789AB"; an empty one starts the index at -2, so the loop does not run.
    BShortID.clear();
    // The GUID's last group: back from the character before the closing brace to the last "-".
    for (qsizetype i = BGuidID.size() - 2; i >= 0 && BGuidID[i] != QLatin1Char('-'); --i)
        BShortID.prepend(BGuidID[i]);
}

// Out of line: the DBParams record is an incomplete type in the header.
TAppParams::TAppParams() = default;
TAppParams::~TAppParams() = default;

bool TAppParams::LoadFromDB()
{
    // The record is created once and reused, so a later call reads into the same object.
    if (!FDBParams)
        FDBParams = ::Create<TAppDBParams>();
    return FDBParams->ReadFromDatabase(1);
}

TDateTime TAppParams::DBMaxDate() const
{
    // Once LoadFromDB has created the record, its value is returned even when the read reported
    // false.
    return FDBParams ? FDBParams->MaxDate() : TDateTime();
}

TDateTime TAppParams::MaxCalendarDate() const
{
    return FDBParams ? FDBParams->MaxCalendarDate() : TDateTime();
}
