#pragma once

// The raw version record compiled into every program (generated at build time).
const char *VersionRecordText();
