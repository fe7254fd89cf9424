/*
 * Stores devices and their groups and serves them through stored procedures, two count methods and
 * the general GetObject and SetObject, which it wraps for its two classes. A device is spread over
 * several tables: bus_pcs holds the device, bus_pc_web_users the switches and validity of the user
 * it logs in as, and users the login itself. registerDevice makes these rows in one transaction,
 * saveDevice changes them together and deleteDevice removes them. deviceWebUserAdmitted judges
 * from the saved switches whether such a user may hold a session. registerDeviceMethods creates
 * the tables, and it needs GetObject and SetObject to be registered before it, because it captures
 * their handlers.
 */
#include "server/methods/Devices.h"

#include "server/base/ServerError.h"
#include "server/store/ObjectChecks.h"
#include "server/base/ServerLog.h"
#include "server/lists/PagedList.h"
#include "server/methods/MethodHost.h"
#include "server/methods/PagedListMethods.h"
#include "server/methods/Privileges.h"
#include "server/store/ObjectJson.h"
#include "server/store/PasswordHash.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace server {

// Named, not anonymous: the server is built in unity batches.
namespace deviceMethods {

// The two class names decide in GetObject and SetObject whether a call is answered here or passed
// on to the earlier handler.
const QString DeviceClass = QStringLiteral("BusPCCityCard.TBusPCCityCard");
const QString GroupClass = QStringLiteral("BusPCGroup.TBusPCGroup");
// What the registration answers: the outcome only, never the new device's id (which the program
// looks up by the serial number), so that no id can read as a refusal; a refusal is an error
// reply with its reason.
constexpr qint64 RegistrationDone = 0;
// The serial number becomes the web user's login: bounded as the device's own field is.
constexpr int DeviceSerialLimit = 100;
// The kind of the basic_params rows that PLAN_DriverDocumentActionType_SelectAll lists.
constexpr qint64 DocumentActionTypeKind = 9;

// Object JSON slots of a device (the client's property indices).
enum DeviceSlot
{
    // The numbers start again at 0 for each prefix, since Bool, Date, Int and Str index four
    // separate arrays of the object. deviceObject fills those arrays by the order of its SELECT
    // and not through these names, so a slot that moves here must move there as well.
    BoolInService = 0,
    BoolActivated = 1,
    BoolBlocked = 2,
    DateInServiceStart = 0,
    DateProduction = 1,
    DatePurchase = 2,
    DateScrap = 3,
    DateValidFrom = 4,
    DateValidTo = 5,
    IntType = 0,
    IntCompany = 1,
    IntCompanyOwner = 2,
    IntCompanySeller = 3,
    IntGuarantee = 4,
    IntGroup = 5,
    // Answered but not read back: saveDevice takes the web user from the bus_pcs row, so a posted
    // value cannot tie the device to another user.
    IntHttpUser = 6,
    StrActivationCode = 0,
    StrSerial = 1,
    StrDescription = 2,
    StrDeviceUrl = 3,
    StrFirmware = 4,
    StrImei = 5,
    StrMac = 6,
    StrPhone = 7,
    StrStockNumber = 8,
    // This name and StrCompanyName come from joined tables and are not read by a save, which goes
    // by the ids in IntGroup and IntCompany.
    StrGroupName = 9,
    StrEmail = 10,
    StrCompanyName = 11,
};

// Ends the call by an exception, so the checks need no return after it. Within an open transaction
// it leaves before the commit.
[[noreturn]] void refuseDevice(const QString &message)
{
    throw ServerError(400, "Bad Request", message);
}

// Tables and indexes are made where they are missing, so it can run at every start. For the same
// reason a column added to a CREATE TABLE here does not reach a table that already exists. POLISH
// is not one of SQLite's own collations and must be registered on the connection before this runs.
void createDeviceSchema(Database &db)
{
    // BusPCSN is declared NOCASE, so a plain "BusPCSN = ?" ignores the case of ASCII letters:
    // sn-1a and SN-1A are one serial number, in the queries as in the unique index. The UNIQUE
    // pair on http_user_device_privileges is what the ON CONFLICT clause in saveDevice relies on;
    // without it SQLite rejects that statement.
    db.exec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS bus_pc_groups (ID INTEGER PRIMARY KEY, Name TEXT NOT NULL,"
        " Description TEXT NOT NULL DEFAULT '', Configuration TEXT NOT NULL DEFAULT '', CREATED INTEGER NOT NULL"
        " DEFAULT 0, MODIFIED INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS bus_pcs (ID INTEGER PRIMARY KEY, BusPCType_ID INTEGER NOT NULL DEFAULT 2,"
        " Company_ID INTEGER NOT NULL DEFAULT 0, CompanyOwner_ID INTEGER NOT NULL DEFAULT 0,"
        " CompanySeller_ID INTEGER NOT NULL DEFAULT 0, Guarantee INTEGER NOT NULL DEFAULT 0,"
        " InService INTEGER NOT NULL DEFAULT 0, InServiceStartDate INTEGER NOT NULL DEFAULT 0,"
        " ProductionDate INTEGER NOT NULL DEFAULT 0, PurchaseDate INTEGER NOT NULL DEFAULT 0,"
        " ScrapDate INTEGER NOT NULL DEFAULT 0, ActivationCode TEXT NOT NULL DEFAULT '',"
        " BusPCSN TEXT NOT NULL COLLATE NOCASE, Description TEXT NOT NULL DEFAULT '',"
        " DeviceURL TEXT NOT NULL DEFAULT '', FirmwareVersion TEXT, IMEI TEXT NOT NULL DEFAULT '',"
        " MacAddress TEXT NOT NULL DEFAULT '', SIMPhoneNumber TEXT NOT NULL DEFAULT '',"
        " StockNumber TEXT NOT NULL DEFAULT '', BusPCGroup_ID INTEGER NOT NULL DEFAULT 0,"
        " HTTPUser_ID INTEGER NOT NULL DEFAULT 0, BusPCStatus INTEGER NOT NULL DEFAULT 0,"
        " CREATED INTEGER NOT NULL DEFAULT 0, MODIFIED INTEGER NOT NULL DEFAULT 0);"
        "CREATE UNIQUE INDEX IF NOT EXISTS bus_pcs_by_serial ON bus_pcs (BusPCSN COLLATE NOCASE);"
        // The device list's order (serial numbers in the Polish order) read from an index.
        "CREATE INDEX IF NOT EXISTS bus_pcs_by_serial_pl ON bus_pcs (BusPCSN COLLATE POLISH, ID);"
        "CREATE INDEX IF NOT EXISTS bus_pcs_by_group ON bus_pcs (BusPCGroup_ID);"
        "CREATE INDEX IF NOT EXISTS bus_pcs_by_web_user ON bus_pcs (HTTPUser_ID);"
        "CREATE TABLE IF NOT EXISTS bus_pc_web_users (user_id INTEGER PRIMARY KEY, email TEXT NOT NULL DEFAULT '',"
        " activated INTEGER NOT NULL DEFAULT 0, blocked INTEGER NOT NULL DEFAULT 0,"
        " valid_from INTEGER NOT NULL DEFAULT 0, valid_to INTEGER NOT NULL DEFAULT 0);"
        "CREATE TABLE IF NOT EXISTS http_user_privilege_captions (ID INTEGER PRIMARY KEY, CAPTION TEXT NOT NULL);"
        "CREATE TABLE IF NOT EXISTS http_user_device_privileges (ID INTEGER PRIMARY KEY,"
        " HTTPUSER_ID INTEGER NOT NULL, TAG INTEGER NOT NULL, ENABLED INTEGER NOT NULL DEFAULT 0,"
        " Rules TEXT NOT NULL DEFAULT '', UNIQUE (HTTPUSER_ID, TAG));"));
}

