// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/operator/enter_sends.h"

namespace voxtrel::contest_run {

std::vector<OperationEvent> enterSends(QsoStateKind state, bool hasCall, bool hasExchange) {
  switch (state) {
    case QsoStateKind::waitingSubmitCall:
    case QsoStateKind::heRepeatCorrectCallAnswer:
      // With an exchange typed as well, Enter has nothing to send yet: the caller has not sent his.
      if (hasCall && !hasExchange) return {OperationEvent::hisCall, OperationEvent::exch};
      return {};
    case QsoStateKind::waitingSubmitMyExchange:
      if (hasCall && hasExchange) return {OperationEvent::tu};
      return {};
    case QsoStateKind::spListeningCq:
      if (hasCall) return {OperationEvent::myCall};
      return {};
    case QsoStateKind::spWaitingHisExchange:
      if (hasCall && hasExchange) return {OperationEvent::exch};
      return {};
    case QsoStateKind::heAsksOperator:
      // The report sent again answers a caller who asked for it, his exchange typed ahead or not.
      if (hasCall) return {OperationEvent::hisCall, OperationEvent::exch};
      return {};
    case QsoStateKind::reportMyExchange:
      // Kept until the caller's exchange has been heard, then it logs him.
      if (hasCall && hasExchange) return {OperationEvent::tu};
      return {};
    case QsoStateKind::qsoEnd:
      // Kept until the TU is out, then the report answers the station typed.
      if (hasCall && !hasExchange) return {OperationEvent::hisCall, OperationEvent::exch};
      return {};
    case QsoStateKind::heAskForExchange:
    case QsoStateKind::spQsoEnd:
      return {};
  }
  return {};
}

}  // namespace voxtrel::contest_run
