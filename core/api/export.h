// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Marks what libvoxtrel-core.so offers the programs of the bundle. Everything else in the library is
// built with hidden visibility and stays internal to it.
#if defined(__cplusplus)
#define VOXTREL_EXTERN_C extern "C"
#else
#define VOXTREL_EXTERN_C extern
#endif

#if defined(VOXTREL_BUILDING_CORE)
#define VOXTREL_API VOXTREL_EXTERN_C __attribute__((visibility("default")))
#else
#define VOXTREL_API VOXTREL_EXTERN_C
#endif
