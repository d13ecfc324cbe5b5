// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

/* voxtrel-sim's whole program, inside libvoxtrel-core.so beside the engine it drives, so that the engine
 * ships once; the program itself only calls this. Returns the exit status. */

#include "export.h"

VOXTREL_API int voxtrel_sim_main(int argc, char** argv);