bool holdsDevices(Database &db, qint64 userId)
{
    return holdsPrivilege(db, userId, DevicesTag);
}

// Either privilege opens the group procedures and the loading of a group. Saving a group through
// SetObject is stricter and asks for DeviceGroupsTag itself.
bool holdsGroups(Database &db, qint64 userId)
{
    return holdsPrivilege(db, userId, DeviceGroupsTag) || holdsPrivilege(db, userId, DevicesTag);
}

QString compact(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// A missing key or a value that is no array gives an empty array, and at() beyond the end gives an
// undefined value. The slot readers below therefore answer empty text, 0 or false for a short or
// absent array instead of failing.
QJsonArray slotArray(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toArray();
}

QString stringSlot(const QJsonObject &object, int index)
{
    return slotArray(object, "fStringProperties").at(index).toString();
}

qint64 integerSlot(const QJsonObject &object, int index)
{
    // A value that is not a whole JSON number reads as 0, so both 12.5 and the text "12" give 0.
    return slotArray(object, "fIntegerProperties").at(index).toInteger();
}

bool booleanSlot(const QJsonObject &object, int index)
{
    return slotArray(object, "fBooleanProperties").at(index).toBool();
}

qint64 dateSlot(const QJsonObject &object, int index)
{
    return slotArray(object, "fDateTimeProperties").at(index).toInteger();
}

// A posted member that may come as an object or as the text of one.
QJsonObject memberObject(const QJsonObject &body, const char *member)
{
    const QJsonValue value = body.value(QLatin1String(member));
    if (value.isObject())
        return value.toObject();
    // A missing member reads as empty text here, which is no JSON object, so it ends in the same
    // refusal as text that cannot be parsed.
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    if (!document.isObject())
        refuseDevice(QStringLiteral("Niepoprawna treść zapisu: brak \"%1\".").arg(QLatin1String(member)));
    return document.object();
}

// ---- devices

std::optional<QJsonObject> deviceObject(Database &db, qint64 id)
{
    // The order of the columns is what the loops below go by: 1 to 3 are the booleans, 4 to 9 the
    // dates, 10 to 16 the integers, 17 to 28 the strings, 29 and 30 the times of creation and
    // change. The LEFT JOINs keep a device that has no web user, group or company.
    const SqlResult rows =
        db.query(QStringLiteral(
                     "SELECT d.ID, d.InService, COALESCE(w.activated, 0), COALESCE(w.blocked, 0),"
                     " d.InServiceStartDate, d.ProductionDate, d.PurchaseDate, d.ScrapDate,"
                     " COALESCE(w.valid_from, 0), COALESCE(w.valid_to, 0), d.BusPCType_ID, d.Company_ID,"
                     " d.CompanyOwner_ID, d.CompanySeller_ID, d.Guarantee, d.BusPCGroup_ID, d.HTTPUser_ID,"
                     " d.ActivationCode, d.BusPCSN, d.Description, d.DeviceURL, COALESCE(d.FirmwareVersion, ''),"
                     " d.IMEI, d.MacAddress, d.SIMPhoneNumber, d.StockNumber, COALESCE(g.Name, ''),"
                     " COALESCE(w.email, ''), COALESCE(c.name, ''), d.CREATED, d.MODIFIED"
                     " FROM bus_pcs d LEFT JOIN bus_pc_web_users w ON w.user_id = d.HTTPUser_ID"
                     " LEFT JOIN bus_pc_groups g ON g.ID = d.BusPCGroup_ID LEFT JOIN companies c ON c.id = d.Company_ID"
                     " WHERE d.ID = ?1"),
                 {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &r = rows.Rows.first();
    ObjectArrays arrays;
    arrays.booleanProperties = {toInt64(r[1]) != 0, toInt64(r[2]) != 0, toInt64(r[3]) != 0};
    // Column 4 lands in date slot 0 and column 9 in slot 5, DateValidTo. In the same way column 16
    // becomes integer slot 6 and column 28 string slot 11.
    for (int i = 4; i <= 9; ++i)
        arrays.dateTimeProperties.append(toInt64(r[i]));
    for (int i = 10; i <= 16; ++i)
        arrays.integerProperties.append(toInt64(r[i]));
    for (int i = 17; i <= 28; ++i)
        arrays.stringProperties.append(toText(r[i]));
    return objectJson(toInt64(r[0]), arrays, toInt64(r[29]), toInt64(r[30]));
}

// A device being saved passes its own id, so that keeping its serial number is no clash. A new
// device passes 0, which excludes no row, as SQLite hands out ids from 1. Upper and lower case
// count as equal through the column's collation.
bool serialTaken(Database &db, const QString &serial, qint64 exceptId)
{
    return !isNull(db.scalar(QStringLiteral("SELECT 1 FROM bus_pcs WHERE BusPCSN = ?1 AND ID <> ?2"),
                             {serial.trimmed(), exceptId}));
}

// A device's PIN: four digits at the end, not four equal ones, not beginning with 19 or 20.
bool isAcceptableDevicePin(const QString &pin)
{
    // The pattern is tied to the end of the text and not to its start, so the last four characters
    // decide: 4711 and ab4711 pass, 7777 fails for its equal digits, 1985 and 2004 for how they
    // begin. Being static, the expression is built once.
    static const QRegularExpression rule(QStringLiteral("(?!(.)\\1{3})(?!19|20)\\d{4}$"));
    return rule.match(pin).hasMatch();
}

// Stores the device and its web user's fields and privileges; answers the device's id.
qint64 saveDevice(MethodHost &server, const QJsonObject &body)
{
    const QJsonObject device = memberObject(body, "BusPC");
    checkSavedObject(QStringLiteral("BusPCCityCard.TBusPCCityCard"), device);
    // An id of 0 or less stands for a new device; above 0 the device must exist.
    const qint64 postedId = device.value(QLatin1String("FId")).toInteger();
    const QString serial = stringSlot(device, StrSerial).trimmed();
    if (serial.isEmpty())
        refuseDevice(QStringLiteral("Numer seryjny urządzenia nie może być pusty."));
    Database &db = server.database();
    const qint64 nowMs = server.nowMs();
    // The checks and the writes share one transaction. A refusal thrown from here on, even the one
    // for an unknown privilege near the end, leaves before the commit, so the device is not stored
    // without its web user's part.
    Transaction together(db);
    // Without this check an UPDATE for an unknown id would change no row and the save would still
    // answer that id.
    if (postedId > 0)
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT 1 FROM bus_pcs WHERE ID = ?1"), {postedId})),
                        postedId);
    // Asked before the write, so that the caller gets a message naming the serial number and not
    // the error of the unique index.
    if (serialTaken(db, serial, postedId))
        refuseDevice(QStringLiteral("Numer seryjny \"%1\" ma już inne urządzenie.").arg(serial));
    // One list serves both statements: the first value is ?1, the last ?21. A new field has to
    // take the same place here and in both texts. The INSERT leaves ?1, the posted id, unused, but
    // SQLite counts parameters by the highest number, so the 21 values still fit.
    const QList<SqlValue> values{postedId,
                                 integerSlot(device, IntType),
                                 integerSlot(device, IntCompany),
                                 integerSlot(device, IntCompanyOwner),
                                 integerSlot(device, IntCompanySeller),
                                 integerSlot(device, IntGuarantee),
                                 qint64(booleanSlot(device, BoolInService)),
                                 dateSlot(device, DateInServiceStart),
                                 dateSlot(device, DateProduction),
                                 dateSlot(device, DatePurchase),
                                 dateSlot(device, DateScrap),
                                 stringSlot(device, StrActivationCode),
                                 serial,
                                 stringSlot(device, StrDescription),
                                 stringSlot(device, StrDeviceUrl),
                                 stringSlot(device, StrImei).trimmed(),
                                 stringSlot(device, StrMac).trimmed(),
                                 stringSlot(device, StrPhone),
                                 stringSlot(device, StrStockNumber),
                                 integerSlot(device, IntGroup),
                                 nowMs};
    qint64 id = postedId;
    if (postedId > 0) {
        // The firmware version is the device's own report (MAT_BusPC_UpdateFirmwareVersion).
        db.query(QStringLiteral("UPDATE bus_pcs SET BusPCType_ID = ?2, Company_ID = ?3, CompanyOwner_ID = ?4,"
                                " CompanySeller_ID = ?5, Guarantee = ?6, InService = ?7, InServiceStartDate = ?8,"
                                " ProductionDate = ?9, PurchaseDate = ?10, ScrapDate = ?11, ActivationCode = ?12,"
                                " BusPCSN = ?13, Description = ?14, DeviceURL = ?15, IMEI = ?16, MacAddress = ?17,"
                                " SIMPhoneNumber = ?18, StockNumber = ?19, BusPCGroup_ID = ?20, MODIFIED = ?21,"
                                " BusPCStatus = CASE WHEN ScrapDate > 0 THEN 2 WHEN ?3 > 0 THEN 1 ELSE 0 END"
                                " WHERE ID = ?1"),
                 values);
    } else {
        // CREATED and MODIFIED both take ?21, the time of this save. BusPCStatus starts as 1 with
        // a company and as 0 without one. HTTPUser_ID is not set, so it keeps its default 0.
        id = db.insert(QStringLiteral("INSERT INTO bus_pcs (BusPCType_ID, Company_ID, CompanyOwner_ID,"
                                      " CompanySeller_ID, Guarantee, InService, InServiceStartDate, ProductionDate,"
                                      " PurchaseDate, ScrapDate, ActivationCode, BusPCSN, Description, DeviceURL, IMEI,"
                                      " MacAddress, SIMPhoneNumber, StockNumber, BusPCGroup_ID, CREATED, MODIFIED,"
                                      " BusPCStatus) VALUES (?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
                                      " ?15, ?16, ?17, ?18, ?19, ?20, ?21, ?21, CASE WHEN ?3 > 0 THEN 1 ELSE 0 END)"),
                       values);
    }
    // Read from the stored row, not from the posted object. A device inserted just above has 0
    // here, so the e-mail, switches, validity and privileges posted with it are not stored; it is
    // registerDevice that gives a device its web user.
    const qint64 webUser = toInt64(db.scalar(QStringLiteral("SELECT HTTPUser_ID FROM bus_pcs WHERE ID = ?1"), {id}));
    if (webUser > 0) {
        // Has to be read before the update below overwrites it: the change from blocked to not
        // blocked is what enables the user again.
        const bool wasBlocked =
            toInt64(db.scalar(QStringLiteral("SELECT blocked FROM bus_pc_web_users WHERE user_id = ?1"), {webUser})) !=
            0;
        // A web user may have no row here yet, and the UPDATE that follows would then change
        // nothing. An existing row is left as it is.
        db.query(QStringLiteral("INSERT OR IGNORE INTO bus_pc_web_users (user_id) VALUES (?1)"), {webUser});
        db.query(QStringLiteral("UPDATE bus_pc_web_users SET email = ?2, activated = ?3, blocked = ?4,"
                                " valid_from = ?5, valid_to = ?6 WHERE user_id = ?1"),
                 {webUser, stringSlot(device, StrEmail), qint64(booleanSlot(device, BoolActivated)),
                  qint64(booleanSlot(device, BoolBlocked)), dateSlot(device, DateValidFrom),
                  dateSlot(device, DateValidTo)});
        // Blocking the device disables its web user; only lifting the device's own block enables it
        // again, so that a web user an administrator disabled stays disabled through a save.
        const bool blocked = booleanSlot(device, BoolBlocked);
        if (blocked)
            db.query(QStringLiteral("UPDATE users SET enabled = 0 WHERE id = ?1"), {webUser});
        else if (wasBlocked)
            db.query(QStringLiteral("UPDATE users SET enabled = 1 WHERE id = ?1"), {webUser});
        // Each privilege belongs to the device's own web user, whatever user id it names.
        for (const QJsonValue &value : body.value(QLatin1String("HTTPPrivilages")).toArray()) {
            const QJsonObject privilege = value.toObject();
            // In a privilege object the tag is integer slot 1, the switch boolean slot 0 and the
            // rules string slot 0. An entry without a tag above 0 is passed over, whereas a tag
            // without a caption refuses the whole save.
            const qint64 tag = slotArray(privilege, "fIntegerProperties").at(1).toInteger();
            if (tag <= 0)
                continue;
            if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM http_user_privilege_captions WHERE ID = ?1"), {tag})))
                refuseDevice(QStringLiteral("Nieznana funkcja urządzenia (znacznik %1). Urządzenie nie zostało "
                                            "zapisane.")
                                 .arg(tag));
            // Writes the posted tags and no others: a privilege left out of the list keeps its
            // stored state, so switching one off takes an entry with false. On a conflict the row
            // is updated in place and keeps its ID.
            db.query(QStringLiteral("INSERT INTO http_user_device_privileges (HTTPUSER_ID, TAG, ENABLED, Rules)"
                                    " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (HTTPUSER_ID, TAG) DO UPDATE SET"
                                    " ENABLED = excluded.ENABLED, Rules = excluded.Rules"),
                     {webUser, tag, qint64(slotArray(privilege, "fBooleanProperties").at(0).toBool()),
                      slotArray(privilege, "fStringProperties").at(0).toString()});
        }
    }
    // Committed before the sessions are looked at, so that a session is closed for switches that
    // are really stored.
    together.commit();
    // A device switched off or out of its validity holds no session any more.
    if (webUser > 0 && !deviceWebUserAdmitted(db, webUser, QDateTime::currentMSecsSinceEpoch()))
        server.sessions().closeUser(webUser);
    return id;
}

qint64 registerDevice(MethodHost &server, const ProcCall &call)
{
    // The PIN becomes the password of a new web user. The refusals go from plain text checks to
    // database lookups, and they come before the costly hash and before anything is written.
    const ParamList &p = call.params;
    const QString serial = p.text(QStringLiteral("BusPCSN")).trimmed();
    const QString password = p.text(QStringLiteral("Password"));
    Database &db = call.db;
    if (serial.isEmpty())
        refuseDevice(QStringLiteral("Numer seryjny urządzenia nie może być pusty."));
    if (serial.size() > DeviceSerialLimit)
        refuseDevice(
            QStringLiteral("Numer seryjny urządzenia jest za długi (maks. %1 znaków).").arg(DeviceSerialLimit));
    if (!isAcceptableDevicePin(password))
        refuseDevice(QStringLiteral("PIN urządzenia musi kończyć się czterema cyframi, nie wszystkimi równymi"
                                    " i nie zaczynającymi się od 19 ani 20."));
    if (serialTaken(db, serial, 0))
        refuseDevice(QStringLiteral("Numer seryjny \"%1\" ma już inne urządzenie.").arg(serial));
    // Devices share the login names with the other users, so a serial number no device has can
    // still be taken as a login.
    if (!isNull(db.scalar(QStringLiteral("SELECT 1 FROM users WHERE login = ?1"), {serial})))
        refuseDevice(QStringLiteral("Login \"%1\" ma już inny użytkownik systemu.").arg(serial));
    // Without a code no company is looked up and the owner is 0. The owner goes into the device's
    // CompanyOwner_ID and the web user's company_id, while the device's Company_ID keeps its
    // default 0 until a save sets it.
    const QString code = p.text(QStringLiteral("companycode"));
    const qint64 owner =
        code.isEmpty() ? 0 : toInt64(db.scalar(QStringLiteral("SELECT id FROM companies WHERE code = ?1"), {code}));
    // The hash is made before the transaction, with the database free for the others.
    const QString hashed = hashPassword(password, server.config().passwordCost);
    const qint64 nowMs = server.nowMs();
    Transaction together(db);
    // Inserted first, because the two other rows need the new user's id.
    const qint64 userId = db.insert(
        QStringLiteral("INSERT INTO users (login, password, name, company_id, enabled) VALUES (?1, ?2, ?3, ?4, 1)"),
        {serial, hashed, QStringLiteral("Urządzenie ") + serial, owner});
    // activated keeps its default 0, so deviceWebUserAdmitted turns the new device down until a
    // save sets the switch, although the user itself is enabled. The validity dates stay 0, which
    // sets no bounds.
    db.query(QStringLiteral("INSERT INTO bus_pc_web_users (user_id, email) VALUES (?1, ?2)"),
             {userId, p.text(QStringLiteral("Email"))});
    const std::optional<QString> firmware = p.value(QStringLiteral("FirmwareVersion"));
    // The word null, in upper or lower case, counts as no version and is stored as NULL, like a
    // missing parameter. Empty text is stored as sent.
    const bool noFirmware = !firmware || firmware->compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
    db.insert(
        QStringLiteral("INSERT INTO bus_pcs (BusPCType_ID, CompanyOwner_ID, BusPCSN, FirmwareVersion, SIMPhoneNumber,"
                       " MacAddress, IMEI, HTTPUser_ID, CREATED, MODIFIED) VALUES (2, ?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8,"
                       " ?8)"),
        {owner, serial, noFirmware ? SqlValue() : SqlValue(*firmware), p.text(QStringLiteral("SIMPhoneNumber")),
         p.text(QStringLiteral("MacAddress")).trimmed(), p.text(QStringLiteral("IMEI")).trimmed(), userId, nowMs});
    together.commit();
    return RegistrationDone;
}

// Empty text means the device may be deleted. MAT_BusPCCityCard_CanDelete and deleteDevice both
// ask here, so the answer and the act follow one rule: the device exists and is not activated.
// Through the LEFT JOIN a device without a web user counts as not activated.
QString deleteDeviceRefusal(Database &db, qint64 id)
{
    if (isNull(db.scalar(QStringLiteral("SELECT 1 FROM bus_pcs WHERE ID = ?1"), {id})))
        return QStringLiteral("no such device");
    if (toInt64(db.scalar(QStringLiteral("SELECT COALESCE(w.activated, 0) FROM bus_pcs d LEFT JOIN bus_pc_web_users w"
                                         " ON w.user_id = d.HTTPUser_ID WHERE d.ID = ?1"),
                          {id})) != 0)
        return QStringLiteral("activated");
    return {};
}

qint64 deleteDevice(Database &db, qint64 id)
{
    Transaction together(db);
    // Asked again within the transaction, since the device may have been activated after a caller
    // was told it could be deleted.
    if (!deleteDeviceRefusal(db, id).isEmpty())
        return 0;
    // The device's row holds the link to its web user, so the id must be read before that row is
    // deleted.
    const qint64 webUser = toInt64(db.scalar(QStringLiteral("SELECT HTTPUser_ID FROM bus_pcs WHERE ID = ?1"), {id}));
    db.query(QStringLiteral("DELETE FROM bus_pcs WHERE ID = ?1"), {id});
    // The user goes together with its device. If it stayed, its login would make registerDevice
    // refuse the same serial number later.
    if (webUser > 0) {
        db.query(QStringLiteral("DELETE FROM http_user_device_privileges WHERE HTTPUSER_ID = ?1"), {webUser});
        db.query(QStringLiteral("DELETE FROM bus_pc_web_users WHERE user_id = ?1"), {webUser});
        db.query(QStringLiteral("DELETE FROM privileges WHERE user_id = ?1"), {webUser});
        db.query(QStringLiteral("DELETE FROM users WHERE id = ?1"), {webUser});
    }
    together.commit();
    return 1;
}

// The same %1 stands in the text twice and arg fills both. With no ELSE, a column of 0 or NULL
// gives NULL and not a date in 1970. Dividing by the integer 1000 drops the milliseconds:
// 1700000000999 is read as second 1700000000.
QString localDateTime(const char *column)
{
    return QStringLiteral("CASE WHEN %1 > 0 THEN strftime('%Y-%m-%dT%H:%M:%S', %1 / 1000, 'unixepoch', 'localtime')"
                          " END")
        .arg(QLatin1String(column));
}

PagedListDefinition deviceList()
{
    PagedListDefinition list;
    // The LEFT JOINs keep a device without a web user, group or company in the list and in its
    // count; inner joins would drop it.
    list.from = QStringLiteral("bus_pcs d LEFT JOIN bus_pc_web_users w ON w.user_id = d.HTTPUser_ID"
                               " LEFT JOIN bus_pc_groups g ON g.ID = d.BusPCGroup_ID"
                               " LEFT JOIN companies c ON c.id = d.Company_ID");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("d.ID"), FieldKind::Integer},
                     {QStringLiteral("CompanyName"), QStringLiteral("c.name"), FieldKind::String, 250},
                     {QStringLiteral("BusPCSN"), QStringLiteral("d.BusPCSN"), FieldKind::String, 100},
                     {QStringLiteral("SIMPhoneNumber"), QStringLiteral("d.SIMPhoneNumber"), FieldKind::String, 50},
                     {QStringLiteral("Email"), QStringLiteral("w.email"), FieldKind::String, 100},
                     {QStringLiteral("Activated"), QStringLiteral("COALESCE(w.activated, 0)"), FieldKind::Boolean},
                     {QStringLiteral("ValidFrom"), localDateTime("w.valid_from"), FieldKind::DateTime},
                     {QStringLiteral("ValidTo"), localDateTime("w.valid_to"), FieldKind::DateTime},
                     {QStringLiteral("MAT_BusPCGroup_Name"), QStringLiteral("g.Name"), FieldKind::String, 100},
                     {QStringLiteral("Description"), QStringLiteral("d.Description"), FieldKind::String, 500},
                     {QStringLiteral("BusPCStatus"), QStringLiteral("d.BusPCStatus"), FieldKind::Integer},
                     {QStringLiteral("BusPCType_ID"), QStringLiteral("d.BusPCType_ID"), FieldKind::Integer}},
                    {QStringLiteral("d")});
    // Search fields and the default sort use the column names of the answer, whereas the key below
    // is SQL text.
    list.searchFields = {QStringLiteral("BusPCSN"), QStringLiteral("CompanyName"), QStringLiteral("Email"),
                         QStringLiteral("SIMPhoneNumber")};
    list.defaultSort = QStringLiteral("BusPCSN");
    // Qualified, because the joined groups and companies have an id column too and a bare ID would
    // be ambiguous.
    list.key = QStringLiteral("d.ID");
    return list;
}

