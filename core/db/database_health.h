// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace voxtrel::db {

// Whether what the program logs reaches the database file, for the window to say so where the operator
// looks. The log itself is never lost to it: what cannot be saved is kept (in memory, and in the unsaved
// journal beside the database where there is room) and written as soon as the database takes it again.
struct DatabaseHealth {
  enum class State {
    // Every QSO logged is in the database file.
    saving,
    // The database is in use by another program and the program waits for it (at start).
    waiting,
    // The database cannot be opened or written now.
    unsaved,
  };
  State state = State::saving;
  // Why, in the user's words ("the log database is in use by another program", "the disk is full").
  std::string reason;
  // Who holds the database, where the system says ("sqlite3, process 4711").
  std::optional<std::string> holder;
  // QSOs logged and not yet in the database.
  std::size_t unsavedQsos = 0;
  // Whether what is not saved is at least in the journal beside the database (it is not when there is no
  // room for it there either, or no folder to put it in).
  bool journalled = true;

  bool operator==(const DatabaseHealth&) const = default;
};

}  // namespace voxtrel::db
