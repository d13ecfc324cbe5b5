#include "common/bounded_json.h"

namespace voxtrel {

nlohmann::json parseBoundedJson(std::string_view text) {
  bool tooDeep = false;
  const nlohmann::json::parser_callback_t refuseDeepValues = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                        nlohmann::json&) {
    if (depth > kMaxJsonDepth) tooDeep = true;
    // Nothing below the limit is built, so the discarded document stays small.
    return !tooDeep;
  };
  nlohmann::json parsed = nlohmann::json::parse(text, refuseDeepValues, false);
  if (tooDeep) return nlohmann::json(nlohmann::json::value_t::discarded);
  return parsed;
}

}  // namespace voxtrel