// The type the device list's driver sends is that of its prototype: 5 stands for every device
// registered with a web user; another type above 0 for the devices of that type.
constexpr qint64 RegisteredDevicesType = 5;

SqlFragment deviceTypeCondition(const ParamList &params)
{
    // Has to come before the general rule, which would turn 5 into a comparison with BusPCType_ID.
    // The page, the count and deviceListQuery all use this condition and so select the same
    // devices.
    if (params.integer(QStringLiteral("type")) == RegisteredDevicesType)
        return SqlFragment{QStringLiteral("d.HTTPUser_ID > 0"), {}};
    return listKeyConditions(params, {{"d.BusPCType_ID", "type"}});
}

// ---- groups

std::optional<QJsonObject> groupObject(Database &db, qint64 id)
{
    const SqlResult rows =
        db.query(QStringLiteral(
                     "SELECT ID, Name, Description, Configuration, CREATED, MODIFIED FROM bus_pc_groups WHERE ID = ?1"),
                 {id});
    if (rows.Rows.isEmpty())
        return std::nullopt;
    const SqlRow &r = rows.Rows.first();
    ObjectArrays arrays;
    // String slots 0 to 2 are the name, the description and the configuration, the same positions
    // saveGroup reads.
    arrays.stringProperties = {toText(r[1]), toText(r[2]), toText(r[3])};
    return objectJson(toInt64(r[0]), arrays, toInt64(r[4]), toInt64(r[5]));
}

