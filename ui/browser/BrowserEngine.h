#pragma once

#include <QString>

class QWebEngineProfile;

// The program's browser engine. Nothing of it runs until the first call of BrowserProfile(): a
// program started beside "NoChromiumOnStart.ini" (the start-up reads it into NoChromiumOnStart())
// never calls it, and so starts no engine process.

// The one profile every browser view of the program uses, made on the first call (GUI thread,
// after the application object): its cache under the user's cache folder, emptied; its cookies
// deleted; Polish as the pages' language. Lives as long as the application object.
QWebEngineProfile *BrowserProfile();

// Whether BrowserProfile() has made the engine's profile in this process.
bool BrowserEngineCreated();
