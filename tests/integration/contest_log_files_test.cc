// SPDX-License-Identifier: GPL-3.0-or-later
// The logs a run exports, as a contest sponsor's robot and another logger read them: every shipped
// contest, from each side that may work it, line by line against the sponsor's template, and every ADIF
// field against its type.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "common/text_parsing.h"
#include "integration/sim_runner.h"
#include "support/adif_reader.h"
#include "support/temp_dir.h"

namespace voxtrel {
namespace {
namespace fs = std::filesystem;

// One blank between columns, so a template reads column by column.
std::string collapsed(const std::string& line) {
  std::string text;
  // The blank goes in only once text holds a word, so the result has no leading blank and a line
  // without words gives an empty string. "QSO:  14200   PH" becomes "QSO: 14200 PH". The word is
  // copied into a std::string because the + here needs one.
  for (const auto word : splitWords(line)) text += (text.empty() ? "" : " ") + std::string(word);
  return text;
}

// Both bounds count as inside. Leading zeros are accepted: "05" between 1 and 40 is read as 5 and
// passes.
bool integerIn(const std::string& text, int least, int most) {
  // The digit check has to come before stoi, which would throw on empty text and would read "14.2"
  // as 14. A sign, a point or a blank fails here.
  if (!std::regex_match(text, std::regex("\\d+"))) return false;
  const int value = std::stoi(text);
  return value >= least && value <= most;
}

// For each row the simulator plays one short run and writes both logs. The Cabrillo header is
// checked first, then its QSO lines, whose count the ADIF records must equal, then the fields of
// those records.
TEST(ContestLogFilesTest, EveryShippedContestFromEachSideFitsItsSponsorsTemplate) {
  // After "QSO: <kHz> PH <date> <time> ": the sent call and exchange, the received call and exchange.
  const std::string call = "[A-Z0-9/]+";
  // The sponsors' bands: CATEGORY-BAND, the phone segment every QSO's kHz falls in, ADIF's BAND.
  struct Band {
    const char* category;
    // Both limits are inclusive and serve both logs: the Cabrillo kHz is compared as it stands,
    // ADIF's FREQ after conversion from MHz.
    int lowKhz;
    int highKhz;
    const char* adif;
  };
  const Band twenty{"20M", 14150, 14350, "20m"};
  const Band ten{"10M", 28300, 29700, "10m"};
  const Band topBand{"160M", 1800, 2000, "160m"};
  struct Row {
    const char* contest;
    const char* station;
    // Empty where the station is given no exchange of its own; the run is then started without
    // --exchange.
    const char* exchange;
    // Expected in both the CONTEST header and ADIF's CONTEST_ID. It can differ from the name the
    // simulator is started with: ARRL-10M-SSB is exported as ARRL-10.
    const char* cabrilloName;
    Band band;
    // LOCATION where the sponsor's template asks for it: the ARRL's section or state, "DX" outside.
    const char* location;
    // A regex for everything after the time, which must match to the end of the line, so an extra
    // column fails.
    std::string qso;
  };
  // What a station sends is spelled out where it is fixed and left as digits where it is a serial
  // number. What it receives depends on its side: in ARRL-DX, K1ABC logs a number and DL1ABC two
  // letters. In NAQP, DL1ABC is started with "HANS" alone, yet the line must read "HANS DX".
  const std::vector<Row> rows{
      {"CQ-WPX", "K1ABC", "", "CQ-WPX-SSB", twenty, nullptr, "K1ABC 59 \\d{3,4} " + call + " 59 \\d{3,4}"},
      {"CQ-WPX", "DL1ABC", "", "CQ-WPX-SSB", twenty, nullptr, "DL1ABC 59 \\d{3,4} " + call + " 59 \\d{3,4}"},
      {"CQ-WW-SSB", "K1ABC", "05", "CQ-WW-SSB", twenty, nullptr, "K1ABC 59 05 " + call + " 59 \\d{2}"},
      {"CQ-WW-SSB", "DL1ABC", "14", "CQ-WW-SSB", twenty, nullptr, "DL1ABC 59 14 " + call + " 59 \\d{2}"},
      {"ARRL-DX", "K1ABC", "MA", "ARRL-DX-SSB", twenty, "MA", "K1ABC 59 MA " + call + " 59 \\d+"},
      {"ARRL-DX", "DL1ABC", "100", "ARRL-DX-SSB", twenty, "DX", "DL1ABC 59 100 " + call + " 59 [A-Z]{2}"},
      {"IARU-HF", "K1ABC", "08", "IARU-HF", twenty, nullptr, "K1ABC 59 08 " + call + " 59 (\\d{2}|[A-Z]+)"},
      {"IARU-HF", "DL1ABC", "28", "IARU-HF", twenty, nullptr, "DL1ABC 59 28 " + call + " 59 (\\d{2}|[A-Z]+)"},
      {"JIDX-SSB", "JA1ABC", "10", "JIDX-SSB", twenty, nullptr, "JA1ABC 59 10 " + call + " 59 \\d{2}"},
      {"JIDX-SSB", "K1ABC", "05", "JIDX-SSB", twenty, nullptr, "K1ABC 59 05 " + call + " 59 \\d{2}"},
      {"ARRL-10M-SSB", "K1ABC", "MA", "ARRL-10", ten, "MA", "K1ABC 59 MA " + call + " 59 ([A-Z]{2,3}|\\d{3,4})"},
      {"ARRL-10M-SSB", "DL1ABC", "", "ARRL-10", ten, "DX", "DL1ABC 59 \\d{3,4} " + call + " 59 ([A-Z]{2,3}|\\d{3,4})"},
      {"CQ-160-SSB", "K1ABC", "MA", "CQ-160-SSB", topBand, "MA", "K1ABC 59 MA " + call + " 59 (\\d{2}|[A-Z]{2})"},
      {"CQ-160-SSB", "DL1ABC", "14", "CQ-160-SSB", topBand, "DX", "DL1ABC 59 14 " + call + " 59 (\\d{2}|[A-Z]{2})"},
      {"NAQP-SSB", "K1ABC", "BOB MA", "NAQP-SSB", twenty, "MA", "K1ABC BOB MA " + call + " [A-Z]+ [A-Z0-9]+"},
      // A Hawaiian and an Alaskan send their state as their callers do.
      {"NAQP-SSB", "KH6ABC", "KEOLA HI", "NAQP-SSB", twenty, "HI", "KH6ABC KEOLA HI " + call + " [A-Z]+ [A-Z0-9]+"},
      {"NAQP-SSB", "KL7ABC", "JOE AK", "NAQP-SSB", twenty, "AK", "KL7ABC JOE AK " + call + " [A-Z]+ [A-Z0-9]+"},
      {"NAQP-SSB", "DL1ABC", "HANS", "NAQP-SSB", twenty, "DX", "DL1ABC HANS DX " + call + " [A-Z]+ [A-Z0-9]+"},
      {"ARRL-SS-SSB", "K1ABC", "A 99 EMA", "ARRL-SS-SSB", twenty, "EMA",
       "K1ABC \\d{3,4} A 99 EMA " + call + " \\d{3,4} [QABUMS] \\d{2} [A-Z]{2,3}"},
      {"ARRL-SS-SSB", "VE3ABC", "B 01 ONS", "ARRL-SS-SSB", twenty, "ONS",
       "VE3ABC \\d{3,4} B 01 ONS " + call + " \\d{3,4} [QABUMS] \\d{2} [A-Z]{2,3}"},
  };
  // ADIF's types for the fields an exchange fills.
  const std::map<std::string, std::function<bool(const std::string&)>> adifTypes{
      {"CALL", [](const std::string& v) { return std::regex_match(v, std::regex("[A-Z0-9/]+")); }},
      {"QSO_DATE", [](const std::string& v) { return std::regex_match(v, std::regex("\\d{8}")); }},
      {"TIME_ON", [](const std::string& v) { return std::regex_match(v, std::regex("\\d{6}")); }},
      {"RST_SENT", [](const std::string& v) { return v == "59"; }},
      {"RST_RCVD", [](const std::string& v) { return v == "59"; }},
      {"CQZ", [](const std::string& v) { return integerIn(v, 1, 40); }},
      {"ITUZ", [](const std::string& v) { return integerIn(v, 1, 90); }},
      {"SRX", [](const std::string& v) { return integerIn(v, 1, 99999); }},
      {"STX", [](const std::string& v) { return integerIn(v, 1, 99999); }},
      {"RX_PWR", [](const std::string& v) { return integerIn(v, 1, 1500); }},
      {"STATE", [](const std::string& v) { return std::regex_match(v, std::regex("[A-Z]{2,3}|\\d{2}")); }},
      {"VE_PROV", [](const std::string& v) { return std::regex_match(v, std::regex("[A-Z]{2}")); }},
      {"ARRL_SECT", [](const std::string& v) { return std::regex_match(v, std::regex("[A-Z]{2,3}")); }},
      {"NAME", [](const std::string& v) { return std::regex_match(v, std::regex("[A-Z]+")); }},
      {"CHECK", [](const std::string& v) { return std::regex_match(v, std::regex("\\d{2}")); }},
      {"PRECEDENCE", [](const std::string& v) { return std::regex_match(v, std::regex("[QABUMS]")); }},
  };
  // Group 1 is the frequency in kHz, group 2 the rest from the sent call on. The single blanks in
  // the pattern match only a line that went through collapsed().
  const std::regex qsoStart("QSO: (\\d+) PH \\d{4}-\\d{2}-\\d{2} \\d{4} (.*)");
  for (const auto& row : rows) {
    const std::string side = std::string(row.contest) + " from " + row.station;
    const testing::TempDir folder;
    // The exchange is quoted because it may hold blanks, as "A 99 EMA" does, and must arrive as
    // one argument.
    const auto outcome =
        testing::runSim(std::string("--contest ") + row.contest + " --station " + row.station + " --minutes 4" +
                        " --question-seed 7 --copy-errors 0 --cabrillo " + (folder / "run.log").string() + " --adif " +
                        (folder / "run.adi").string() +
                        (*row.exchange != '\0' ? std::string(" --exchange \"") + row.exchange + "\"" : ""));
    // Without a successful run there are no logs worth reading, so this ends the whole test, later
    // rows included.
    ASSERT_EQ(outcome.status, 0) << side << ": " << outcome.err;
    const std::string cabrillo = testing::readFile(folder / "run.log");
    // The line break on both sides makes the header match as a complete line: "CONTEST: ARRL-10"
    // is not found inside "CONTEST: ARRL-10M-SSB". It also requires CR LF endings.
    for (const std::string& header :
         {std::string("CONTEST: ") + row.cabrilloName, std::string("CALLSIGN: ") + row.station,
          std::string("CATEGORY-OPERATOR: SINGLE-OP"), std::string("CATEGORY-BAND: ") + row.band.category,
          std::string("CATEGORY-ASSISTED: NON-ASSISTED"), std::string("CATEGORY-TRANSMITTER: ONE")}) {
      EXPECT_NE(cabrillo.find("\r\n" + header + "\r\n"), std::string::npos) << side << ": " << header;
    }
    EXPECT_TRUE(std::regex_search(cabrillo, std::regex("\r\nCLAIMED-SCORE: \\d+\r\n"))) << side;
    // A null location means the header must be absent altogether, not merely empty.
    if (row.location != nullptr) {
      EXPECT_NE(cabrillo.find(std::string("\r\nLOCATION: ") + row.location + "\r\n"), std::string::npos)
          << side << ":\n"
          << cabrillo.substr(0, 300);
    } else {
      EXPECT_EQ(cabrillo.find("LOCATION:"), std::string::npos) << side;
    }
    std::size_t qsos = 0;
    for (const auto& line : splitLines(cabrillo)) {
      if (!line.starts_with("QSO:")) continue;
      ++qsos;
      std::smatch parts;
      // Kept in a named string because parts holds iterators into it, which are read below.
      const std::string text = collapsed(line);
      // Fatal, since the next two checks use groups that exist only after a match.
      ASSERT_TRUE(std::regex_match(text, parts, qsoStart)) << side << ": " << line;
      EXPECT_TRUE(integerIn(parts[1].str(), row.band.lowKhz, row.band.highKhz)) << side << ": " << line;
      EXPECT_TRUE(std::regex_match(parts[2].str(), std::regex(row.qso))) << side << ": " << line;
    }
    // Guards against a log with few or no QSO lines, for which the loop above would check next to
    // nothing.
    EXPECT_GT(qsos, 3U) << side;
    const auto records = testing::readAdif(testing::readFile(folder / "run.adi"));
    EXPECT_EQ(records.size(), qsos) << side;
    for (const auto& record : records) {
      EXPECT_EQ(record.at("CONTEST_ID"), row.cabrilloName) << side;
      EXPECT_EQ(record.at("BAND"), row.band.adif) << side;
      // FREQ is in MHz: 14.2 becomes 14200 and lies within 14150 to 14350.
      const double megahertz = std::stod(record.at("FREQ"));
      EXPECT_TRUE(megahertz * 1000 >= row.band.lowKhz && megahertz * 1000 <= row.band.highKhz)
          << side << ": FREQ " << record.at("FREQ");
      for (const auto& [name, value] : record) {
        const auto type = adifTypes.find(name);
        // A field without an entry in the table passes unchecked, and a listed field that a record
        // lacks is not reported here, since contests fill different fields.
        if (type != adifTypes.end()) {
          EXPECT_TRUE(type->second(value)) << side << ": " << name << " " << value;
        }
      }
    }
  }
}

}  // namespace
}  // namespace voxtrel