qint64 saveGroup(MethodHost &server, const QJsonObject &group)
{
    checkSavedObject(QStringLiteral("BusPCGroup.TBusPCGroup"), group);
    const qint64 postedId = group.value(QLatin1String("FId")).toInteger();
    const QString name = stringSlot(group, 0).trimmed();
    if (name.isEmpty())
        refuseDevice(QStringLiteral("Nazwa nie może być pusta."));
    // Blank text is stored as it came. Text that parses to something other than an object, such as
    // [1,2], or does not parse at all is replaced by {} with a warning in the log, and the save
    // goes on.
    QString configuration = stringSlot(group, 2);
    // The devices read the configuration as one JSON object; anything else is kept as none.
    if (!configuration.trimmed().isEmpty() && !QJsonDocument::fromJson(configuration.toUtf8()).isObject()) {
        qCWarning(lcServer).noquote() << "device group" << postedId << "configuration is no object:" << configuration;
        configuration = QStringLiteral("{}");
    }
    Database &db = server.database();
    const qint64 nowMs = server.nowMs();
    Transaction together(db);
    qint64 id = postedId;
    if (postedId > 0) {
        // As for devices, an unknown id is refused here, since the UPDATE would pass without
        // changing a row.
        refuseUnknownId(!isNull(db.scalar(QStringLiteral("SELECT 1 FROM bus_pc_groups WHERE ID = ?1"), {postedId})),
                        postedId);
        db.query(QStringLiteral("UPDATE bus_pc_groups SET Name = ?2, Description = ?3, Configuration = ?4,"
                                " MODIFIED = ?5 WHERE ID = ?1"),
                 {postedId, name, stringSlot(group, 1), configuration, nowMs});
    } else {
        id = db.insert(QStringLiteral("INSERT INTO bus_pc_groups (Name, Description, Configuration, CREATED,"
                                      " MODIFIED) VALUES (?1, ?2, ?3, ?4, ?4)"),
                       {name, stringSlot(group, 1), configuration, nowMs});
    }
    together.commit();
    return id;
}

