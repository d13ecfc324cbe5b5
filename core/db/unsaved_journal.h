// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "db/table_rows.h"

namespace voxtrel::db {

// What the log holds that the database has not taken yet: a QSO, or the events of one run (a run's
// events go in together or not at all, as a replay needs them).
struct UnsavedRecords {
  std::vector<QsoTableData> qsos;
  std::vector<std::vector<EventLogTableData>> eventBatches;

  [[nodiscard]] bool empty() const { return qsos.empty() && eventBatches.empty(); }
};

// A file beside the database that keeps every QSO and run log the database could not take (it was in use
// by another program, the disk was full), written and flushed to the disk as each is logged, so that a kill
// or a power cut loses no more than the database itself would. Each running program writes a file of its
// own ("unsaved" in the database folder) and holds it locked while it lives; what a program that is gone
// left behind is taken into the database by the next start that can open it.
class UnsavedJournal {
 public:
  static constexpr const char* kFolderName = "unsaved";

  explicit UnsavedJournal(std::filesystem::path databaseFolder);
  UnsavedJournal(const UnsavedJournal&) = delete;
  UnsavedJournal& operator=(const UnsavedJournal&) = delete;
  ~UnsavedJournal();

  // False when the record could not be written whole (no room, no folder): it is then kept in memory only.
  bool append(const QsoTableData& qso);
  bool append(const std::vector<EventLogTableData>& events);
  // Everything written so far is in the database now: the file goes.
  void clear();

  // A file left by a program that is gone, held locked until it is taken or let go.
  class Left {
   public:
    Left(std::filesystem::path path, int descriptor, UnsavedRecords records);
    Left(Left&& other) noexcept;
    Left& operator=(Left&&) = delete;
    Left(const Left&) = delete;
    ~Left();
    [[nodiscard]] const UnsavedRecords& records() const { return _records; }
    [[nodiscard]] const std::filesystem::path& path() const { return _path; }
    // Its records are in the database: the file is removed.
    void remove();

   private:
    std::filesystem::path _path;
    int _descriptor;
    UnsavedRecords _records;
  };
  // The files of programs that are gone (none of them this one's), each read as far as it is whole.
  [[nodiscard]] std::vector<Left> takeLeft() const;

 private:
  bool _write(const std::string& line);

  std::filesystem::path _folder;
  std::optional<std::filesystem::path> _path;
  int _descriptor = -1;
};

}  // namespace voxtrel::db
