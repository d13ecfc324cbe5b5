// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/qso_machines/single_call_state_machine.h"

#include "common/type_name.h"
#include "logging/log.h"

namespace voxtrel::contest_run {

// Wraps `next` in a listener that logs first and forwards second, so a log line comes before
// whatever the attempt sets off. The text is built only when info logging is enabled, while `next`
// is called either way, and an empty `next` is simply skipped.
SingleCallTransitionListener loggingTransitionListener(SingleCallTransitionListener next) {
  return [next = std::move(next)](const SingleCallTransition& transition) {
    auto& logger = logging::log();
    if (logger.isEnabled(logging::LogLevel::info)) {
      const auto* valid = dynamic_cast<const SingleCallTransitionValid*>(&transition);
      std::string message = "onTransition: from=";
      message += shortTypeName(typeid(*transition.fromState));
      message += " to=";
      message += valid != nullptr ? shortTypeName(typeid(*valid->toState)) : std::string("null");
      message += " event=";
      message += shortTypeName(typeid(*transition.event));
      logger.info(message, "contest.state");
    }
    if (next) next(transition);
  };
}

}  // namespace voxtrel::contest_run
