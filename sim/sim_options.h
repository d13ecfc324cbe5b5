// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "training/run_choices.h"

namespace voxtrel::sim {

// A command line that cannot be run, with the message for the user.
class OptionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct SimOptions {
  // The contest, mode, difficulty and the switches (--on-air, --world-voices, --lifelike, --assisted,
  // whose check window and pre-fills the robot uses).
  training::RunChoices choices{.contestId = "CQ-WPX", .modeId = "run", .difficultyId = "standard"};
  std::int64_t minutes = 10;
  std::string station = "DL1ABC";
  std::optional<std::int64_t> questionSeed;
  std::optional<std::int64_t> audioSeed;
  // The operator's own MASTER.SCP and call history (for the run's contest).
  std::optional<std::filesystem::path> scp;
  std::optional<std::filesystem::path> callHistory;
  // The run as a run file anyone can verify.
  std::optional<std::filesystem::path> runFile;
  // A run file to verify: its run is replayed from its inputs instead of a robot's.
  std::optional<std::filesystem::path> verify;
  // Where the verification's outcome goes as data, for the program that started the simulator.
  std::optional<int> outcomeDescriptor;
  // This week's challenge (or the named week's) instead of the run options.
  bool challenge = false;
  std::optional<std::string> challengeWeek;
  // The robot operator.
  double copyErrors = 0.0;
  std::int64_t reactionMs = 400;
  double typingCps = 8.0;
  // The robot asks for what he missed rather than sending it wrong.
  bool asks = false;
  std::optional<std::filesystem::path> profile;
  bool replayLast = false;
  // A drill of what the profile's history miscopied most.
  bool drill = false;
  std::optional<std::filesystem::path> audioOut;
  // The operator's own recordings (cq.wav, tu.wav, …, spell/A.wav) to speak with.
  std::optional<std::filesystem::path> operatorVoice;
  // The run's log as a Cabrillo 3.0 file and as an ADIF 3.1 file.
  std::optional<std::filesystem::path> cabrillo;
  std::optional<std::filesystem::path> adif;
  // The station's own exchange values, in the Station card's order.
  std::optional<std::string> exchange;
  bool help = false;
  bool version = false;
  // Print the ids of the contests --contest takes, one a line (naming on standard error the profile's
  // contest files that cannot be used), and stop.
  bool listContests = false;
};

// Reads the arguments after the program name; raises `OptionError` for anything it cannot use.
[[nodiscard]] SimOptions parseSimOptions(const std::vector<std::string>& arguments);

[[nodiscard]] std::string simUsage();
// The ids of the contests a run can be of, in the order the settings show them.
[[nodiscard]] std::vector<std::string> contestIds();
// Raises `OptionError` when --contest named none of them. Checked once the profile's own contests are read.
void checkContestId(const SimOptions& options);

}  // namespace voxtrel::sim
