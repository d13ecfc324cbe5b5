// SPDX-License-Identifier: GPL-3.0-or-later
// What the station says in each QSO state, as a table: which parts, in which voice, in which order,
// whose transmission it is and whether it cuts off what is playing.
#include "contest_run/world/station_speech.h"

#include <gtest/gtest.h>

#include "contest_run/qso_machines/search_and_pounce_event.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"

namespace voxtrel::contest_run {
namespace {

// Passes hand-built QSO states and events to stationSpeech and compares the whole returned list,
// so an extra or misplaced transmission fails just as a wrong word does. No state machine runs: a
// null event leaves the state to speak for itself, while a retry or a question changes what the
// same state says. The context supplies the voices, the operator's call and the contest's way of
// speaking an exchange, and the later tests replace one of its callbacks to vary that part alone.
// The two voice names differ so that a part given to the wrong side shows up.
constexpr const char* kCaller = "JP";
constexpr const char* kOperator = "Global";

// The last field holds the text to speak here but a sound file's name in clip(), so the kind
// decides how it is to be read.
SpokenPart spelled(const char* voice, const char* text) { return {SpokenPart::Kind::spelled, voice, text}; }
SpokenPart clip(const char* voice, const char* name) { return {SpokenPart::Kind::clip, voice, name}; }

// Marks the exchange as the contest speaks it, so the table shows where the contest had its say.
SpeechContext context() {
  // voiceOfCall is not set here, so with this context the callers of a pile-up all speak in
  // callerVoice.
  return {.callerVoice = kCaller,
          .stationCallsign = "DL1ABC",
          .spokenExchange = [](const std::string& exchange, const std::string&) {
            // The report item has no text: stationSpeech picks its clip by the state, EXCH.wav for
            // the operator, ROGER_YOU_ARE_59.wav for the caller, 5_9.wav for a station answering a
            // pounce. The exchange itself is put in brackets, so "59 14" is expected as "<59 14>".
            return std::vector<contest_type::SpokenExchangeItem>{
                {.kind = contest_type::SpokenExchangeItem::Kind::report}, {.text = "<" + exchange + ">"}};
          }};
}

struct Case {
  const char* name;
  SingleCallRunStatePtr state;
  // May be null, and is then handed to stationSpeech as a null pointer.
  SingleCallRunEventPtr event;
  // In the order they are sent; an empty list means silence.
  std::vector<Transmission> heard;
};

TEST(StationSpeechTest, EachStateSaysItsPartsInItsVoices) {
  const auto pounce = std::make_shared<SpPounce>();
  const auto retry = std::make_shared<Retry>();
  // The flag says whose exchange it is: true is spoken in the operator's voice, false in the
  // caller's.
  const auto myExchange = std::make_shared<PlayExchange>("59 14", true);
  const auto hisExchange = std::make_shared<PlayExchange>("59 25", false);
  const auto callAndExchange = std::make_shared<PlayCallExchange>("JA1XYZ", "59 14", true);
  // A lone caller is named in speaker; a pile-up sets isPileup and names nobody. The operator's
  // own transmissions set isMyAudio and resetsStream, so they cut off what is playing, while
  // answers queue behind them. That is why a pounce gives two entries: the operator's call resets
  // the stream and the station's answer does not. Tuning to a new station also resets, but its
  // repeated CQ does not. CQ.wav is in the operator's voice even there, so the voice alone does
  // not tell whose transmission it is.
  const std::vector<Case> cases{
      {"one caller calls",
       std::make_shared<WaitingSubmitCall>("JA1XYZ", "59 25"),
       nullptr,
       {{.parts = {spelled(kCaller, "JA1XYZ")}, .speaker = "JA1XYZ"}}},
      {"a pile-up calls at once",
       std::make_shared<WaitingSubmitCall>("JA1XYZ", "59 25", std::vector<std::string>{"JA1XYZ", "JH2ABC"}),
       nullptr,
       {{.parts = {spelled(kCaller, "JA1XYZ"), spelled(kCaller, "JH2ABC")}, .isPileup = true}}},
      {"the caller repeats his call",
       std::make_shared<HeRepeatCorrectCallAnswer>("JA1XYZ", "59 25", std::vector<std::string>{}, "JA1XY"),
       nullptr,
       {{.parts = {spelled(kCaller, "JA1XYZ")}, .speaker = "JA1XYZ"}}},
      {"the caller asks for the number",
       std::make_shared<HeAskForExchange>("JA1XYZ", "59 25", "JA1XYZ", false),
       nullptr,
       {{.parts = {clip(kCaller, "NR.wav")}, .speaker = "JA1XYZ"}}},
      {"the caller says the operator's call and asks for the number",
       std::make_shared<HeAskForExchange>("JA1XYZ", "59 25", "JA1XYZ", true),
       nullptr,
       {{.parts = {spelled(kCaller, "DL1ABC"), clip(kCaller, "NR.wav")}, .speaker = "JA1XYZ"}}},
      {"the operator reports his exchange, cutting off the caller",
       std::make_shared<ReportMyExchange>("JA1XYZ", "59 25", "JA1XYZ", myExchange, true),
       nullptr,
       {{.parts = {clip(kOperator, "EXCH.wav"), spelled(kOperator, "<59 14>")},
         .isMyAudio = true,
         .resetsStream = true}}},
      {"the operator sends call and exchange",
       std::make_shared<ReportMyExchange>("JA1XYZ", "59 25", "JA1XYZ", callAndExchange, false),
       nullptr,
       {{.parts = {spelled(kOperator, "JA1XYZ"), clip(kOperator, "EXCH.wav"), spelled(kOperator, "<59 14>")},
         .isMyAudio = true,
         .resetsStream = true}}},
      {"the caller sends his exchange",
       std::make_shared<WaitingSubmitMyExchange>("JA1XYZ", "59 25", "JA1XYZ", hisExchange, true),
       nullptr,
       {{.parts = {clip(kCaller, "ROGER_YOU_ARE_59.wav"), spelled(kCaller, "<59 25>")}, .speaker = "JA1XYZ"}}},
      {"nothing to say",
       std::make_shared<WaitingSubmitMyExchange>("JA1XYZ", "59 25", "JA1XYZ", std::make_shared<NoPlay>(), true),
       nullptr,
       {}},
      {"the operator thanks",
       std::make_shared<QsoEnd>("JA1XYZ", "59 25", "JA1XYZ", "59 25", std::nullopt),
       nullptr,
       {{.parts = {clip(kOperator, "TU_QRZ.wav")}, .isMyAudio = true, .resetsStream = true}}},
      {"the operator corrects the call and thanks",
       std::make_shared<QsoEnd>("JA1XYZ", "59 25", "JA1XY", "59 25", "JA1XYZ"),
       nullptr,
       {{.parts = {spelled(kOperator, "JA1XYZ"), clip(kOperator, "TU_QRZ.wav")},
         .isMyAudio = true,
         .resetsStream = true}}},
      {"tuning to a station calling CQ",
       std::make_shared<SpListeningCq>("JA1XYZ", "59 25"),
       nullptr,
       {{.parts = {clip(kOperator, "CQ.wav"), spelled(kCaller, "JA1XYZ")}, .speaker = "JA1XYZ", .resetsStream = true}}},
      {"the station calls CQ again",
       std::make_shared<SpListeningCq>("JA1XYZ", "59 25"),
       retry,
       {{.parts = {clip(kOperator, "CQ.wav"), spelled(kCaller, "JA1XYZ")}, .speaker = "JA1XYZ"}}},
      {"the operator pounces and the station answers",
       std::make_shared<SpWaitingHisExchange>("JA1XYZ", "59 25"),
       pounce,
       {{.parts = {spelled(kOperator, "DL1ABC")}, .isMyAudio = true, .resetsStream = true},
        {.parts = {spelled(kCaller, "DL1ABC"), clip(kCaller, "5_9.wav"), spelled(kCaller, "<59 25>")},
         .speaker = "JA1XYZ"}}},
      {"the station repeats its answer",
       std::make_shared<SpWaitingHisExchange>("JA1XYZ", "59 25"),
       retry,
       {{.parts = {spelled(kCaller, "DL1ABC"), clip(kCaller, "5_9.wav"), spelled(kCaller, "<59 25>")},
         .speaker = "JA1XYZ"}}},
      {"the operator sends his exchange and the station thanks",
       std::make_shared<SpQsoEnd>("JA1XYZ", "59 25", "59 14"),
       std::make_shared<SpSubmitHisExchange>("59 14"),
       {{.parts = {clip(kOperator, "EXCH.wav"), spelled(kOperator, "<59 14>")},
         .isMyAudio = true,
         .resetsStream = true},
        {.parts = {clip(kOperator, "TU_QRZ.wav")}}}},
  };
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a failure, and the row's name tells which one
    // failed.
    EXPECT_EQ(stationSpeech(*c.state, c.event.get(), context()), c.heard) << c.name;
  }
}

// Asked for part of a call, only the callers whose call holds it call again (nobody: silence until the
// retry); asked "NR?" or "CALL?", the station says only that part, in run and search-and-pounce alike.
TEST(StationSpeechTest, QuestionsBringBackOnlyWhatWasAskedFor) {
  const auto query = [](const char* partial) { return std::make_shared<QueryPartialCall>(partial); };
  const auto askCall = std::make_shared<AskCall>();
  const auto askExchange = std::make_shared<AskExchange>();
  // The calls are chosen so that a part can match two, one or none: XY is in JA1XYZ and JH2XYA, K1
  // only in K1ABC, W9 in none of them.
  const auto pileup =
      std::make_shared<WaitingSubmitCall>("JA1XYZ", "59 25", std::vector<std::string>{"JA1XYZ", "JH2XYA", "K1ABC"});
  const auto hisExchange = std::make_shared<PlayExchange>("59 25", false);
  // Left alone this state sends the whole exchange, as the table above shows; the questions below
  // must replace that, not add to it.
  const auto exchangeComing = std::make_shared<WaitingSubmitMyExchange>("JA1XYZ", "59 25", "JA1XYZ", hisExchange, true);
  const auto listening = std::make_shared<SpListeningCq>("JA1XYZ", "59 25");
  const auto answered = std::make_shared<SpWaitingHisExchange>("JA1XYZ", "59 25");
  // resetsStream stays off: an answer to a question does not cut off what is playing.
  const Transmission hisCall{.parts = {spelled(kCaller, "JA1XYZ")}, .speaker = "JA1XYZ"};
  // Only the exchange, without the ROGER_YOU_ARE_59.wav or 5_9.wav clip that comes before it in
  // the full answer.
  const Transmission hisExchangeAlone{.parts = {spelled(kCaller, "<59 25>")}, .speaker = "JA1XYZ"};
  // A part may match anywhere in a call: 1X is found in the middle of JA1XYZ. When a query leaves
  // one caller of a pile-up, the result is an ordinary single transmission with speaker set and
  // isPileup off. CALL? is not a search, so it brings back the true caller alone and leaves his
  // companions silent.
  const std::vector<Case> cases{
      {"two callers hold XY",
       pileup,
       query("XY"),
       {{.parts = {spelled(kCaller, "JA1XYZ"), spelled(kCaller, "JH2XYA")}, .isPileup = true}}},
      {"one companion holds K1", pileup, query("K1"), {{.parts = {spelled(kCaller, "K1ABC")}, .speaker = "K1ABC"}}},
      {"nobody holds W9", pileup, query("W9"), {}},
      {"a single caller holding the part",
       std::make_shared<WaitingSubmitCall>("JA1XYZ", "59 25"),
       query("1X"),
       {hisCall}},
      {"the caller repeating his call, asked for a part he lacks",
       std::make_shared<HeRepeatCorrectCallAnswer>("JA1XYZ", "59 25", std::vector<std::string>{}, "JA1XY"),
       query("K1"),
       {}},
      {"CALL? in a pile-up: only the true caller", pileup, askCall, {hisCall}},
      {"NR? while his exchange comes", exchangeComing, askExchange, {hisExchangeAlone}},
      {"CALL? while his exchange comes", exchangeComing, askCall, {hisCall}},
      {"CALL? to a station calling CQ", listening, askCall, {hisCall}},
      {"a query to a station calling CQ", listening, query("JA"), {hisCall}},
      {"NR? to the station that answered", answered, askExchange, {hisExchangeAlone}},
      {"CALL? to the station that answered", answered, askCall, {hisCall}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(stationSpeech(*c.state, c.event.get(), context()), c.heard) << c.name;
  }
}

// With on-air sound a pile-up is no choir of clones: each caller speaks in his own country's voice.
TEST(StationSpeechTest, OnTheAirEachCallerOfAPileUpSpeaksInHisOwnVoiceSet) {
  SpeechContext onAir = context();
  // Calls beginning with J get one voice and the rest another. K1ABC stands between two J calls,
  // so the voice must be looked up for each call and the order of the pile-up kept.
  onAir.voiceOfCall = [](const std::string& call) { return call.starts_with("J") ? "JP" : "US"; };
  const WaitingSubmitCall pileup("JA1XYZ", "59 25", {"JA1XYZ", "K1ABC", "JH2ABC"});
  const std::vector<Transmission> heard{
      {.parts = {spelled("JP", "JA1XYZ"), spelled("US", "K1ABC"), spelled("JP", "JH2ABC")}, .isPileup = true}};
  EXPECT_EQ(stationSpeech(pileup, nullptr, onAir), heard);
}

// A contest without a signal report (the NAQP) says none, and a first name is its own clip, in the voice
// of whoever sends it.
TEST(StationSpeechTest, AnExchangeIsSaidAsItsContestSaysIt) {
  using Item = contest_type::SpokenExchangeItem;
  SpeechContext naqp = context();
  // The exchange text is ignored and the callsign decides the name: DL1ABC, the operator's call in
  // the context, gives HANS and other calls give BOB. The clip heard therefore shows whether
  // stationSpeech passed the sender's callsign.
  naqp.spokenExchange = [](const std::string&, const std::string& callsign) {
    // A word item becomes a clip named after it, so BOB is expected as Name/BOB.wav, while the
    // item without a kind is spelled. With no report item, no report clip may appear.
    return std::vector<Item>{{.kind = Item::Kind::word, .text = callsign == "DL1ABC" ? "HANS" : "BOB"}, {.text = "MA"}};
  };
  // The flag is false, so this is the other station's exchange: W1XYZ is looked up and the
  // caller's voice is used.
  const WaitingSubmitMyExchange his("W1XYZ", "BOB MA", "W1XYZ", std::make_shared<PlayExchange>("BOB MA", false), true);
  const std::vector<Transmission> heard{
      {.parts = {clip(kCaller, "Name/BOB.wav"), spelled(kCaller, "MA")}, .speaker = "W1XYZ"}};
  EXPECT_EQ(stationSpeech(his, nullptr, naqp), heard);
  const ReportMyExchange mine("W1XYZ", "BOB MA", "W1XYZ", std::make_shared<PlayExchange>("HANS", true), true);
  // MA comes after HANS too, because the callback gives it to either sender; the name and the
  // voice change, and as the operator's own transmission it resets the stream.
  const std::vector<Transmission> said{
      {.parts = {clip(kOperator, "Name/HANS.wav"), spelled(kOperator, "MA")}, .isMyAudio = true, .resetsStream = true}};
  EXPECT_EQ(stationSpeech(mine, nullptr, naqp), said);
}

}  // namespace
}  // namespace voxtrel::contest_run
