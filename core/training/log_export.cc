// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/log_export.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <map>

#include "common/text_parsing.h"
#include "training/review_texts.h"

namespace voxtrel::training {
namespace {

// Writes a run's QSOs as Cabrillo or ADIF text and a history of runs as CSV, each built in memory
// and returned as one string. Both logs date a QSO through `timeOf`, from the run's start and the
// QSO's elapsed seconds, and spell the contest through `sponsorContestName`. Each format has its
// own helper for values: `field` for Cabrillo and `appendAdif` for ADIF drop the characters that
// would break the format, while `csvField` keeps them by quoting. No result depends on an earlier
// call.
struct QsoTime {
  std::string date;     // YYYY-MM-DD
  std::string time;     // HHMM
  std::string seconds;  // SS
};

// The start is floored to whole seconds before the QSO's are added: a start at 14:02:58.700 and a
// QSO 5 seconds in give 14:03:03, cut into "1403" and "03". A run that passes midnight UTC gets
// the next date.
QsoTime timeOf(const TrainingRunMetadata& run, std::int64_t elapsedSeconds) {
  const auto at = std::chrono::floor<std::chrono::seconds>(run.startedAt) + std::chrono::seconds(elapsedSeconds);
  // "YYYY-MM-DDTHH:MM:SS.000Z"
  const std::string stamp = formatUtcTimestamp(at);
  // These offsets hold only for the layout above: the date fills characters 0 to 9, and hour,
  // minute and second start at 11, 14 and 17.
  return {stamp.substr(0, 10), stamp.substr(11, 2) + stamp.substr(14, 2), stamp.substr(17, 2)};
}

// Text already at the width or beyond is returned whole, for cutting it would change a logged
// value.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Cabrillo's frequency column is five wide, the kHz to its right, as the sponsors' templates write 1850.
std::string frequencyColumn(std::int64_t khz) {
  const std::string digits = std::to_string(khz);
  return digits.size() >= 5 ? digits : std::string(5 - digits.size(), ' ') + digits;
}

// ADIF's FREQ is in MHz: 1850 kHz is 1.850.
std::string megahertz(std::int64_t khz) {
  // The remainder is filled up to three digits so the decimals keep their place: 7050 kHz leaves
  // 50, written as 050, and gives 7.050, not 7.50.
  std::string thousandths = std::to_string(khz % 1000);
  return std::to_string(khz / 1000) + "." + std::string(3 - thousandths.size(), '0') + thousandths;
}

// "20M"; ALL for a log on several bands.
std::string categoryBand(const std::vector<ExportedQso>& qsos) {
  // A log without QSOs still gets a band in its header, the 20m that `ExportedQso` starts with.
  std::string band = qsos.empty() ? std::string("20m") : qsos.front().band;
  for (const auto& qso : qsos) {
    if (qso.band != band) return "ALL";
  }
  for (char& c : band) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return band;
}

// Cabrillo fields are separated by blanks; an empty one would shift the rest, and a blank or a line break
// inside one would add columns or lines. Only what an operator can type is kept.
std::string field(const std::string& text) {
  // Other characters are dropped, not replaced, so "NEW YORK" becomes "NEWYORK" and stays one
  // column.
  std::string kept;
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.')
      kept += c;
  }
  return kept.empty() ? "-" : kept;
}

// The exchange after the report, column by column; without its values, word by word.
std::string columns(const std::vector<ExportedValue>& values, const std::string& whole) {
  std::vector<std::string> words;
  for (const auto& value : values) words.push_back(value.value);
  // The whole exchange is split at its blanks only when there are no values; a value is one column
  // even if it holds a blank.
  if (values.empty()) {
    for (const auto word : splitWords(whole)) words.emplace_back(word);
  }
  // An empty exchange still yields one word, which `field` turns into "-", so its column is not
  // lost.
  if (words.empty()) words.emplace_back();
  std::string text;
  for (const auto& word : words) text += (text.empty() ? "" : " ") + field(word);
  return text;
}

// ADIF counts a field's length in characters; only ASCII is written, so nothing can be miscounted.
void appendAdif(std::string& out, const std::string& name, const std::string& data) {
  std::string kept;
  for (const char c : data) {
    // Angle brackets are dropped because they delimit ADIF's tags. The length is taken after this
    // filter, so it matches the text written.
    if (c >= ' ' && c <= '~' && c != '<' && c != '>') kept += c;
  }
  // An empty field is left out altogether, so values that may be missing, such as a serial, can be
  // passed unchecked.
  if (kept.empty()) return;
  out += "<" + name + ":" + std::to_string(kept.size()) + ">" + kept + " ";
}

// A sent serial is tagged "SRX" like a received one, so this tag also finds the number for STX;
// the first match counts.
std::string serialOf(const std::vector<ExportedValue>& values) {
  for (const auto& value : values) {
    if (value.adifField == "SRX") return value.value;
  }
  return "";
}

// A field quoted when it holds a comma, a quote or a line break, its quotes doubled.
std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::string historyCsv(const std::vector<TrainingRunReview>& history) {
  // The sixteen names here must match `fields` below in number and order, or values land under the
  // wrong heading.
  std::string csv =
      "started_at,contest,mode,difficulty,on_air_sound,question_seed,audio_seed,qsos,correct,call_errors,"
      "exchange_errors,duplicates,score,checked_score,qsos_per_hour,end_reason\r\n";
  for (const auto& run : history) {
    const std::vector<std::string> fields{formatUtcTimestamp(run.metadata.startedAt),
                                          run.metadata.choices.contestId,
                                          run.metadata.choices.modeId,
                                          run.metadata.choices.difficultyId,
                                          run.metadata.choices.onAirSound ? "yes" : "no",
                                          std::to_string(run.metadata.questionSeed),
                                          std::to_string(run.metadata.audioSeed),
                                          std::to_string(run.qsoCount),
                                          std::to_string(run.correctCount),
                                          std::to_string(run.callsignErrors),
                                          std::to_string(run.exchangeErrors),
                                          std::to_string(run.duplicateCount),
                                          std::to_string(run.score),
                                          run.checkedScore ? std::to_string(*run.checkedScore) : std::string(),
                                          oneDecimal(run.qsosPerHour()),
                                          run.endReason};
    for (std::size_t i = 0; i < fields.size(); ++i) csv += (i == 0 ? "" : ",") + csvField(fields[i]);
    csv += "\r\n";
  }
  return csv;
}

std::string sponsorContestName(const std::string& contestId) {
  // Built once, on the first call; a contest not listed keeps its own id.
  static const std::map<std::string, std::string> names{{"CQ-WPX", "CQ-WPX-SSB"},   {"CQ-WW-SSB", "CQ-WW-SSB"},
                                                        {"ARRL-DX", "ARRL-DX-SSB"}, {"IARU-HF", "IARU-HF"},
                                                        {"JIDX-SSB", "JIDX-SSB"},   {"ARRL-10M-SSB", "ARRL-10"}};
  const auto found = names.find(contestId);
  return found != names.end() ? found->second : contestId;
}

std::string cabrilloLog(const TrainingRunMetadata& run, const std::string& stationCallsign,
                        const std::vector<ExportedQso>& qsos, const CabrilloClaim& claim) {
  std::string log = "START-OF-LOG: 3.0\r\n";
  log += "CONTEST: " + field(sponsorContestName(run.choices.contestId)) + "\r\n";
  log += "CALLSIGN: " + field(stationCallsign) + "\r\n";
  if (!claim.location.empty()) log += "LOCATION: " + field(claim.location) + "\r\n";
  log += "CATEGORY-OPERATOR: SINGLE-OP\r\n";
  log += "CATEGORY-BAND: " + field(categoryBand(qsos)) + "\r\n";
  log += "CATEGORY-MODE: SSB\r\n";
  log += "CATEGORY-POWER: LOW\r\n";
  log += std::string("CATEGORY-ASSISTED: ") + (run.choices.assisted ? "ASSISTED" : "NON-ASSISTED") + "\r\n";
  log += "CATEGORY-TRANSMITTER: ONE\r\n";
  log += "CLAIMED-SCORE: " + std::to_string(claim.claimedScore) + "\r\n";
  log += "CREATED-BY: Voxtrel " + field(run.appVersion) + "\r\n";
  for (const auto& qso : qsos) {
    const QsoTime at = timeOf(run, qso.elapsedSeconds);
    // The report brings its own blanks. Without one a single blank remains, so no "-" stands where
    // the contest has no report column.
    const std::string report = qso.report.empty() ? " " : " " + field(qso.report) + "  ";
    log += "QSO: " + frequencyColumn(qso.frequencyKhz) + " PH " + at.date + " " + at.time + " " +
           padded(field(stationCallsign), 13) + report + padded(columns(qso.sent, qso.sentExchange), 6) + " " +
           padded(field(qso.call), 13) + report + columns(qso.received, qso.receivedExchange) + "\r\n";
  }
  log += "END-OF-LOG:\r\n";
  return log;
}

std::string adifLog(const TrainingRunMetadata& run, const std::string& stationCallsign,
                    const std::vector<ExportedQso>& qsos) {
  // ADIF takes a file to have a header when it does not begin with an opening angle bracket, so
  // this free text must come first.
  std::string log = "Voxtrel practice run " + run.runId + "\n";
  appendAdif(log, "ADIF_VER", "3.1.0");
  appendAdif(log, "PROGRAMID", "Voxtrel");
  appendAdif(log, "PROGRAMVERSION", run.appVersion);
  log += "<EOH>\n";
  for (const auto& qso : qsos) {
    const QsoTime at = timeOf(run, qso.elapsedSeconds);
    std::string date = at.date;
    date.erase(std::remove(date.begin(), date.end(), '-'), date.end());
    appendAdif(log, "CALL", qso.call);
    appendAdif(log, "QSO_DATE", date);
    appendAdif(log, "TIME_ON", at.time + at.seconds);
    appendAdif(log, "BAND", qso.band);
    appendAdif(log, "FREQ", megahertz(qso.frequencyKhz));
    appendAdif(log, "MODE", "SSB");
    if (!qso.report.empty()) {
      appendAdif(log, "RST_SENT", qso.report);
      appendAdif(log, "RST_RCVD", qso.report);
    }
    // A value without an ADIF field of its own is skipped here and is told only in SRX_STRING
    // below.
    for (const auto& value : qso.received) {
      if (!value.adifField.empty()) appendAdif(log, value.adifField, value.value);
    }
    appendAdif(log, "STX", serialOf(qso.sent));
    appendAdif(log, "STX_STRING", qso.sentExchange);
    appendAdif(log, "SRX_STRING", qso.receivedExchange);
    appendAdif(log, "CONTEST_ID", sponsorContestName(run.choices.contestId));
    appendAdif(log, "STATION_CALLSIGN", stationCallsign);
    log += "<EOR>\n";
  }
  return log;
}

}  // namespace voxtrel::training
