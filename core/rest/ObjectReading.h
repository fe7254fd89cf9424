#pragma once

class TDatabaseItem;

// Reads the item with that id from the server's "GetObject" under the item's registered class
// ("Person.TPerson", "Address.TAddress") and fills the item from the object JSON. False,
// with the item left as it was, when the call failed, the server has no such object or its
// answer cannot be read; the failure is logged.
[[nodiscard]] bool ReadObjectFromServer(TDatabaseItem &aItem, int aId);