PagedListDefinition groupList()
{
    PagedListDefinition list;
    list.from = QStringLiteral("bus_pc_groups g");
    list.columns =
        ListColumns({{QStringLiteral("ID"), QStringLiteral("g.ID"), FieldKind::Integer},
                     {QStringLiteral("Name"), QStringLiteral("g.Name"), FieldKind::String, 100},
                     {QStringLiteral("Description"), QStringLiteral("g.Description"), FieldKind::String, 500}},
                    {QStringLiteral("g")});
    list.searchFields = {QStringLiteral("Name"), QStringLiteral("Description")};
    list.defaultSort = QStringLiteral("Name");
    list.key = QStringLiteral("g.ID");
    return list;
}

qint64 groupDevices(Database &db, qint64 id)
{
    return toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM bus_pcs WHERE BusPCGroup_ID = ?1"), {id}));
}

// Reads the same keys as a page request, so the filter and search match the page being counted,
// then replaces whatever range the caller sent.
PagedListRequest countRequest(const ParamList &params)
{
    PagedListRequest request = readPagedListRequest(params);
    request.countOnly = true;
    request.rowFrom = 1;
    request.rowTo = -1;
    return request;
}

qint64 countOf(const ResultTable &counted)
{
    return counted.rows.isEmpty() ? 0 : toInt64(counted.rows.first().value(0));
}

