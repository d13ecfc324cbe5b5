// SPDX-License-Identifier: GPL-3.0-or-later
#include "my_application.h"

int main(int argc, char** argv) {
  /* Voxtrel draws nothing with OpenGL. Without this GDK opens the GL driver at start, which on software
   * rendering (a virtual display, a machine without a GPU driver) loads all of LLVM: about 50 MB and a
   * slower start for nothing. A value the user set wins. */
  g_setenv("GDK_GL", "disable", FALSE);
  g_autoptr(MyApplication) app = my_application_new();
  const int status = g_application_run(G_APPLICATION(app), argc, argv);
  return status != 0 ? status : my_application_exit_status(app);
}
