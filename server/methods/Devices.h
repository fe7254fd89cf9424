#pragma once

#include <QString>

namespace server {

class MethodHost;

// The verification devices (on-board computers and phones) with their web users, their permission
// groups and the web users' device privileges. Tables: bus_pcs (one row per device, its serial
// "BusPCSN" unique without regard to case), bus_pc_web_users (the device's web user beside its
// "users" row: e-mail, activation, blocking, period), bus_pc_groups (Name, Description and the
// group's configuration JSON text), http_user_privilege_captions (ID, CAPTION) and
// http_user_device_privileges (HTTPUSER_ID, TAG, ENABLED, Rules; one row per user and tag).
//
// A device's web user is a row of "users" whose login is the serial number; its PIN or password is
// kept as the server's password hash, never as sent.
//
// Objects: "GetObject/BusPCCityCard.TBusPCCityCard/<id>" (the device with its web user's fields,
// its group's and company's names) and "GetObject/BusPCGroup.TBusPCGroup/<id>"; empty when none.
// "SetObject/BusPCCityCard.TBusPCCityCard" {"BusPC": device, "HTTPPrivilages": [privileges]}
// stores the device, its web user's e-mail, period and switches and each privilege (by web user
// and tag); "SetObject/BusPCGroup.TBusPCGroup" a group (FId 0: a new one). Both answer the id;
// refused with 400: a serial another device has, a blank group name, an unknown id.
//
// Stored functions (schema "dbo"): "MAT_BusPC_RegisterNew" (@httpuser_id, @companycode, @BusPCSN,
// @FirmwareVersion, @SIMPhoneNumber, @MacAddress, @IMEI, @Email, @Password): device and web user in
// one transaction, answers "0"; a refusal (blank or taken serial, a PIN against the device rule) is
// answered 400 with its reason in Polish; "MAT_BusPC_UniqueBusPCSN" (@id, @BusPCSN): the number of other devices
// with that serial; "MAT_BusPC_GetIdFromSN" (@BusPCSN); "MAT_BusPCGetBusId" (@BusPCID): -1, no
// vehicle is linked here; "MAT_BusPCCityCard_CanDelete" (@id): "0" when the device may go (its web
// user is not activated); "MAT_BusPCGroup_CanDelete" (@id): the devices of the group;
// "ADMIN_HTTPUserPrivilege_GetID" (@HttpUserId, @Tag).
// Stored procedures: "MAT_BusPCPagination" (paged list keys and "@type": 0 every device, 5 those
// registered with a web user, another the devices of that type; ID, CompanyName, BusPCSN,
// SIMPhoneNumber, Email, Activated, ValidFrom, ValidTo, MAT_BusPCGroup_Name, Description and the
// filter columns BusPCStatus, BusPCType_ID), "MAT_BusPC_DELETE" (@ID), "MAT_BusPC_UpdateFirmwareVersion"
// (@id, @newfirmwareversion), "MAT_BusPCGroupSelectAll", "MAT_BusPCGroupPagination",
// "MAT_BusPCGroup_DELETE" (@ID), "PLAN_DriverDocumentActionType_SelectAll" (the document types of
// the dictionary, by name), "ADMIN_HTTPUserPrivilege_GetAllForUserId" (@httpuser_id),
// "ADMIN_HTTPUserPrivilegeCaptions_GetAll".
// Methods: "BusPCCount" ["@type=", "@search=", "@filter=", "@countonly=1"], "BusPCGroupCount".
// A device's PIN is reset through "ADMIN_User_Password_Reset_ById" also by the holders of the device
// list's privilege; the PIN then takes the device rule (four digits at the end, not all equal, not
// beginning 19 or 20), not the users' password rule.
//
// Who may ask: the devices and the privileges the holders of "Wykaz urządzeń" (43005); the groups
// the holders of "Uprawnienia urządzeń" (43007), read also by those of 43005.
void registerDeviceMethods(MethodHost &server);

class Database;
struct SqlFragment;
// The SQL "MAT_BusPCPagination" runs for the page text (or its count with "@countonly=1").
SqlFragment deviceListQuery(const QString &paramText);
// Whether the user is the web user of a device.
bool isDeviceWebUser(Database &db, qint64 userId);
// Whether the user may use the server at nowMs (Unix ms): the web user of a device only while the
// device is activated, not blocked and within its validity (each end 0 when open; the last day
// counts whole); any other user always. Read from what the database holds until it next changes.
bool deviceWebUserAdmitted(Database &db, qint64 userId, qint64 nowMs);
// Sets the device web user's PIN when it follows the device rule: 1, else 0 (nothing changed).
qint64 resetDevicePin(MethodHost &server, qint64 userId, const QString &pin);

inline constexpr int DevicesTag = 43005;
inline constexpr int DeviceGroupsTag = 43007;

} // namespace server
