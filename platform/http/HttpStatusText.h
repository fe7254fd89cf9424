#pragma once

#include <QString>

// What an HTTP status of the application server means to the user, in Polish: the one table
// behind the HTTP client's synthetic error replies and the messages of failed server calls.
// A status without an entry of its own gets a text that names its number.
QString HttpStatusText(int aStatus);
