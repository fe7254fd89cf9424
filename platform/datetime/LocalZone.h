#pragma once

// With TZ unset the C library looks at the system's zone file again at every local-time
// conversion (a file status each time, a large share of reading an object with a few dates).
// This names that same file in TZ, so the library reads it once and keeps it: the same zone, the
// same local times. A TZ already set is left as it is. It changes the environment: call it at the
// start of main, before any other thread runs.
void ReadLocalZoneOnce();