void registerDeviceProcedures(MethodHost &server)
{
    ProcedureRegistry &procs = server.procedures();
    const ProcAccess devices = [](const ProcCall &call) { return holdsDevices(call.db, call.userId); };
    const ProcAccess groups = [](const ProcCall &call) { return holdsGroups(call.db, call.userId); };
    // Some procedures answer a number as text through this helper, others as a number, such as
    // MAT_BusPC_DELETE. Moving one from the one form to the other changes what its callers
    // receive.
    const auto text = [](qint64 value) { return ProcResult(QString::number(value)); };

    procs.add(
        QStringLiteral("MAT_BusPCPagination"),
        [](const ProcCall &call) {
            return ProcResult(pagedListRows(call.db, deviceList(), readPagedListRequest(call.params),
                                            deviceTypeCondition(call.params)));
        },
        devices);
    // The server is captured by reference, so it has to outlive the registered procedure.
    procs.add(
        QStringLiteral("MAT_BusPC_RegisterNew"),
        [&server, text](const ProcCall &call) { return text(registerDevice(server, call)); }, devices);
    procs.add(
        QStringLiteral("MAT_BusPC_DELETE"),
        [](const ProcCall &call) {
            return ProcResult(deleteDevice(call.db, call.params.integer(QStringLiteral("ID"))));
        },
        devices);
    // The answer runs against the name: "0" means the device can be deleted, "1" that it cannot.
    procs.add(
        QStringLiteral("MAT_BusPCCityCard_CanDelete"),
        [](const ProcCall &call) {
            return ProcResult(deleteDeviceRefusal(call.db, call.params.integer(QStringLiteral("id"))).isEmpty()
                                  ? QStringLiteral("0")
                                  : QStringLiteral("1"));
        },
        devices);
    // Answers how many other devices have the serial number, so 0 means it is free. A device being
    // edited sends its own id to leave itself out.
    procs.add(
        QStringLiteral("MAT_BusPC_UniqueBusPCSN"),
        [text](const ProcCall &call) {
            return text(toInt64(call.db.scalar(
                QStringLiteral("SELECT COUNT(*) FROM bus_pcs WHERE BusPCSN = ?1 AND"
                               " ID <> ?2"),
                {call.params.text(QStringLiteral("BusPCSN")).trimmed(), call.params.integer(QStringLiteral("id"))})));
        },
        devices);
    // MAX over no rows gives NULL, which COALESCE turns into 0, so an unknown serial number
    // answers 0.
    procs.add(
        QStringLiteral("MAT_BusPC_GetIdFromSN"),
        [text](const ProcCall &call) {
            return text(toInt64(call.db.scalar(QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM bus_pcs WHERE"
                                                              " BusPCSN = ?1"),
                                               {call.params.text(QStringLiteral("BusPCSN")).trimmed()})));
        },
        devices);
    // No vehicle is linked to a device on this server.
    procs.add(
        QStringLiteral("MAT_BusPCGetBusId"), [text](const ProcCall &) { return text(-1); }, devices);
    // MODIFIED is left alone, so a device's report of its version does not count as a change of
    // its data.
    procs.add(
        QStringLiteral("MAT_BusPC_UpdateFirmwareVersion"),
        [](const ProcCall &call) {
            return ProcResult(call.db.change(
                QStringLiteral("UPDATE bus_pcs SET FirmwareVersion = ?2 WHERE ID = ?1"),
                {call.params.integer(QStringLiteral("id")), call.params.text(QStringLiteral("newfirmwareversion"))}));
        },
        devices);

    procs.add(
        QStringLiteral("MAT_BusPCGroupSelectAll"),
        [](const ProcCall &call) {
            return ProcResult(tableFromSql(call.db,
                                           QStringLiteral("SELECT ID, Name, Description FROM bus_pc_groups"
                                                          " ORDER BY Name COLLATE NOCASE, ID"),
                                           {},
                                           {{QStringLiteral("ID"), FieldKind::Integer},
                                            {QStringLiteral("Name"), FieldKind::String, 100},
                                            {QStringLiteral("Description"), FieldKind::String, 500}}));
        },
        groups);
    procs.add(
        QStringLiteral("MAT_BusPCGroupPagination"),
        [](const ProcCall &call) {
            return ProcResult(pagedListRows(call.db, groupList(), readPagedListRequest(call.params), {}));
        },
        groups);
    procs.add(
        QStringLiteral("MAT_BusPCGroup_DELETE"),
        [](const ProcCall &call) {
            const qint64 id = call.params.integer(QStringLiteral("ID"));
            // The count and the delete share a transaction, so both work on the same state. A
            // group that still has devices answers 0 before anything is written; an unknown id
            // reaches the DELETE, which removes nothing.
            Transaction together(call.db);
            if (groupDevices(call.db, id) > 0)
                return ProcResult(qint64(0));
            const qint64 removed = call.db.change(QStringLiteral("DELETE FROM bus_pc_groups WHERE ID = ?1"), {id});
            together.commit();
            return ProcResult(removed);
        },
        groups);
    // Answers the number of devices in the group, so here too 0 means that it can be deleted.
    procs.add(
        QStringLiteral("MAT_BusPCGroup_CanDelete"),
        [text](const ProcCall &call) { return text(groupDevices(call.db, call.params.integer(QStringLiteral("id")))); },
        groups);
    procs.add(
        QStringLiteral("PLAN_DriverDocumentActionType_SelectAll"),
        [](const ProcCall &call) {
            return ProcResult(tableFromSql(call.db,
                                           QStringLiteral("SELECT id, name, description FROM basic_params WHERE"
                                                          " kind = ?1 ORDER BY name COLLATE NOCASE, id"),
                                           {DocumentActionTypeKind},
                                           {{QStringLiteral("ID"), FieldKind::Integer},
                                            {QStringLiteral("Name"), FieldKind::String, 100},
                                            {QStringLiteral("Description"), FieldKind::String, 500}}));
        },
        groups);

    procs.add(
        QStringLiteral("ADMIN_HTTPUserPrivilege_GetID"),
        [text](const ProcCall &call) {
            return text(toInt64(call.db.scalar(
                QStringLiteral("SELECT COALESCE(MAX(ID), 0) FROM http_user_device_privileges WHERE HTTPUSER_ID = ?1"
                               " AND TAG = ?2"),
                {call.params.integer(QStringLiteral("HttpUserId")), call.params.integer(QStringLiteral("Tag"))})));
        },
        devices);
    procs.add(
        QStringLiteral("ADMIN_HTTPUserPrivilege_GetAllForUserId"),
        [](const ProcCall &call) {
            // Privileges that are switched off are listed as well, with ENABLED telling them
            // apart.
            return ProcResult(tableFromSql(call.db,
                                           QStringLiteral("SELECT ID, HTTPUSER_ID, TAG, ENABLED, Rules FROM"
                                                          " http_user_device_privileges WHERE HTTPUSER_ID = ?1"
                                                          " ORDER BY TAG, ID"),
                                           {call.params.integer(QStringLiteral("httpuser_id"))},
                                           {{QStringLiteral("ID"), FieldKind::Integer},
                                            {QStringLiteral("HTTPUSER_ID"), FieldKind::Integer},
                                            {QStringLiteral("TAG"), FieldKind::Integer},
                                            {QStringLiteral("ENABLED"), FieldKind::Boolean},
                                            {QStringLiteral("Rules"), FieldKind::Memo}}));
        },
        devices);
    // The captions are also the list of tags a save accepts: saveDevice refuses a tag that has no
    // row here.
    procs.add(
        QStringLiteral("ADMIN_HTTPUserPrivilegeCaptions_GetAll"),
        [](const ProcCall &call) {
            return ProcResult(tableFromSql(
                call.db,
                QStringLiteral("SELECT ID, CAPTION FROM http_user_privilege_captions"
                               " ORDER BY ID"),
                {}, {{QStringLiteral("ID"), FieldKind::Integer}, {QStringLiteral("CAPTION"), FieldKind::String, 100}}));
        },
        devices);
}

} // namespace deviceMethods

