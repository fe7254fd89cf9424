#pragma once

#include <QString>

// Where the program finds its own files. The environment moves each of them (installations that
// keep the program elsewhere, and tests, which must never touch a real installation):
//   TESSARIA_PROGRAM_DIR        the program's folder ("params.xni", "default.ini")
//   TESSARIA_COMMON_DOCUMENTS   the shared documents folder (per-user settings files)

// The application title: the folder name of per-user settings and the default registry master key.
QString ApplicationTitle();

// The program's folder, without a trailing delimiter.
QString ProgramDir();

// The folder of documents shared by the machine's users, without a trailing delimiter; empty when
// the system names none.
QString CommonDocumentsDir();
