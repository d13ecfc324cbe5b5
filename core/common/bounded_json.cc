#include "common/bounded_json.h"

namespace voxtrel {

BoundedJson readBoundedJson(std::string_view text) {
  bool tooDeep = false;
  const nlohmann::json::parser_callback_t refuseDeepValues = [&tooDeep](int depth, nlohmann::json::parse_event_t,
                                                                        nlohmann::json&) {
    if (depth > kMaxJsonDepth) tooDeep = true;
    // Nothing below the limit is built, so the discarded document stays small.
    return !tooDeep;
  };
  BoundedJson read;
  try {
    read.value = nlohmann::json::parse(text, refuseDeepValues);
  } catch (const nlohmann::json::parse_error& error) {
    read.value = nlohmann::json(nlohmann::json::value_t::discarded);
    read.problem = "a syntax error at byte " + std::to_string(error.byte);
  }
  if (tooDeep) {
    read.value = nlohmann::json(nlohmann::json::value_t::discarded);
    read.problem = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  }
  return read;
}

nlohmann::json parseBoundedJson(std::string_view text) { return readBoundedJson(text).value; }

}  // namespace voxtrel