// Builds the statement from the same definition, request and type condition as
// MAT_BusPCPagination, without running it.
SqlFragment deviceListQuery(const QString &paramText)
{
    const ParamList params = parseParamText(paramText);
    return pagedListQuery(deviceMethods::deviceList(), readPagedListRequest(params),
                          deviceMethods::deviceTypeCondition(params));
}

namespace {

// A device web user's switches and validity as stored; nullopt for a user of no device.
struct DeviceAdmission
{
    // A device whose web user has no row in bus_pc_web_users reads as these defaults, so it counts
    // as not activated.
    bool activated = false;
    bool blocked = false;
    qint64 validFrom = 0;
    qint64 validTo = 0;
};

} // namespace

bool deviceWebUserAdmitted(Database &db, qint64 userId, qint64 nowMs)
{
    // The stored switches are what is kept under the user's id, not the verdict. The verdict
    // depends on nowMs and is worked out below at every call, so a validity that runs out takes
    // effect without a new read.
    const auto stored = db.kept<std::optional<DeviceAdmission>>(
        QStringLiteral("device web user's admission"), {userId}, [&db, userId]() -> std::optional<DeviceAdmission> {
            // Starts from bus_pcs, so that no row means a user of no device. A device without its
            // bus_pc_web_users row still gives a row, of zeros, and is turned down for not being
            // activated.
            const SqlResult device = db.query(
                QStringLiteral("SELECT COALESCE(w.activated, 0), COALESCE(w.blocked, 0), COALESCE(w.valid_from, 0),"
                               " COALESCE(w.valid_to, 0) FROM bus_pcs d LEFT JOIN bus_pc_web_users w"
                               " ON w.user_id = d.HTTPUser_ID WHERE d.HTTPUser_ID = ?1 LIMIT 1"),
                {userId});
            if (device.Rows.isEmpty())
                return std::nullopt;
            const SqlRow &row = device.Rows.first();
            return DeviceAdmission{toInt64(row.value(0)) != 0, toInt64(row.value(1)) != 0, toInt64(row.value(2)),
                                   toInt64(row.value(3))};
        });
    // A user of no device is not judged by device switches, so the question can be put for any
    // user id.
    if (!stored)
        return true;
    // A bound of 0 or less is no bound. validFrom counts from its own millisecond, while validTo
    // lasts 24 hours beyond its value, so a date stored as midnight covers that day: 1700000000000
    // admits up to, but not including, 1700086400000.
    constexpr qint64 DayMs = 24 * 60 * 60 * 1000;
    return stored->activated && !stored->blocked && (stored->validFrom <= 0 || nowMs >= stored->validFrom) &&
           (stored->validTo <= 0 || nowMs < stored->validTo + DayMs);
}

