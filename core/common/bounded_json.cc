/*
 * Parses JSON through a parser callback that watches depth and member names as the text is read.
 * The callback only sets flags; the result is settled after parsing.
 */
#include "common/bounded_json.h"

#include <set>
#include <vector>

namespace voxtrel {

BoundedJson readBoundedJson(std::string_view text) {
  bool tooDeep = false;
  // One set of names per open object, innermost last, so a name repeated in a nested or sibling
  // object is no duplicate. {"name":1,"name":2} reports "name".
  std::vector<std::set<std::string>> membersOfOpenObjects;
  std::string duplicate;
  const nlohmann::json::parser_callback_t refuseDeepValues = [&](int depth, nlohmann::json::parse_event_t event,
                                                                 nlohmann::json& parsed) {
    if (depth > kMaxJsonDepth) tooDeep = true;
    using Event = nlohmann::json::parse_event_t;
    if (!tooDeep && event == Event::object_start) membersOfOpenObjects.emplace_back();
    if (!tooDeep && event == Event::object_end && !membersOfOpenObjects.empty()) membersOfOpenObjects.pop_back();
    if (!tooDeep && event == Event::key && !membersOfOpenObjects.empty() && parsed.is_string() &&
        !membersOfOpenObjects.back().insert(parsed.get<std::string>()).second && duplicate.empty()) {
      duplicate = parsed.get<std::string>();
    }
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
  read.duplicateMember = std::move(duplicate);
  // Comes after the catch so that excessive depth replaces any syntax error as the problem.
  if (tooDeep) {
    read.value = nlohmann::json(nlohmann::json::value_t::discarded);
    read.problem = "nesting deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  }
  return read;
}

// Drops the problem and the duplicate: a document naming a member twice still comes back as a
// value.
nlohmann::json parseBoundedJson(std::string_view text) { return readBoundedJson(text).value; }

}  // namespace voxtrel
