// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/qso_machines/call_of.h"

#include "contest_run/qso_machines/kind_as.h"
#include "contest_run/qso_machines/search_and_pounce_state.h"

namespace voxtrel::contest_run {

// Gives the call held by a QSO state of whichever kind, for callers that have only the base type.
// The kind selects the concrete type, and the result of kindAs is used without a test, so a
// state's kind must agree with its type. The reference leads into the state and must not outlive
// it.
const std::string& callOf(const SingleCallRunState& state) {
  switch (state.kind()) {
    case QsoStateKind::waitingSubmitCall:
      return kindAs<WaitingSubmitCall>(state)->call;
    case QsoStateKind::heAskForExchange:
      return kindAs<HeAskForExchange>(state)->call;
    case QsoStateKind::heRepeatCorrectCallAnswer:
      return kindAs<HeRepeatCorrectCallAnswer>(state)->call;
    case QsoStateKind::reportMyExchange:
      return kindAs<ReportMyExchange>(state)->call;
    case QsoStateKind::waitingSubmitMyExchange:
      return kindAs<WaitingSubmitMyExchange>(state)->call;
    case QsoStateKind::qsoEnd:
      return kindAs<QsoEnd>(state)->call;
    case QsoStateKind::spListeningCq:
      return kindAs<SpListeningCq>(state)->call;
    case QsoStateKind::spWaitingHisExchange:
      return kindAs<SpWaitingHisExchange>(state)->call;
    case QsoStateKind::spQsoEnd:
      return kindAs<SpQsoEnd>(state)->call;
    case QsoStateKind::heAsksOperator:
      return kindAs<HeAsksOperator>(state)->call;
  }
  // Reached only when the kind matches no case. The empty string is static because a reference to
  // a local one would dangle.
  static const std::string none;
  return none;
}

}  // namespace voxtrel::contest_run
