// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "callsign/call_history.h"
#include "callsign/check_partial.h"
#include "callsign/master_scp.h"

namespace voxtrel::callsign {

// The operator's own check list (a MASTER.SCP) and call histories (one per contest), kept in the
// configuration folder: "scp/MASTER.SCP" and "callhistory/<CONTEST-ID>.txt".
struct ContestCallFiles {
  static constexpr const char* kScpFolder = "scp";
  static constexpr const char* kMasterScpName = "MASTER.SCP";
  static constexpr const char* kCallHistoryFolder = "callhistory";

  // His MASTER.SCP's calls and their index; none without one.
  std::shared_ptr<const MasterScp> masterScp;
  std::shared_ptr<const CheckPartial> masterIndex;
  // His call histories by contest id (upper case).
  std::map<std::string, std::shared_ptr<const CallHistory>, std::less<>> callHistories;

  // His MASTER.SCP from now on, indexed.
  void useMasterScp(MasterScp scp);
  // The call history of a contest from now on.
  void useCallHistory(std::string_view contestId, CallHistory history);
  // The call history of a contest; none when he has none for it.
  [[nodiscard]] std::shared_ptr<const CallHistory> callHistoryOf(std::string_view contestId) const;
};

// A file that was not used, and what it should have been ("MASTER.SCP: expected a file of at most 2 MB").
struct RefusedCallFile {
  std::string file;
  std::string reason;

  [[nodiscard]] std::string message() const { return file + ": expected " + reason; }
};

// One file that cannot be used, with what says why.
class CallFileRefused : public std::runtime_error {
 public:
  explicit CallFileRefused(const RefusedCallFile& refused) : std::runtime_error(refused.message()), _refused(refused) {}
  [[nodiscard]] const RefusedCallFile& refused() const { return _refused; }

 private:
  RefusedCallFile _refused;
};

// Whether a call of a check list could call the operator (a station of a country the program knows).
using IsCaller = std::function<bool(std::string_view call)>;

// A MASTER.SCP with at least one call (one that `isCaller` takes, when given); raises `CallFileRefused`
// otherwise (unreadable, too large, no call, no caller).
[[nodiscard]] MasterScp readMasterScpFile(const std::filesystem::path& path, const IsCaller& isCaller = {});
// A call history with at least one call; raises `CallFileRefused` otherwise.
[[nodiscard]] CallHistory readCallHistoryFile(const std::filesystem::path& path);

struct ReadContestCallFiles {
  ContestCallFiles files;
  std::vector<RefusedCallFile> refused;
};

// What the configuration folder `configFolder` holds of them for a run of `contestId`: the check list and
// that contest's call history, so that what is kept is one contest's calls, whatever the folder holds. A
// missing file or folder is no fault; a file there that cannot be used (of the other contests, one that is
// no regular file) is named among the refused, and the rest are read.
[[nodiscard]] ReadContestCallFiles readContestCallFiles(const std::filesystem::path& configFolder,
                                                        std::string_view contestId, const IsCaller& isCaller = {});

// Copies the operator's chosen file into its place (the check list when `contestId` is empty, else that
// contest's call history), whole or not at all, once it has been read as the format it must be, and gives
// `files` with it in use; raises `CallFileRefused` for a file that cannot be used, which then leaves the
// one in place as it was.
[[nodiscard]] ContestCallFiles installCallFile(const std::filesystem::path& chosen,
                                               const std::filesystem::path& configFolder, std::string_view contestId,
                                               ContestCallFiles files, const IsCaller& isCaller = {});

}  // namespace voxtrel::callsign
