// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/contest_file.h"

#include <algorithm>
#include <array>
#include <regex>

#include "common/bounded_json.h"
#include "common/utf8.h"

namespace voxtrel::contest_type {
namespace {

using nlohmann::json;

// Turns the text of a contest file into a ContestDefinition::Rules, or into the first problem
// found in it. readContestFile checks the size, the JSON form and repeated members, then rulesOf
// takes the members in a fixed order and hands them to small readers that either return a checked
// value or call refuse. refuse throws, and the one catch in readContestFile makes the exception a
// returned ContestFileProblem. The exchange has to be read before the multipliers and the Cabrillo
// location, since both are checked against the field kinds its choices send.
constexpr std::size_t kMostChoices = 8;
// Bounds the multiplier and cabrilloLocation lists as well as the fields of one choice;
// kMostChoices likewise bounds an "except" list.
constexpr std::size_t kMostFields = 8;
constexpr int kMostPoints = 1000;

// Raised at the first problem; caught once, at the top.
struct Refusal {
  ContestFileProblem problem;
};

// Has to stay noreturn: callers dereference an optional or an iterator right after the test that
// refuses an empty one.
[[noreturn]] void refuse(std::string field, std::string expected) {
  throw Refusal{{std::move(field), std::move(expected)}};
}

// `path` is a prefix that is empty or ends in a dot, so "exchange[0]." and "fields" are reported
// as "exchange[0].fields". The reference given back points into the document and lives no longer
// than it.
const json& member(const json& object, const std::string& path, const std::string& name) {
  const auto found = object.find(name);
  if (found == object.end()) refuse(path + name, "a member \"" + name + "\"");
  return *found;
}

// Control characters would break the lines of a log or a Cabrillo header; a direction override would make
// one contest's name read as another's.
std::string text(const json& value, const std::string& field, std::size_t most) {
  const auto refused = [&] { refuse(field, "a text of 1 to " + std::to_string(most) + " characters"); };
  if (!value.is_string()) refused();
  const auto& content = value.get_ref<const std::string&>();
  // The limit is on characters, not bytes: with a limit of 60, a name of 60 two-byte letters
  // passes though it takes 120 bytes.
  const auto characters = utf8Characters(content);
  if (characters.empty() || characters.size() > most) refused();
  if (hasControlOrDirectionCharacters(content)) refuse(field, "a text without control or text-direction characters");
  return content;
}

int number(const json& value, const std::string& field, int least, int most) {
  // Compares in 64 bits before narrowing, as 4294967297 would become 1 in a 32-bit int. An
  // unsigned value beyond the signed range turns negative here and so falls below `least`, which
  // callers give as 0. A number written as 2.0 is not an integer to the parser and is refused.
  if (!value.is_number_integer() || value.get<std::int64_t>() < least || value.get<std::int64_t>() > most) {
    refuse(field, "a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  }
  return value.get<int>();
}

// An empty list is refused too, so an optional list is left out of the file rather than given
// empty.
const json& array(const json& value, const std::string& field, std::size_t most) {
  if (!value.is_array() || value.empty() || value.size() > most) {
    refuse(field, "a list of 1 to " + std::to_string(most) + " entries");
  }
  return value;
}

// Refuses the first member not in `known`. Without this, a misspelt optional member would go
// unnoticed and its default would apply.
void onlyMembers(const json& object, const std::string& path, std::initializer_list<std::string_view> known) {
  // Cuts the dot off the prefix to name the object itself: "points." becomes "points", while the
  // whole document keeps its empty name.
  if (!object.is_object()) refuse(path.empty() ? path : path.substr(0, path.size() - 1), "an object");
  for (const auto& [name, value] : object.items()) {
    if (std::find(known.begin(), known.end(), name) != known.end()) continue;
    std::string names;
    for (const auto knownName : known) names += (names.empty() ? "" : ", ") + std::string(knownName);
    refuse(path + name, "one of the members " + names);
  }
}

StationGroup group(const json& value, const std::string& field) {
  // The type is tested first because get_ref on a value that is no string throws the JSON
  // library's own exception, which the catch for Refusal in readContestFile would let through.
  const auto found = value.is_string() ? stationGroupNamed(value.get_ref<const std::string&>()) : std::nullopt;
  if (!found) refuse(field, "a station group: " + stationGroupNames());
  return *found;
}

ExchangeFieldKind fieldKind(const json& value, const std::string& field) {
  const auto found = value.is_string() ? exchangeFieldKindNamed(value.get_ref<const std::string&>()) : std::nullopt;
  if (!found) refuse(field, "a field kind: " + kindNames());
  return *found;
}

// Keeps the choices in file order, which carries meaning: the first one that holds a station
// applies, so a choice without "stations" hides those after it.
std::vector<ExchangeChoice> exchangeChoices(const json& value) {
  std::vector<ExchangeChoice> choices;
  const json& entries = array(value, "exchange", kMostChoices);
  for (std::size_t c = 0; c < entries.size(); ++c) {
    const std::string path = "exchange[" + std::to_string(c) + "].";
    const json& entry = entries[c];
    onlyMembers(entry, path, {"stations", "fields"});
    ExchangeChoice choice;
    if (entry.contains("stations")) choice.stations = group(entry["stations"], path + "stations");
    const json& fields = array(member(entry, path, "fields"), path + "fields", kMostFields);
    for (std::size_t f = 0; f < fields.size(); ++f) {
      const auto kind = fieldKind(fields[f], path + "fields[" + std::to_string(f) + "]");
      // A repeated kind would make it unclear which of two values a field multiplier or the
      // Cabrillo location means.
      if (std::find(choice.fields.begin(), choice.fields.end(), kind) != choice.fields.end()) {
        refuse(path + "fields[" + std::to_string(f) + "]", "each field kind once");
      }
      choice.fields.push_back(kind);
    }
    // Report and callsign are not typed, so a choice of only these would leave the operator
    // nothing to enter.
    if (std::none_of(choice.fields.begin(), choice.fields.end(), isTyped)) {
      refuse(path + "fields", "at least one field the operator types (not only report and callsign)");
    }
    choices.push_back(std::move(choice));
  }
  return choices;
}

// Reads one of two forms, told apart by "fixed". The optional members stay unset when absent,
// which differs from 0: "sameCountry": 0 makes a QSO with one's own entity worth nothing, while
// leaving it out lets the continent rule decide.
PointsRule pointsRule(const json& value) {
  PointsRule points;
  // A value that is no object skips this branch and is refused by the onlyMembers call below it.
  if (value.is_object() && value.contains("fixed")) {
    // "fixed" stands alone: any continent or country member beside it is refused rather than
    // ignored.
    onlyMembers(value, "points.", {"fixed"});
    points.fixed = number(value["fixed"], "points.fixed", 0, kMostPoints);
    return points;
  }
  onlyMembers(value, "points.",
              {"sameCountry", "sameContinent", "otherContinent", "unknownContinent", "northAmericaOtherCountry"});
  // Both continent values are required in this form, so a file cannot fall back on the 0 that
  // PointsRule starts with.
  points.sameContinent = number(member(value, "points.", "sameContinent"), "points.sameContinent", 0, kMostPoints);
  points.otherContinent = number(member(value, "points.", "otherContinent"), "points.otherContinent", 0, kMostPoints);
  if (value.contains("sameCountry"))
    points.sameCountry = number(value["sameCountry"], "points.sameCountry", 0, kMostPoints);
  if (value.contains("unknownContinent")) {
    points.unknownContinent = number(value["unknownContinent"], "points.unknownContinent", 0, kMostPoints);
  }
  if (value.contains("northAmericaOtherCountry")) {
    points.northAmericaOtherCountry =
        number(value["northAmericaOtherCountry"], "points.northAmericaOtherCountry", 0, kMostPoints);
  }
  return points;
}

// `choices` must be the exchange already read from the same file, as a field multiplier is only
// accepted for a kind that one of them sends.
std::vector<MultiplierRule> multiplierRules(const json& value, const std::vector<ExchangeChoice>& choices) {
  std::vector<MultiplierRule> rules;
  const json& entries = array(value, "multipliers", kMostFields);
  for (std::size_t m = 0; m < entries.size(); ++m) {
    const std::string path = "multipliers[" + std::to_string(m) + "].";
    const json& entry = entries[m];
    onlyMembers(entry, path, {"kind", "except", "field", "stationIn", "stationNotIn"});
    const json& kind = member(entry, path, "kind");
    MultiplierRule rule;
    // Comparing the JSON value with a string is false for other types, so a number or a list as
    // the kind ends in the refusal below.
    if (kind == "prefix") {
      rule.kind = MultiplierRule::Kind::prefix;
    } else if (kind == "dxcc") {
      rule.kind = MultiplierRule::Kind::dxcc;
    } else if (kind == "exchange") {
      rule.kind = MultiplierRule::Kind::exchange;
    } else if (kind == "field") {
      rule.kind = MultiplierRule::Kind::field;
    } else {
      refuse(path + "kind", "one of prefix, dxcc, exchange, field");
    }
    if (entry.contains("except")) {
      if (rule.kind != MultiplierRule::Kind::dxcc) refuse(path + "except", "no \"except\" but for a dxcc multiplier");
      const json& groups = array(entry["except"], path + "except", kMostChoices);
      for (std::size_t g = 0; g < groups.size(); ++g) {
        rule.except.push_back(group(groups[g], path + "except[" + std::to_string(g) + "]"));
      }
    }
    if (rule.kind == MultiplierRule::Kind::field) {
      rule.field = fieldKind(member(entry, path, "field"), path + "field");
      // One choice that sends the field is enough: the two sides of a contest may send different
      // fields, and a multiplier may concern only one side.
      const bool sent = std::any_of(choices.begin(), choices.end(), [&](const ExchangeChoice& choice) {
        return std::find(choice.fields.begin(), choice.fields.end(), rule.field) != choice.fields.end();
      });
      // The isTyped test also shuts out report and callsign, which may well be in the exchange but
      // have no typed value to count.
      if (!sent || !isTyped(rule.field)) refuse(path + "field", "a typed field kind of the exchange");
    } else if (entry.contains("field")) {
      refuse(path + "field", "no \"field\" but for a field multiplier");
    }
    // The two groups are read independently, so a rule may carry either, both or neither.
    if (entry.contains("stationIn")) rule.stationIn = group(entry["stationIn"], path + "stationIn");
    if (entry.contains("stationNotIn")) rule.stationNotIn = group(entry["stationNotIn"], path + "stationNotIn");
    rules.push_back(std::move(rule));
  }
  return rules;
}

RadioBand radioBand(const json& value) {
  const auto found = value.is_string() ? radioBandNamed(value.get_ref<const std::string&>()) : std::nullopt;
  if (!found) refuse("band", "a band: " + radioBandNames());
  return *found;
}

// Keeps the file's order, since the first kind found in the station's exchange gives the location.
// Each kind must be typed and sent by at least one choice.
std::vector<ExchangeFieldKind> locationKinds(const json& value, const std::vector<ExchangeChoice>& choices) {
  std::vector<ExchangeFieldKind> kinds;
  const json& entries = array(value, "cabrilloLocation", kMostFields);
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string path = "cabrilloLocation[" + std::to_string(k) + "]";
    const auto kind = fieldKind(entries[k], path);
    const bool sent = std::any_of(choices.begin(), choices.end(), [&](const ExchangeChoice& choice) {
      return std::find(choice.fields.begin(), choice.fields.end(), kind) != choice.fields.end();
    });
    if (!sent || !isTyped(kind)) refuse(path, "a typed field kind of the exchange");
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) refuse(path, "each field kind once");
    kinds.push_back(kind);
  }
  return kinds;
}

WorkRule workRule(const json& value) {
  onlyMembers(value, "workable.", {"bothIn", "eitherIn", "across"});
  // Turns away both an empty object and one with two rules. The last branch below relies on this:
  // with neither bothIn nor eitherIn, the single member must be "across".
  if (value.size() != 1) refuse("workable", "one of the members bothIn, eitherIn, across");
  WorkRule rule;
  if (value.contains("bothIn")) {
    rule.kind = WorkRule::Kind::bothIn;
    rule.group = group(value["bothIn"], "workable.bothIn");
  } else if (value.contains("eitherIn")) {
    rule.kind = WorkRule::Kind::eitherIn;
    rule.group = group(value["eitherIn"], "workable.eitherIn");
  } else {
    rule.kind = WorkRule::Kind::across;
    rule.group = group(value["across"], "workable.across");
  }
  return rule;
}

// Expects a document already known to be an object without repeated members. Required members go
// through member(), optional ones through contains(), and those left out keep the defaults of
// Rules.
ContestDefinition::Rules rulesOf(const json& document) {
  onlyMembers(document, "",
              {"id", "name", "exchangeLabel", "band", "exchange", "workable", "points", "multipliers", "score",
               "bustedCallPenalty", "cabrilloLocation"});
  ContestDefinition::Rules rules;
  rules.id = text(member(document, "", "id"), "id", 40);
  static const std::regex kId("[A-Z0-9]+(-[A-Z0-9]+)*");
  // "CQ-WPX" matches; "cq-wpx", "CQ--WPX" and "-CQ" do not. text() has limited the id to 40
  // characters before the expression runs over it.
  if (!std::regex_match(rules.id, kId)) refuse("id", "upper-case letters and digits in words joined by hyphens");
  rules.name = text(member(document, "", "name"), "name", 60);
  rules.exchangeLabel = text(member(document, "", "exchangeLabel"), "exchangeLabel", 80);
  if (document.contains("band")) rules.band = radioBand(document["band"]);
  rules.exchange = exchangeChoices(member(document, "", "exchange"));
  rules.points = pointsRule(member(document, "", "points"));
  rules.multipliers = multiplierRules(member(document, "", "multipliers"), rules.exchange);
  if (document.contains("workable")) rules.workable = workRule(document["workable"]);
  // Needs both the exchange and the work rule filled in, so it cannot move further up. Each may be
  // valid alone and still leave no pair of stations that can work each other.
  if (!ContestDefinition::someStationHasACaller(rules)) {
    // Blames the work rule where the file gives one; otherwise everyone may work everyone and the
    // fault lies in the exchange.
    refuse(document.contains("workable") ? "workable" : "exchange",
           "a rule under which some station may work a caller (the stations that send an exchange may work none of "
           "each other)");
  }
  if (document.contains("score")) {
    const json& score = document["score"];
    if (score == "pointsTimesMultipliers") {
      rules.score = ScoreFormula::pointsTimesMultipliers;
    } else if (score == "qsosTimesMultipliers") {
      rules.score = ScoreFormula::qsosTimesMultipliers;
    } else {
      refuse("score", "pointsTimesMultipliers or qsosTimesMultipliers");
    }
  }
  if (document.contains("bustedCallPenalty")) {
    // A penalty of 0 is kept as a set value, distinct from a contest that has no penalty.
    rules.bustedCallPenalty = number(document["bustedCallPenalty"], "bustedCallPenalty", 0, kMostPoints);
  }
  if (document.contains("cabrilloLocation"))
    rules.cabrilloLocation = locationKinds(document["cabrilloLocation"], rules.exchange);
  return rules;
}

}  // namespace

std::variant<ContestDefinition::Rules, ContestFileProblem> readContestFile(std::string_view fileText) {
  // Measured in bytes and before parsing, so an oversized text costs no parsing at all.
  if (fileText.size() > kMaxContestFileBytes) {
    return ContestFileProblem{"", "a file of at most " + std::to_string(kMaxContestFileBytes / 1024) + " KB"};
  }
  const auto read = readBoundedJson(fileText);
  if (!read.problem.empty()) return ContestFileProblem{"", "JSON, found " + read.problem};
  if (!read.value.is_object()) return ContestFileProblem{"", "a JSON object"};
  // A parsed object holds one value per name, so rulesOf could not notice a repeat; it has to be
  // reported from what the reader saw.
  if (!read.duplicateMember.empty())
    return ContestFileProblem{read.duplicateMember,
                              "each member once (\"" + read.duplicateMember + "\" is given twice)"};
  try {
    ContestDefinition::Rules rules = rulesOf(read.value);
    // Stored as given, not written out again from the parsed value, so spacing and member order
    // survive.
    rules.fileText = std::string(fileText);
    return rules;
  } catch (const Refusal& refusal) {
    // Only Refusal is caught; an exception of another type passes on to the caller.
    return refusal.problem;
  }
}

}  // namespace voxtrel::contest_type