bool isDeviceWebUser(Database &db, qint64 userId)
{
    // Devices without a web user store 0 in HTTPUser_ID, so an id of 0 would match them if it were
    // not ruled out first.
    return userId > 0 && !isNull(db.scalar(QStringLiteral("SELECT 1 FROM bus_pcs WHERE HTTPUser_ID = ?1"), {userId}));
}

qint64 resetDevicePin(MethodHost &server, qint64 userId, const QString &pin)
{
    // The PIN must meet the same rule as at registration. A user of no device or a PIN that fails
    // answers 0, and the stored password stays as it was.
    if (!isDeviceWebUser(server.database(), userId) || !deviceMethods::isAcceptableDevicePin(pin))
        return 0;
    server.database().query(QStringLiteral("UPDATE users SET password = ?1 WHERE id = ?2"),
                            {hashPassword(pin, server.config().passwordCost), userId});
    return 1;
}

void registerDeviceMethods(MethodHost &server)
{
    using namespace deviceMethods;
    // The tables are made before anything is registered that queries them.
    createDeviceSchema(server.database());
    registerDeviceProcedures(server);

    const AccessRule devices = [](const MethodCall &call) {
        return holdsDevices(call.server.database(), call.session.userId);
    };
    const AccessRule groups = [](const MethodCall &call) {
        return holdsGroups(call.server.database(), call.session.userId);
    };
    server.addMethod(
        "POST", QStringLiteral("BusPCCount"),
        [](const MethodCall &call) {
            // Counts with the list definition and type condition of MAT_BusPCPagination, so the
            // number fits the pages that procedure gives for the same keys.
            const ParamList params = paramsOfBody(call);
            return resultReply(countOf(
                runPagedList(call.server.database(), deviceList(), countRequest(params), deviceTypeCondition(params))));
        },
        devices);
    server.addMethod(
        "POST", QStringLiteral("BusPCGroupCount"),
        [](const MethodCall &call) {
            return resultReply(
                countOf(runPagedList(call.server.database(), groupList(), countRequest(paramsOfBody(call)), {})));
        },
        groups);

    // The handler is fetched before the next statement registers a new one under the same name.
    // Calls for other classes go on to it, so it must already be there when this runs, and a
    // handler registered later under this name would take the place of the whole chain unless it
    // also passes calls on.
    const MethodHandler load = server.method("GET", QStringLiteral("GetObject"));
    server.addMethod("GET", QStringLiteral("GetObject"), [load](const MethodCall &call) {
        const bool device = isClassCall(call, DeviceClass);
        if (!device && !isClassCall(call, GroupClass))
            return load(call);
        Database &db = call.server.database();
        // The privilege depends on the class asked for, so it is checked within the handler and
        // not by an access rule of the method.
        if (device ? !holdsDevices(db, call.session.userId) : !holdsGroups(db, call.session.userId))
            return forbiddenReply();
        // Text that is no number becomes 0. An id that finds no row is answered with empty text,
        // not with an error.
        const qint64 id = call.args.value(1).trimmed().toLongLong();
        const std::optional<QJsonObject> object = device ? deviceObject(db, id) : groupObject(db, id);
        return resultReply(object ? compact(*object) : QString());
    });

    // The earlier rule is kept for the other classes; where there was none, they stay open to the
    // call.
    const AccessRule previousAccess = server.methodAccess("POST", QStringLiteral("SetObject"));
    server.setMethodAccess("POST", QStringLiteral("SetObject"), [previousAccess](const MethodCall &call) {
        Database &db = call.server.database();
        if (isClassCall(call, DeviceClass))
            return holdsDevices(db, call.session.userId);
        // The devices privilege is not enough here, although it is for loading a group.
        if (isClassCall(call, GroupClass))
            return holdsPrivilege(db, call.session.userId, DeviceGroupsTag);
        return !previousAccess || previousAccess(call);
    });
    // saveDevice and saveGroup do not look at privileges themselves; they rely on the access rule
    // set just above, so the two must cover the same classes.
    const MethodHandler store = server.method("POST", QStringLiteral("SetObject"));
    server.addMethod("POST", QStringLiteral("SetObject"), [store](const MethodCall &call) {
        if (isClassCall(call, DeviceClass))
            return resultReply(saveDevice(call.server, call.bodyObject()));
        if (isClassCall(call, GroupClass))
            return resultReply(saveGroup(call.server, call.bodyObject()));
        return store(call);
    });
    server.objects().registerClass(DeviceClass);
    server.objects().registerClass(GroupClass);
}

} // namespace server
