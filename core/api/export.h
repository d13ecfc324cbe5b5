#pragma once

// Marks what libvoxtrel-core.so offers the programs of the bundle. Everything else in the library is
// built with hidden visibility and stays internal to it.
#if defined(VOXTREL_BUILDING_CORE)
#define VOXTREL_API extern "C" __attribute__((visibility("default")))
#else
#define VOXTREL_API extern "C"
#endif
