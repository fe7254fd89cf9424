#pragma once

class TVersionInfo;

// The running program's own version information, read once and kept by a hidden object owned by
// the application object (so it lives as long as the application; without one, for the process).
const TVersionInfo &ApplicationVersion();
