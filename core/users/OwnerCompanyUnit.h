#pragma once

#include <QString>

class TCompanyBase;

// The owner company: the company that runs the installation, resolved from the configured company
// code. Each thread resolves and caches its own values; once resolved they are not refreshed.

// 0 until resolved; while the server knows no such code every call asks again.
int GetOwnerCompanyID();
QString GetOwnerCompanyName();
// Created and read from the server on first use; owned by this thread's cache.
TCompanyBase *GetOwnerCompany();
// Frees this thread's cached company object.
void FreeOwnerCompany();
// Forgets this thread's owner company altogether: the next call resolves it again from the
// configured code (a new server context, or a test that follows another).
void ResetOwnerCompany();
