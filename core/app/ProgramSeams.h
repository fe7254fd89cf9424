#pragma once

#include "platform/seam/Seam.h"

#include <functional>

// The seams of core code as the program installs them. The program's composition (shell) calls
// all three; its test twin (tests/support) only InstallCoreSeams, and the tests that need the
// others install them themselves. The guards put everything back.

// What every run of core code needs: the data-module calls of entities (to the global data module
// while there is one), the credentials of the server context from the current user, the REST
// layer's time-out from "default.ini" and its proxy from the registry settings (both read at the
// first REST client), and its answer to a server that refuses this program version.
void InstallCoreSeams(TSeamGuards &aSeams);

// The certificate authority that "default.ini" names besides the system's ([TLS] CAFile; a
// relative name is taken from the program's folder), for a server with a certificate of its own
// authority; read when called, so the program calls it at start-up once its application object
// exists. Certificates are checked against the system store and this file; nothing turns the
// check off.
void InstallTrustedCAFile(TSeamGuards &aSeams);

// The links between the server layer and the global state: the server clock, the session-limit
// log-out (aLogoutUser: the main window's log-out, which brings the login dialog back) and the
// current user's privileges.
void InstallServerSeams(TSeamGuards &aSeams, std::function<void()> aLogoutUser);
