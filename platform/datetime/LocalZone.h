#pragma once

// With TZ unset the C library looks at the system's zone file again at every local-time
// conversion (a file status each time, a large share of reading an object with a few dates).
// This names the system's zone in TZ, as the zone database knows it, so the library reads the very
// same file once and keeps it: the same zone, the same local times. A TZ already set is left as
// it is, and so is an unset one when the system's zone has no name there. It changes the
// environment: call it at the start of main, before any other thread runs.
void ReadLocalZoneOnce();
