// SPDX-License-Identifier: GPL-3.0-or-later
// The run's log as contest software reads it, checked by strict readers of both formats.
#include "training/log_export.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "support/adif_reader.h"

namespace voxtrel::training {
namespace {

// Checks the two contest log formats, Cabrillo and ADIF, and the CSV of the run history. The
// helpers build one run and its QSOs, which the tests hand to the writers. Cabrillo is then
// searched as text or split into words, and ADIF is read back through a reader, so that field
// lengths and record ends are tested along with the values. Times come from the run's start plus
// each QSO's elapsed seconds.
TrainingRunMetadata run() {
  // The start lies thirty seconds before midnight UTC, so that a QSO 10 seconds in belongs to
  // March 1 and one 45 seconds in to March 2.
  return {.runId = "r1",
          .choices = {.contestId = "CQ-WPX"},
          .appVersion = "0.1.0",
          .startedAt = UtcTime(std::chrono::sys_days(std::chrono::year{2026} / 3 / 1)) + std::chrono::hours(23) +
                       std::chrono::minutes(59) + std::chrono::seconds(30)};
}

ExportedQso serialQso(std::int64_t seconds, const char* sent, const char* call, const char* received) {
  // The exchange is given twice, as one text and as a list of values with their ADIF field. The
  // sent value is named SRX as well, and the ADIF test expects to find it under STX.
  return {.elapsedSeconds = seconds,
          .sentExchange = sent,
          .call = call,
          .receivedExchange = received,
          .sent = {{.value = sent, .adifField = "SRX"}},
          .received = {{.value = received, .adifField = "SRX"}}};
}

// The second QSO has nothing copied, which the two formats treat differently: Cabrillo puts a
// dash, ADIF leaves the field out.
const std::vector<ExportedQso> kQsos{serialQso(10, "001", "K1ABC", "014"), serialQso(45, "002", "JA1XYZ", ""),
                                     serialQso(3600, "003", "VE3AA", "120")};

TEST(LogExportTest, CabrilloHasAWholeLineForEveryQso) {
  const std::string log = cabrilloLog(run(), "DL1ABC", kQsos, {.claimedScore = 1234});
  // The contest id gains the suffix -SSB in the header. Every line ends in a carriage return and a
  // line feed.
  EXPECT_TRUE(log.starts_with(
      "START-OF-LOG: 3.0\r\nCONTEST: CQ-WPX-SSB\r\nCALLSIGN: DL1ABC\r\nCATEGORY-OPERATOR: SINGLE-OP\r\n"
      "CATEGORY-BAND: 20M\r\nCATEGORY-MODE: SSB\r\nCATEGORY-POWER: LOW\r\nCATEGORY-ASSISTED: NON-ASSISTED\r\n"
      "CATEGORY-TRANSMITTER: ONE\r\nCLAIMED-SCORE: 1234\r\n"))
      << log;
  EXPECT_TRUE(log.ends_with("END-OF-LOG:\r\n"));
  std::istringstream lines(log);
  std::vector<std::vector<std::string>> qsoLines;
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with("QSO:")) continue;
    // Skipping the four characters of the tag and reading by words ignores the column padding, and
    // also the carriage return that getline leaves at the end. Widths are tested separately below.
    std::istringstream words(line.substr(4));
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    qsoLines.push_back(fields);
  }
  ASSERT_EQ(qsoLines.size(), kQsos.size());
  // Cabrillo times have no seconds, and they are cut, not rounded: 23:59:40 is written as 2359.
  // The dash keeps the number of fields at ten, so that no later column moves up.
  const std::vector<std::vector<std::string>> expected{
      {"14200", "PH", "2026-03-01", "2359", "DL1ABC", "59", "001", "K1ABC", "59", "014"},
      // A day later by the clock, and an exchange not copied kept as a field of its own.
      {"14200", "PH", "2026-03-02", "0000", "DL1ABC", "59", "002", "JA1XYZ", "59", "-"},
      {"14200", "PH", "2026-03-02", "0059", "DL1ABC", "59", "003", "VE3AA", "59", "120"}};
  EXPECT_EQ(qsoLines, expected);
}

