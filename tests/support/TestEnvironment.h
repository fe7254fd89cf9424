#pragma once

#include "platform/seam/Seam.h"

#include <QTemporaryDir>

// What every test program sets up in main() before its tests run:
// - every XDG folder (config, data, cache, state, runtime, the system-wide config and data
//   folders, and the user folders such as Documents and Public) points into a fresh temporary
//   root, so no test reads or writes the real user's files or the machine's registry hive;
// - the test composition's seams;
// - after each test, every seam is put back as it was before the test (TSeamSnapshot), so a
//   test that installs a seam and does not remove it cannot change the next one.
// Made before the application object, which reads some of these folders.
class TTestEnvironment
{
public:
    TTestEnvironment();
    ~TTestEnvironment();
    TTestEnvironment(const TTestEnvironment &) = delete;
    TTestEnvironment &operator=(const TTestEnvironment &) = delete;

private:
    QTemporaryDir FRoot;
    TSeamGuards FSeams;
};
