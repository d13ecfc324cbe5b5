// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/bounded_json.h"

#include <set>
#include <vector>

namespace voxtrel {

BoundedJson readBoundedJson(std::string_view text) {
  bool tooDeep = false;
  std::vector<std::set<std::string>> membersOfOpenObjects;
  std::string duplicate;
  // The member being read, to name where a value that cannot be held was.
  std::string lastMember;
  const nlohmann::json::parser_callback_t refuseDeepValues = [&](int depth, nlohmann::json::parse_event_t event,
                                                                 nlohmann::json& parsed) {
    if (depth > kMaxJsonDepth) tooDeep = true;
    using Event = nlohmann::json::parse_event_t;
    if (!tooDeep && event == Event::object_start) membersOfOpenObjects.emplace_back();
    if (!tooDeep && event == Event::object_end && !membersOfOpenObjects.empty()) membersOfOpenObjects.pop_back();
    if (!tooDeep && event == Event::key && parsed.is_string()) {
      lastMember = parsed.get<std::string>();
      if (!membersOfOpenObjects.empty() && !membersOfOpenObjects.back().insert(lastMember).second && duplicate.empty())
        duplicate = lastMember;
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
  } catch (const nlohmann::json::exception&) {
    // A number beyond what a double holds ("1e400"): the parser raises it as no syntax error.
    read.value = nlohmann::json(nlohmann::json::value_t::discarded);
    read.problem = lastMember.empty() ? "a number too large to be read"
                                      : "a number too large to be read in \"" + lastMember + "\"";
  }
  read.duplicateMember = std::move(duplicate);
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