// Each QSO's band and frequency as both formats write them: Cabrillo's five-wide kHz column, ADIF's band and
// MHz; the header's band is the QSOs' one, or ALL once they are on several. LOCATION only where claimed.
TEST(LogExportTest, EachQsoCarriesItsBandAndFrequency) {
  struct Case {
    const char* band;
    std::int64_t khz;
    const char* column;
    const char* megahertz;
  };
  // A four-digit frequency is padded on the left to keep the column aligned. In megahertz three
  // decimals are kept, so 28005 kHz must come out as 28.005 with its zeros.
  for (const Case& row : {Case{"160m", 1850, "QSO:  1850 PH", "1.850"}, Case{"80m", 3750, "QSO:  3750 PH", "3.750"},
                          Case{"20m", 14200, "QSO: 14200 PH", "14.200"}, Case{"10m", 28400, "QSO: 28400 PH", "28.400"},
                          Case{"10m", 28005, "QSO: 28005 PH", "28.005"}}) {
    ExportedQso qso = serialQso(10, "001", "K1ABC", "014");
    qso.band = row.band;
    qso.frequencyKhz = row.khz;
    const std::string cabrillo = cabrilloLog(run(), "DL1ABC", {qso}, {.location = "DX"});
    std::string category = row.band;
    // The header writes the band with a capital M, 20m as 20M, while ADIF below keeps the small
    // letter.
    category.back() = 'M';
    EXPECT_NE(cabrillo.find("\r\nCATEGORY-BAND: " + category + "\r\n"), std::string::npos) << cabrillo;
    EXPECT_NE(cabrillo.find("\r\nLOCATION: DX\r\n"), std::string::npos) << cabrillo;
    EXPECT_NE(cabrillo.find(std::string("\r\n") + row.column + " "), std::string::npos) << cabrillo;
    const auto records = testing::readAdif(adifLog(run(), "DL1ABC", {qso}));
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records[0].at("BAND"), row.band);
    EXPECT_EQ(records[0].at("FREQ"), row.megahertz);
  }
  // Only the middle QSO moves to 15m; the others stay on the default band, and this one difference
  // is enough to turn the header's band into ALL.
  std::vector<ExportedQso> twoBands = kQsos;
  twoBands[1].band = "15m";
  twoBands[1].frequencyKhz = 21300;
  const std::string cabrillo = cabrilloLog(run(), "DL1ABC", twoBands, {});
  EXPECT_NE(cabrillo.find("\r\nCATEGORY-BAND: ALL\r\n"), std::string::npos) << cabrillo;
  EXPECT_EQ(cabrillo.find("LOCATION:"), std::string::npos) << "no LOCATION where none is claimed";
}

TEST(LogExportTest, AdifFieldsHaveTheirTrueLengthsAndEveryQsoItsRecord) {
  const std::string log = adifLog(run(), "DL1ABC", kQsos);
  // The number in an ADIF tag is the length of the value behind it: 5 for 3.1.0 and 7 for Voxtrel.
  EXPECT_NE(log.find("<ADIF_VER:5>3.1.0"), std::string::npos);
  EXPECT_NE(log.find("<PROGRAMID:7>Voxtrel"), std::string::npos);
  const auto records = testing::readAdif(log);
  ASSERT_EQ(records.size(), kQsos.size());
  EXPECT_EQ(records[0].at("CALL"), "K1ABC");
  EXPECT_EQ(records[0].at("QSO_DATE"), "20260301");
  // ADIF keeps the seconds: 23:59:30 plus 10 is 235940, and plus 45 it is 000015 on the next day.
  EXPECT_EQ(records[0].at("TIME_ON"), "235940");
  EXPECT_EQ(records[1].at("TIME_ON"), "000015");
  EXPECT_EQ(records[1].at("QSO_DATE"), "20260302");
  for (const auto& record : records) {
    EXPECT_EQ(record.at("MODE"), "SSB");
    EXPECT_EQ(record.at("BAND"), "20m");
    EXPECT_EQ(record.at("RST_SENT"), "59");
    EXPECT_EQ(record.at("CONTEST_ID"), "CQ-WPX-SSB");
  }
  EXPECT_EQ(records[0].at("STX"), "001");
  EXPECT_EQ(records[0].at("SRX"), "014");
  EXPECT_FALSE(records[1].contains("SRX")) << "nothing copied, nothing written";
  EXPECT_EQ(records[2].at("SRX_STRING"), "120");
}

