// SPDX-License-Identifier: GPL-3.0-or-later
#include "voxtrel_sim.h"

// Passes the command line on and returns the simulator's result as exit status.
int main(int argc, char** argv) { return voxtrel_sim_main(argc, argv); }
