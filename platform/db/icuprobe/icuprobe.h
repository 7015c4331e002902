// Quick answers to the database engine's search for ICU libraries (see
// icuprobe.cpp); in effect in executables that link korvi_db_icu_probe.
#pragma once

namespace db {

// How many requests for an ICU library that is not beside the loaded one
// were answered "not found" without searching the library path.
long IcuProbesAnsweredWithoutSearch();

}  // namespace db
