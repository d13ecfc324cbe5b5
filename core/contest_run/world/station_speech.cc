// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/world/station_speech.h"

#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"

#include <optional>

namespace voxtrel::contest_run {
namespace {

// Turns a QSO state, an optional event and the speech context into a list of transmissions, made
// of recorded clips and spelled texts; no audio is loaded or played here. `stationSpeech` chooses
// by the state's kind, and in several states a part-call query or a question from the operator is
// answered in place of the usual speech. Otherwise the state's play type, or one built on the
// spot, goes through `speechOf`, which picks voice, speaker and parts. An empty list means that
// nobody speaks.
SpokenPart spelled(std::string voiceSet, std::string text) {
  return {.kind = SpokenPart::Kind::spelled, .voiceSet = std::move(voiceSet), .text = std::move(text)};
}

// For a clip, `text` holds the name of the recording and not words to spell.
SpokenPart clip(std::string voiceSet, std::string name) {
  return {.kind = SpokenPart::Kind::clip, .voiceSet = std::move(voiceSet), .text = std::move(name)};
}

// An exchange as the station with `callsign` says it; its signal report, where the contest has one, as
// the phrase `reportClip` (none: left out).
std::vector<SpokenPart> exchangeParts(const std::string& voice, const std::string& exchange,
                                      const std::string& callsign, const char* reportClip,
                                      const SpeechContext& context) {
  using Item = contest_type::SpokenExchangeItem;
  std::vector<SpokenPart> parts;
  // The split into items is the context's work; the callsign goes along with the exchange text
  // because the sender is part of the question. The order of the items is the order in which they
  // are spoken.
  for (auto& item : context.spokenExchange(exchange, callsign)) {
    switch (item.kind) {
      case Item::Kind::report:
        if (reportClip != nullptr) parts.push_back(clip(voice, reportClip));
        break;
      case Item::Kind::spelled:
        parts.push_back(spelled(voice, std::move(item.text)));
        break;
      case Item::Kind::word:
        // A word is played as a recording of its own and not spelled: text `X` becomes the clip
        // `Name/X.wav`.
        parts.push_back(clip(voice, "Name/" + item.text + ".wav"));
        break;
    }
  }
  return parts;
}

// Takes both lists by value and moves the parts over, so a caller that still needs its list must
// pass a copy.
std::vector<SpokenPart> joined(std::vector<SpokenPart> first, std::vector<SpokenPart> then) {
  for (auto& part : then) first.push_back(std::move(part));
  return first;
}

// What a QSO state's play type says in the caller's voice, or the operator's where it is his own.
std::vector<Transmission> speechOf(const AudioPlayType& playType, const std::string& speaker, bool resetsStream,
                                   const SpeechContext& context) {
  const std::string& caller = context.callerVoice;
  // The `kindAs` results below are used without a null check because the case label has already
  // settled the type. A case put under the wrong label would dereference null.
  switch (playType.kind()) {
    case AudioPlayKind::noPlay:
      return {};
    case AudioPlayKind::playCall:
      return {{.parts = {spelled(caller, kindAs<PlayCall>(playType)->call)},
               .speaker = speaker,
               .resetsStream = resetsStream}};
    case AudioPlayKind::playPileup: {
      Transmission pileup{.isPileup = true, .resetsStream = resetsStream};
      // Parts keep the order of the callsigns. That order carries meaning: `OnAirVoices::pileup`
      // takes the first voice it is given as the true caller. Without a `voiceOfCall` function,
      // all of them speak in the one caller's voice.
      for (const auto& call : kindAs<PlayPileup>(playType)->pileupCallsigns) {
        pileup.parts.push_back(spelled(context.voiceOfCall ? context.voiceOfCall(call) : caller, call));
      }
      return {pileup};
    }
    case AudioPlayKind::playExchange: {
      const auto* play = kindAs<PlayExchange>(playType);
      // `isMyAudio` decides four things that must agree: the voice set, the callsign the exchange
      // is worded for, the opening phrase, and the speaker, which stays blank for the operator.
      const std::string voice = play->isMyAudio ? kOperatorVoice : caller;
      const std::string& sender = play->isMyAudio ? context.stationCallsign : speaker;
      return {{.parts = exchangeParts(voice, play->exchange, sender,
                                      play->isMyAudio ? "EXCH.wav" : "ROGER_YOU_ARE_59.wav", context),
               .speaker = play->isMyAudio ? "" : speaker,
               .isMyAudio = play->isMyAudio,
               .resetsStream = resetsStream}};
    }
    case AudioPlayKind::playCallExchange: {
      // The call spoken here need not be the speaker's. In `spWaitingHisExchange` the station says
      // the operator's call before its exchange, while the transmission still carries the
      // station's call as speaker.
      const auto* play = kindAs<PlayCallExchange>(playType);
      const std::string voice = play->isMyAudio ? kOperatorVoice : caller;
      const std::string& sender = play->isMyAudio ? context.stationCallsign : play->call;
      return {{.parts = joined(
                   {spelled(voice, play->call)},
                   exchangeParts(voice, play->exchange, sender, play->isMyAudio ? "EXCH.wav" : "5_9.wav", context)),
               .speaker = play->isMyAudio ? "" : speaker,
               .isMyAudio = play->isMyAudio,
               .resetsStream = resetsStream}};
    }
    case AudioPlayKind::playCorrection: {
      const auto* play = kindAs<PlayCorrection>(playType);
      // The call is spelled twice after the "NO" so that the operator can catch what he got wrong;
      // the full exchange follows with the short report clip.
      return {{.parts = joined({clip(caller, "NO.wav"), spelled(caller, play->call), spelled(caller, play->call)},
                               exchangeParts(caller, play->exchange, play->call, "5_9.wav", context)),
               .speaker = speaker,
               .resetsStream = resetsStream}};
    }
    case AudioPlayKind::playCorrectedExchange: {
      const auto* play = kindAs<PlayCorrectedExchange>(playType);
      // The report phrase goes with the wrong exchange, and the null clip leaves it out of the
      // right one. If 12 was sent for 13, this gives: report, 12, correction, 13.
      std::vector<SpokenPart> parts = exchangeParts(caller, play->wrong, speaker, "ROGER_YOU_ARE_59.wav", context);
      parts.push_back(clip(caller, "CORRECTION.wav"));
      return {{.parts = joined(std::move(parts), exchangeParts(caller, play->exchange, speaker, nullptr, context)),
               .speaker = speaker,
               .resetsStream = resetsStream}};
    }
    case AudioPlayKind::playSearchAndPounce:
      // The station calling CQ, heard as the operator tunes to it.
      return {{.parts = {clip(kOperatorVoice, "CQ.wav"), spelled(caller, kindAs<PlaySearchAndPounce>(playType)->call)},
               .speaker = speaker,
               .resetsStream = resetsStream}};
  }
  // Reached when no case matched, as with a play kind added without a case here: it stays silent.
  return {};
}

// Accepts a null event, so callers can test without checking first.
bool isEvent(const SingleCallRunEvent* event, QsoEventKind kind) { return event != nullptr && event->kind() == kind; }

// What a station asked "NR?" or "CALL?" says: only that part. None for any other event.
std::optional<Transmission> answerToQuestion(const SingleCallRunEvent* event, const std::string& call,
                                             const std::string& exchange, const SpeechContext& context) {
  if (isEvent(event, QsoEventKind::askCall))
    return Transmission{.parts = {spelled(context.callerVoice, call)}, .speaker = call};
  if (isEvent(event, QsoEventKind::askExchange)) {
    // The null clip drops the signal report, so he repeats the rest of his exchange alone.
    return Transmission{.parts = exchangeParts(context.callerVoice, exchange, call, nullptr, context), .speaker = call};
  }
  return std::nullopt;
}

// The callers whose call holds the part the operator sent with "AGN?", the true caller first when he is one
// of them; each calls again, all at once when there are several.
std::vector<Transmission> answersToQuery(const std::string& partial, const std::string& call,
                                         const std::vector<std::string>& pileup, const SpeechContext& context) {
  std::vector<std::string> answering;
  // A pile-up of fewer than two counts as none, and `call` alone is tested. For the part `1A`, a
  // pile-up of `K1AA`, `W2BB` and `N1AC` gives `K1AA` and `N1AC`, in that order. An empty part is
  // found in every call, so then all would answer.
  for (const auto& caller : pileup.size() < 2 ? std::vector<std::string>{call} : pileup) {
    if (caller.find(partial) != std::string::npos) answering.push_back(caller);
  }
  // Added without being tested against the part, so this station answers even when its call
  // doesn't hold it, and can turn a single answer into a pile-up.
  if (!context.alsoAnswering.empty()) answering.push_back(context.alsoAnswering);
  auto voiceOf = [&](const std::string& caller) {
    return context.voiceOfCall ? context.voiceOfCall(caller) : context.callerVoice;
  };
  // Nobody's call holds the part, so the operator hears nothing.
  if (answering.empty()) return {};
  // A lone answer is an ordinary transmission with a named speaker; several are marked as a
  // pile-up and name none.
  if (answering.size() == 1)
    return {{.parts = {spelled(voiceOf(answering.front()), answering.front())}, .speaker = answering.front()}};
  Transmission together{.isPileup = true};
  for (const auto& caller : answering) together.parts.push_back(spelled(voiceOf(caller), caller));
  return {together};
}

// Null for no event or for one of another kind. Otherwise the pointer leads into the event itself,
// so it must not be kept longer than the event.
const std::string* queriedPart(const SingleCallRunEvent* event) {
  const auto* query = event != nullptr ? kindAs<QueryPartialCall>(*event) : nullptr;
  return query != nullptr ? &query->partial : nullptr;
}

void append(std::vector<Transmission>& to, std::vector<Transmission> more) {
  for (auto& transmission : more) to.push_back(std::move(transmission));
}

}  // namespace

std::vector<Transmission> stationSpeech(const SingleCallRunState& state, const SingleCallRunEvent* event,
                                        const SpeechContext& context) {
  const std::string& caller = context.callerVoice;
  const std::string* partial = queriedPart(event);
  switch (state.kind()) {
    case QsoStateKind::waitingSubmitCall: {
      const auto* waiting = kindAs<WaitingSubmitCall>(state);
      // The query is looked at before the questions and the play type, and its answer is final: if
      // no call matches, the result is silence and not the usual call.
      if (partial != nullptr) return answersToQuery(*partial, waiting->call, waiting->pileupCallsigns, context);
      if (auto answer = answerToQuestion(event, waiting->call, waiting->exchange, context)) return {*answer};
      // A lone caller may give his exchange along with his call. With two or more calling, the
      // flag is ignored and the state's own play type is used.
      if (context.exchangeUnasked && waiting->pileupCallsigns.size() < 2)
        return speechOf(PlayCallExchange(waiting->call, waiting->exchange, false), waiting->call, false, context);
      return speechOf(*waiting->playType, waiting->call, false, context);
    }
    case QsoStateKind::heAsksOperator: {
      const auto* asking = kindAs<HeAsksOperator>(state);
      // The last branch takes whatever is neither `again` nor `number`, so a new question would be
      // heard as "CALL?" until it gets a branch here.
      const char* question = asking->question == CallerQuestion::again    ? "AGN.wav"
                             : asking->question == CallerQuestion::number ? "NR.wav"
                                                                          : "CALL.wav";
      return {{.parts = {clip(caller, question)}, .speaker = asking->call}};
    }
    case QsoStateKind::heRepeatCorrectCallAnswer: {
      const std::string& call = kindAs<HeRepeatCorrectCallAnswer>(state)->call;
      // The empty pile-up makes his own call the one tested; a station in `alsoAnswering` can
      // still join him.
      if (partial != nullptr) return answersToQuery(*partial, call, {}, context);
      return {{.parts = {spelled(caller, call)}, .speaker = call}};
    }
    case QsoStateKind::heAskForExchange: {
      Transmission ask{.speaker = kindAs<HeAskForExchange>(state)->call};
      // The call he says first is the operator's, not his own, and it must be added before the
      // clip to be heard ahead of "NR?".
      if (kindAs<HeAskForExchange>(state)->repeatMyCall) ask.parts.push_back(spelled(caller, context.stationCallsign));
      ask.parts.push_back(clip(caller, "NR.wav"));
      return {ask};
    }
    case QsoStateKind::reportMyExchange:
      // `true` resets the stream, so the report cuts off what is still playing. The callers'
      // answers pass false and are heard after it.
      return speechOf(*kindAs<ReportMyExchange>(state)->playType, kindAs<ReportMyExchange>(state)->call, true, context);
    case QsoStateKind::waitingSubmitMyExchange: {
      const auto* waiting = kindAs<WaitingSubmitMyExchange>(state);
      // Questions are answered here, but a part-call query has no branch of its own in this state
      // and leads to the play type.
      if (auto answer = answerToQuestion(event, waiting->call, waiting->exchange, context)) return {*answer};
      return speechOf(*waiting->playType, waiting->call, false, context);
    }
    case QsoStateKind::qsoEnd: {
      Transmission thanks{.isMyAudio = true, .resetsStream = true};
      // When the call was corrected, the operator says the right one before his thanks; otherwise
      // the thanks stand alone.
      if (const auto& corrected = kindAs<QsoEnd>(state)->correctedCall)
        thanks.parts.push_back(spelled(kOperatorVoice, *corrected));
      thanks.parts.push_back(clip(kOperatorVoice, "TU_QRZ.wav"));
      return {thanks};
    }
    case QsoStateKind::spListeningCq: {
      // A retry hears the same CQ again after what is playing; tuning to a new station cuts it off.
      const bool isRetry = isEvent(event, QsoEventKind::retry);
      const auto* listening = kindAs<SpListeningCq>(state);
      if (partial != nullptr) return answersToQuery(*partial, listening->call, {}, context);
      if (auto answer = answerToQuestion(event, listening->call, listening->exchange, context)) return {*answer};
      return speechOf(PlaySearchAndPounce(listening->call), listening->call, !isRetry, context);
    }
    case QsoStateKind::spWaitingHisExchange: {
      std::vector<Transmission> heard;
      // A pounce makes two transmissions: the operator's call, which cuts off the CQ, and then the
      // station's answer, which waits its turn. On other events the station's part is heard alone.
      if (event != nullptr && event->kind() == QsoEventKind::spPounce) {
        heard.push_back(
            {.parts = {spelled(kOperatorVoice, context.stationCallsign)}, .isMyAudio = true, .resetsStream = true});
      }
      const auto* waiting = kindAs<SpWaitingHisExchange>(state);
      // An event has one kind, so if this is a question it was no pounce, and `heard` is still
      // empty when the answer is returned in its place.
      if (auto answer = answerToQuestion(event, waiting->call, waiting->exchange, context)) return {*answer};
      append(heard, speechOf(PlayCallExchange(context.stationCallsign, waiting->exchange, false), waiting->call, false,
                             context));
      return heard;
    }
    case QsoStateKind::spQsoEnd: {
      // The call passed as speaker has no effect here: with `isMyAudio` true, `speechOf` leaves
      // the speaker blank and words the exchange for the operator's own callsign.
      std::vector<Transmission> heard = speechOf(PlayExchange(kindAs<SpQsoEnd>(state)->myExchange, true),
                                                 kindAs<SpQsoEnd>(state)->call, true, context);
      heard.push_back({.parts = {clip(kOperatorVoice, "TU_QRZ.wav")}});
      return heard;
    }
  }
  return {};
}

}  // namespace voxtrel::contest_run
