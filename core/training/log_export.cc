#include "training/log_export.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "training/review_texts.h"

namespace voxtrel::training {
namespace {

// Every QSO goes on one plausible frequency: the middle of 20 m phone.
constexpr const char* kFrequencyKhz = "14200";
constexpr const char* kFrequencyMhz = "14.200";
constexpr const char* kBand = "20m";

struct QsoTime {
  std::string date;     // YYYY-MM-DD
  std::string time;     // HHMM
  std::string seconds;  // SS
};

QsoTime timeOf(const TrainingRunMetadata& run, std::int64_t elapsedSeconds) {
  const auto at = std::chrono::floor<std::chrono::seconds>(run.startedAt) + std::chrono::seconds(elapsedSeconds);
  // "YYYY-MM-DDTHH:MM:SS.000Z"
  const std::string stamp = formatUtcTimestamp(at);
  return {stamp.substr(0, 10), stamp.substr(11, 2) + stamp.substr(14, 2), stamp.substr(17, 2)};
}

// Cabrillo fields are separated by blanks; an empty one would shift the rest.
std::string field(const std::string& text) { return text.empty() ? "-" : text; }

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

bool isSerialNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

void appendAdif(std::string& out, const std::string& name, const std::string& data) {
  if (data.empty()) return;
  out += "<" + name + ":" + std::to_string(data.size()) + ">" + data + " ";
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
  std::string csv =
      "started_at,contest,mode,difficulty,on_air_sound,question_seed,audio_seed,qsos,correct,call_errors,"
      "exchange_errors,duplicates,score,checked_score,qsos_per_hour,end_reason\r\n";
  for (const auto& run : history) {
    const std::vector<std::string> fields{formatUtcTimestamp(run.metadata.startedAt),
                                          run.metadata.contestId,
                                          run.metadata.modeId,
                                          run.metadata.difficultyId,
                                          run.metadata.onAirSound ? "yes" : "no",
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
  static const std::map<std::string, std::string> names{{"CQ-WPX", "CQ-WPX-SSB"},   {"CQ-WW-SSB", "CQ-WW-SSB"},
                                                        {"ARRL-DX", "ARRL-DX-SSB"}, {"IARU-HF", "IARU-HF"},
                                                        {"JIDX-SSB", "JIDX-SSB"},   {"ARRL-10M-SSB", "ARRL-10"}};
  const auto found = names.find(contestId);
  return found != names.end() ? found->second : contestId;
}

std::string cabrilloLog(const TrainingRunMetadata& run, const std::string& stationCallsign,
                        const std::vector<ExportedQso>& qsos) {
  std::string log = "START-OF-LOG: 3.0\r\n";
  log += "CONTEST: " + sponsorContestName(run.contestId) + "\r\n";
  log += "CALLSIGN: " + stationCallsign + "\r\n";
  log += "CATEGORY-MODE: SSB\r\n";
  log += "CREATED-BY: Voxtrel " + run.appVersion + "\r\n";
  for (const auto& qso : qsos) {
    const QsoTime at = timeOf(run, qso.elapsedSeconds);
    const std::string report = qso.report.empty() ? " " : " " + field(qso.report) + "  ";
    log += "QSO: " + padded(kFrequencyKhz, 5) + " PH " + at.date + " " + at.time + " " +
           padded(field(stationCallsign), 13) + report + padded(field(qso.sentExchange), 6) + " " +
           padded(field(qso.call), 13) + report + field(qso.receivedExchange) + "\r\n";
  }
  log += "END-OF-LOG:\r\n";
  return log;
}

std::string adifLog(const TrainingRunMetadata& run, const std::string& stationCallsign,
                    const std::vector<ExportedQso>& qsos) {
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
    appendAdif(log, "BAND", kBand);
    appendAdif(log, "FREQ", kFrequencyMhz);
    appendAdif(log, "MODE", "SSB");
    if (!qso.report.empty()) {
      appendAdif(log, "RST_SENT", qso.report);
      appendAdif(log, "RST_RCVD", qso.report);
    }
    appendAdif(log, isSerialNumber(qso.sentExchange) ? "STX" : "STX_STRING", qso.sentExchange);
    appendAdif(log, isSerialNumber(qso.receivedExchange) ? "SRX" : "SRX_STRING", qso.receivedExchange);
    appendAdif(log, "CONTEST_ID", sponsorContestName(run.contestId));
    appendAdif(log, "STATION_CALLSIGN", stationCallsign);
    log += "<EOR>\n";
  }
  return log;
}

}  // namespace voxtrel::training