// A damaged row cannot carry a line of its own into either file.
TEST(LogExportTest, NoValueBreaksALineOrAField) {
  ExportedQso qso = serialQso(10, "001", "K1ABC", "014");
  // The two forms of the exchange are damaged differently, since each format reads another one
  // here. Cabrillo takes the single value and drops the line break, colon and space, which leaves
  // 14QSOX. ADIF's SRX_STRING takes the whole text and loses the angle brackets, so that no second
  // end of record appears.
  qso.received = {{.value = "14\r\nQSO: X", .adifField = "SRX"}};
  qso.receivedExchange = "14 <EOR>";
  const std::string cabrillo = cabrilloLog(run(), "DL1ABC", {qso}, {});
  // The count covers header, QSO and end line together. A line break let through from the value
  // would raise it.
  EXPECT_EQ(std::count(cabrillo.begin(), cabrillo.end(), '\n'), 13) << cabrillo;
  EXPECT_NE(cabrillo.find("K1ABC         59  14QSOX\r\n"), std::string::npos) << cabrillo;
  const auto records = testing::readAdif(adifLog(run(), "DL1ABC", {qso}));
  ASSERT_EQ(records.size(), 1U);
  EXPECT_EQ(records[0].at("SRX_STRING"), "14 EOR");
}

// Sweepstakes has no signal report: none is written, and the exchange of several values stands whole.
TEST(LogExportTest, AContestWithoutAReportWritesNone) {
  // The report is emptied explicitly, because a QSO that leaves it at its default is written with
  // 59. No separate values are given either, so both formats have to fall back on the exchange as
  // one text.
  const std::vector<ExportedQso> qsos{{.elapsedSeconds = 10,
                                       .sentExchange = "001 A 85 CT",
                                       .call = "W1XYZ",
                                       .receivedExchange = "12 B 99 EMA",
                                       .report = ""}};
  const std::string cabrillo = cabrilloLog(run(), "K1ABC", qsos, {});
  EXPECT_NE(cabrillo.find(" K1ABC         001 A 85 CT W1XYZ         12 B 99 EMA\r\n"), std::string::npos) << cabrillo;
  const auto records = testing::readAdif(adifLog(run(), "K1ABC", qsos));
  ASSERT_EQ(records.size(), 1U);
  EXPECT_FALSE(records[0].contains("RST_SENT"));
  EXPECT_EQ(records[0].at("SRX_STRING"), "12 B 99 EMA");
}

TEST(LogExportTest, TheHistoryIsOneCsvLinePerRunUnderItsHeader) {
  TrainingRunReview first{.metadata = run(),
                          .qsoCount = 12,
                          .correctCount = 10,
                          .callsignErrors = 1,
                          .exchangeErrors = 1,
                          .score = 120,
                          .endReason = "duration_elapsed"};
  // Twelve QSOs in ten minutes make the rate of 72.0 an hour in the rows below.
  first.endedAt = first.metadata.startedAt + std::chrono::minutes(10);
  TrainingRunReview second = first;
  // A comma and quotes in one name test both CSV rules: the field is put in quotes, and each quote
  // inside it is doubled.
  second.metadata.choices.contestId = "A, \"quoted\" contest";
  second.metadata.choices.onAirSound = true;
  second.checkedScore = 90;
  const std::string csv = historyCsv({first, second});
  std::istringstream lines(csv);
  std::vector<std::string> rows;
  for (std::string line; std::getline(lines, line);) {
    // getline removes the line feed only, so the carriage return is asserted and then cut before
    // the rows are compared.
    ASSERT_TRUE(line.ends_with("\r")) << line;
    rows.push_back(line.substr(0, line.size() - 1));
  }
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_TRUE(rows[0].starts_with("started_at,contest,mode,"));
  // A run recorded before the checked score was kept leaves its column empty.
  EXPECT_EQ(rows[1], "2026-03-01T23:59:30.000Z,CQ-WPX,,,no,0,0,12,10,1,1,0,120,,72.0,duration_elapsed");
  EXPECT_EQ(
      rows[2],
      "2026-03-01T23:59:30.000Z,\"A, \"\"quoted\"\" contest\",,,yes,0,0,12,10,1,1,0,120,90,72.0,duration_elapsed");
}

}  // namespace
}  // namespace voxtrel::training
