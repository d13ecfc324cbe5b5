// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_type/received_exchange.h"

#include <algorithm>
#include <array>

#include "common/normalize_callsign.h"
#include "common/text_parsing.h"
#include "common/trim.h"
#include "contest_type/arrl_rac_sections.h"
#include "contest_type/shipped_contest_data.h"

namespace voxtrel::contest_type {
namespace {

// Makes the values simulated callers send and validates exchange values. The caller's DXCC entity
// and the first digit of his call narrow the choice through the tables below. Serial, power,
// prefecture and most US and Canadian states or provinces are then drawn from the session's random
// source, as are zones the call does not settle. Section, Mexican state, name, precedence, check
// and age are instead hashed from the call, so a station gives the same value each time it is
// heard and uses up no draw.
constexpr std::int64_t kUnitedStates = 291;
constexpr std::int64_t kCanada = 1;
constexpr std::int64_t kAlaskaEntity = 6;
constexpr std::int64_t kHawaiiEntity = 110;
// The US entities beyond the 48 states that are ARRL sections of their own, or part of "Pacific": those
// sections are theirs alone, never a station's of the 48 states.
constexpr std::array<std::pair<std::int64_t, std::string_view>, 7> kEntitySections{
    {{6, "AK"}, {110, "PAC"}, {103, "PAC"}, {9, "PAC"}, {166, "PAC"}, {202, "PR"}, {285, "VI"}}};

// Looks up by code, the reverse of sectionOfEntity. "PAC" stands for four entities, so a code
// alone cannot name its entity.
bool isEntitySection(std::string_view code) {
  return std::any_of(kEntitySections.begin(), kEntitySections.end(),
                     [&](const auto& entitySection) { return entitySection.second == code; });
}

// What a US call's digit settles: one zone of each sort for the whole area, and the states a
// caller there may send.
struct UsCallArea {
  int cqZone;
  int ituZone;
  std::vector<std::string_view> states;
};

// The index is the call-area digit itself, so area 0 comes first: row 6 is California with CQ zone
// 3 and ITU zone 6. Callers pass a digit from _firstDigit, which stays within 0 to 9.
const std::array<UsCallArea, 10>& usCallAreas() {
  static const std::array<UsCallArea, 10> areas{{
      {4, 7, {"CO", "IA", "KS", "MN", "MO", "ND", "NE", "SD"}},
      {5, 8, {"CT", "ME", "MA", "NH", "RI", "VT"}},
      {5, 8, {"NJ", "NY"}},
      {5, 8, {"DE", "DC", "MD", "PA"}},
      {5, 8, {"AL", "FL", "GA", "KY", "NC", "SC", "TN", "VA"}},
      {4, 7, {"AR", "LA", "MS", "NM", "OK", "TX"}},
      {3, 6, {"CA"}},
      {3, 6, {"AZ", "ID", "MT", "NV", "OR", "UT", "WA", "WY"}},
      {5, 8, {"MI", "OH", "WV"}},
      {5, 8, {"IL", "IN", "WI"}},
  }};
  return areas;
}

// The 48 states and DC, 49 codes. AK and HI are absent because stateProvincesOf gives them to
// entities of their own.
const std::vector<std::string_view> kUsStates{
    "AL", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "ID", "IL", "IN", "IA", "KS", "KY", "LA",
    "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH",
    "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

// Must stay above kProvincesByDigit, whose entry 0 copies it, since globals of one file are
// initialised from top to bottom.
const std::vector<std::string_view> kProvinces{"AB", "BC", "LB", "MB", "NB", "NF", "NS",
                                               "NT", "NU", "ON", "PE", "QC", "SK", "YT"};

// Indexed by the first digit of the call: 3 gives "ON". Entry 0 also serves a call without a
// digit, which may then be in any province.
const std::array<std::vector<std::string_view>, 10> kProvincesByDigit{{
    kProvinces,
    {"NS", "NB", "PE"},
    {"QC"},
    {"ON"},
    {"MB"},
    {"SK"},
    {"AB"},
    {"BC"},
    {"NT", "NU"},
    {"NB"},
}};

// These are tried before the digit table, where the 1 of VO1 would wrongly give NS, NB or PE.
const std::array<std::pair<std::string_view, std::string_view>, 5> kCanadianPrefixes{
    {{"VO1", "NF"}, {"VO2", "LB"}, {"VY1", "YT"}, {"VY2", "PE"}, {"VY0", "NU"}}};

const std::array<std::string_view, 6> kPowers{"100", "200", "400", "500", "1000", "1500"};

// The hash of a call picks an index here, so adding or reordering codes changes the state that
// existing calls send.
const std::vector<std::string_view> kMexicanStates{
    "AGS", "BAC", "BCS", "CAM", "CHI", "CHH", "CMX", "COA", "COL", "DGO", "EMX", "GRO", "GTO", "HGO", "JAL", "MIC",
    "MOR", "NAY", "NLE", "OAX", "PUE", "QRO", "QUI", "SIN", "SLP", "SON", "TAB", "TAM", "TLX", "VER", "YUC", "ZAC"};

// Single operators at low and high power are most of a Sweepstakes field.
const std::vector<std::string_view> kPrecedences{"A", "A", "A", "B", "B", "B", "U", "U", "Q", "M", "S"};
// The distinct letters of kPrecedences, which repeats some to weight the choice; a new precedence
// has to go into both.
constexpr std::string_view kPrecedenceLetters = "QABUMS";

// The shipped list is read once, on first use, skipping blank lines and those starting with '#'.
// It is sorted because isKnownFirstName searches it by halves, and it must not be empty because
// receivedName takes an index modulo its size.
const std::vector<std::string>& firstNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& line : splitLines(shippedFirstNames())) {
      const auto name = trim(line);
      if (!name.empty() && name.front() != '#') list.emplace_back(name);
    }
    std::sort(list.begin(), list.end());
    return list;
  }();
  return names;
}

// An index 0..n-1 that follows from the call alone (FNV-1a of the salt and the call).
std::size_t byCall(std::string_view salt, std::string_view callsign, std::size_t n) {
  std::uint64_t hash = 14695981039346656037ULL;
  auto mix = [&hash](std::string_view text) {
    for (const char c : text) {
      // Without the cast, a character above 127 could be sign-extended and flip the upper bits of
      // the hash.
      hash ^= static_cast<unsigned char>(c);
      hash *= 1099511628211ULL;
    }
  };
  // The salt gives each kind its own sequence, so that a call's name, age and check do not all
  // follow from one hash.
  mix(salt);
  mix(normalizeCallsign(callsign));
  return static_cast<std::size_t>(hash % n);
}

// The list must hold at least one entry, since byCall divides by its size.
template <class List>
std::string byCallFrom(std::string_view salt, std::string_view callsign, const List& list) {
  return std::string(list[byCall(salt, callsign, list.size())]);
}

// A Canadian call as the section list writes its area: VO and VY keep their letters, every other
// prefix (VA3, VF1, CY0) is that area's VE.
std::string canadianArea(const std::string& callsign) {
  if (callsign.starts_with("VO") || callsign.starts_with("VY")) return callsign;
  const auto digit = callsign.find_first_of("0123456789");
  // "VA3XYZ" becomes "VE3XYZ", ready for the prefix test in inCallArea. A call without a digit is
  // returned unchanged.
  return digit == std::string::npos ? callsign : "VE" + callsign.substr(digit);
}

// Canadian areas are matched as prefixes of the rewritten call, US areas as a single digit: area
// "4" fits a call whose first digit is 4. A US call without a digit fits no section, and
// receivedSection then falls back to the whole country.
bool inCallArea(const ArrlRacSection& section, const std::string& callsign, std::optional<int> digit) {
  for (const auto area : section.callAreas) {
    if (section.canadian ? canadianArea(callsign).starts_with(area)
                         : digit && area.size() == 1 && area.front() - '0' == *digit) {
      return true;
    }
  }
  return false;
}

// Both ends are included: range(10, 17) holds eight numbers.
std::vector<int> range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

template <class List>
std::string pickFrom(SessionRandom& random, const List& list) {
  return std::string(list[static_cast<std::size_t>(detail::_pick(random, static_cast<int>(list.size())))]);
}

// The shared rule of CQ and ITU zones: the US call-area zone, the entity's zone, or a draw.
template <class UsZone, class RowZone>
std::string zoneExchange(const ExchangeRequest& request, UsZone usZone, RowZone rowZone, int drawRange) {
  const std::string callsign = normalizeCallsign(request.callerCallsign);
  // The US spans several zones, so the call area is asked before the entity: a W6 gets CQ zone 3
  // and ITU zone 6. A US call without a digit goes on to the entity's zone.
  if (request.dxccManager.findCallsignDxccId(callsign) == kUnitedStates) {
    if (const auto digit = detail::_firstDigit(callsign)) return std::to_string(usZone(usCallAreas()[*digit]));
  }
  if (const auto zone = rowZone(callsign)) return std::to_string(*zone);
  // Only this last resort uses a draw, so a caller whose zone is known leaves the random sequence
  // untouched.
  return std::to_string(request.random.nextExchange(drawRange));
}

// A prefix such as VO2 settles the province ("LB") without a draw. Any other call takes one draw,
// even where its digit leaves a single province, as 3 does.
std::string canadianProvince(const ExchangeRequest& request) {
  const std::string callsign = normalizeCallsign(request.callerCallsign);
  for (const auto& [prefix, province] : kCanadianPrefixes) {
    if (callsign.starts_with(prefix)) return std::string(province);
  }
  const auto digit = detail::_firstDigit(callsign);
  return pickFrom(request.random, kProvincesByDigit[digit.value_or(0)]);
}

}  // namespace

// Takes the first digit wherever it stands, so "W4ABC" gives 4 but "9A1AA" gives 9, not 1.
std::optional<int> detail::_firstDigit(std::string_view text) {
  for (char c : text) {
    if (c >= '0' && c <= '9') return c - '0';
  }
  return std::nullopt;
}

// Turns a draw that counts from 1 into an index that counts from 0; n must be at least 1.
int detail::_pick(SessionRandom& random, int n) { return random.nextExchange(n) - 1; }

// Alaska and Hawaii have their own entity ids and are not included, so receivedSection has to deal
// with them before it asks this.
bool isWveDxcc(std::int64_t dxccId) { return dxccId == kUnitedStates || dxccId == kCanada; }

bool isJapanDxcc(std::int64_t dxccId) { return dxccId == 339 || dxccId == 192 || dxccId == 177; }

// The 49 US codes and 14 provinces, built on first use. "AK", "HI" and "DX" are not among them;
// isSentStateProvince accepts those as well.
const std::set<std::string, std::less<>>& arrlStateProvinceCodes() {
  static const std::set<std::string, std::less<>> codes = [] {
    std::set<std::string, std::less<>> all(kUsStates.begin(), kUsStates.end());
    all.insert(kProvinces.begin(), kProvinces.end());
    return all;
  }();
  return codes;
}

bool isValidArrlStateProvince(std::string_view text) {
  return arrlStateProvinceCodes().contains(normalizeCallsign(text));
}

std::vector<int> jidxPrefecturesFor(std::string_view callsign) {
  const std::string upper = normalizeCallsign(callsign);
  // Tested before the digit, because the 1 in JD1 would otherwise give prefectures 10 to 17.
  if (upper.starts_with("JD1")) return {48, 49, 50};
  const auto digit = detail::_firstDigit(upper);
  // Without a digit nothing narrows the choice, so any of the 50 numbers is possible.
  if (!digit) return range(1, 50);
  switch (*digit) {
    case 0:
      return {8, 9};
    case 1:
      return range(10, 17);
    case 2:
      return range(18, 21);
    case 3:
      return range(22, 27);
    case 4:
      return range(31, 35);
    case 5:
      return range(36, 39);
    case 6:
      return range(40, 47);
    case 7:
      return range(2, 7);
    case 8:
      return {1};
    // Only digit 9 gets here, as 0 to 8 have cases of their own.
    default:
      return range(28, 30);
  }
}

std::string receivedCqZone(const ExchangeRequest& request) {
  return zoneExchange(
      request, [](const UsCallArea& area) { return area.cqZone; },
      [&](const std::string& callsign) { return request.dxccManager.findCallsignCqZone(callsign); }, 40);
}

std::string receivedItuZone(const ExchangeRequest& request) {
  return zoneExchange(
      request, [](const UsCallArea& area) { return area.ituZone; },
      [&](const std::string& callsign) { return request.dxccManager.findCallsignItuZone(callsign); }, 90);
}

// Entity 110 gives "PAC". The 48 states and Canada have no entry, which sends receivedSection on
// to the call areas.
std::optional<std::string_view> sectionOfEntity(std::int64_t dxccId) {
  for (const auto& [entity, section] : kEntitySections) {
    if (entity == dxccId) return section;
  }
  return std::nullopt;
}

// Each list holds at least one code, which receivedStateProvince relies on when it takes the
// front. An entity without a case gives "DX", so 202 is "DX" here although its section is "PR".
const std::vector<std::string_view>& stateProvincesOf(std::int64_t dxccId) {
  // Alaska and Hawaii are states of their own entities.
  static const std::vector<std::string_view> kAlaska{"AK"};
  static const std::vector<std::string_view> kHawaii{"HI"};
  static const std::vector<std::string_view> kElsewhere{"DX"};
  switch (dxccId) {
    case kUnitedStates:
      return kUsStates;
    case kCanada:
      return kProvinces;
    case kAlaskaEntity:
      return kAlaska;
    case kHawaiiEntity:
      return kHawaii;
    default:
      return kElsewhere;
  }
}

bool isStateProvinceOf(std::string_view text, std::int64_t dxccId) {
  const auto& codes = stateProvincesOf(dxccId);
  return std::find(codes.begin(), codes.end(), normalizeCallsign(text)) != codes.end();
}

bool isSentStateProvince(std::string_view text) {
  // The -1 matches no case in stateProvincesOf and so brings in its default list, which makes "DX"
  // acceptable.
  return std::ranges::any_of(std::array{kUnitedStates, kCanada, kAlaskaEntity, kHawaiiEntity, std::int64_t{-1}},
                             [&](std::int64_t dxccId) { return isStateProvinceOf(text, dxccId); });
}

std::string receivedStateProvince(const ExchangeRequest& request) {
  const auto entity = request.dxccManager.findCallsignDxccId(request.callerCallsign);
  // A caller of the 48 states is in one of his call area's; of Canada, as his prefix says.
  if (entity == kUnitedStates) {
    const auto digit = detail::_firstDigit(normalizeCallsign(request.callerCallsign));
    // A W4 draws from the eight states of area 4; without a digit the draw covers the whole list.
    return digit ? pickFrom(request.random, usCallAreas()[*digit].states) : pickFrom(request.random, kUsStates);
  }
  if (entity == kCanada) return canadianProvince(request);
  // Each list left by now has a single code ("AK", "HI" or "DX"), so no draw is needed.
  return std::string(stateProvincesOf(entity).front());
}

std::string receivedPower(const ExchangeRequest& request) { return pickFrom(request.random, kPowers); }

// One draw is used even where the digit leaves a single prefecture: a JA8 sends "1" whatever is
// drawn.
std::string receivedPrefecture(const ExchangeRequest& request) {
  const auto prefectures = jidxPrefecturesFor(request.callerCallsign);
  return std::to_string(
      prefectures[static_cast<std::size_t>(detail::_pick(request.random, static_cast<int>(prefectures.size())))]);
}

// Compares the text as given, unlike isStateProvinceOf, so the value must already be written as in
// the list.
bool isCanadianProvince(std::string_view value) {
  return std::find(kProvinces.begin(), kProvinces.end(), value) != kProvinces.end();
}

std::string receivedSerial(const ExchangeRequest& request) { return std::to_string(request.random.nextExchange(3000)); }

std::string receivedSection(const ExchangeRequest& request) {
  const std::string callsign = normalizeCallsign(request.callerCallsign);
  const auto entity = request.dxccManager.findCallsignDxccId(callsign);
  // Comes before the W/VE test, which is false for Alaska and the other listed entities and would
  // turn their section into "DX".
  if (const auto own = sectionOfEntity(entity)) return std::string(*own);
  if (!isWveDxcc(entity)) return "DX";
  const auto digit = detail::_firstDigit(callsign);
  // The sections of his country (a W4 is never in Puerto Rico), and of those the ones of his call area.
  std::vector<const ArrlRacSection*> ofCountry;
  for (const auto& section : arrlRacSections()) {
    // Both sides are yes-or-no values: a Canadian caller keeps the Canadian sections, a US caller
    // the others.
    if (!isEntitySection(section.code) && section.canadian == (entity == kCanada)) ofCountry.push_back(&section);
  }
  std::vector<std::string_view> fitting;
  for (const auto* section : ofCountry) {
    if (inCallArea(*section, callsign, digit)) fitting.push_back(section->code);
  }
  // A call the list places nowhere (a US call without a digit, VE0) may be in any section of his country.
  if (fitting.empty()) {
    for (const auto* section : ofCountry) fitting.push_back(section->code);
  }
  // The hash is taken modulo the number of fitting sections, so a change to the section list can
  // move a call to another section.
  return byCallFrom("section", callsign, fitting);
}

std::string receivedMexicanState(const ExchangeRequest& request) {
  return byCallFrom("mexicanState", request.callerCallsign, kMexicanStates);
}

std::string receivedName(const ExchangeRequest& request) {
  return byCallFrom("name", request.callerCallsign, firstNames());
}

std::string receivedDxccPrefix(const ExchangeRequest& request) {
  auto prefix = request.dxccManager.findCallsignPrimaryPrefix(normalizeCallsign(request.callerCallsign));
  // The table tells apart entities that share a prefix ("HK0/a" San Andres, "HK0/m" Malpelo, "*TA1"):
  // on the air the prefix alone is sent, as one word a logger takes.
  if (prefix.starts_with('*')) prefix.erase(0, 1);
  // "HK0/a" is cut to "HK0". Without a slash, find returns npos and substr keeps the whole prefix.
  prefix = prefix.substr(0, prefix.find('/'));
  return prefix.empty() ? "DX" : prefix;
}

std::string receivedPrecedence(const ExchangeRequest& request) {
  return byCallFrom("precedence", request.callerCallsign, kPrecedences);
}

std::string receivedCheck(const ExchangeRequest& request) {
  // First licensed between 1950 and 2026.
  const auto year = 1950 + static_cast<int>(byCall("check", request.callerCallsign, 77));
  const int twoDigits = year % 100;
  // The zero keeps two digits: index 55 gives the year 2005, which is sent as "05" and not "5".
  return (twoDigits < 10 ? "0" : "") + std::to_string(twoDigits);
}

// The index runs from 0 to 69, so ages run from 16 to 85.
std::string receivedAge(const ExchangeRequest& request) {
  return std::to_string(16 + static_cast<int>(byCall("age", request.callerCallsign, 70)));
}

// Tells only whether the code exists, not whether it suits a particular caller.
bool isValidSection(std::string_view text) {
  const std::string code = normalizeCallsign(text);
  return std::any_of(arrlRacSections().begin(), arrlRacSections().end(),
                     [&](const ArrlRacSection& section) { return section.code == code; });
}

bool isValidMexicanState(std::string_view text) {
  const std::string code = normalizeCallsign(text);
  return std::find(kMexicanStates.begin(), kMexicanStates.end(), code) != kMexicanStates.end();
}

bool isValidPrecedence(std::string_view text) {
  const std::string letter = normalizeCallsign(text);
  // The length test comes first, so that front() is never taken of empty text and "AB" does not
  // pass on its first letter.
  return letter.size() == 1 && kPrecedenceLetters.find(letter.front()) != std::string_view::npos;
}

// Judges the form only, after trimming: "Al" passes, while "J" is too short and "Jo-Ann" fails on
// its hyphen. isKnownFirstName is the test against the list.
bool isValidName(std::string_view text) {
  const auto name = trim(text);
  return name.size() >= 2 && name.size() <= 12 &&
         std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
}

// Only the text asked for is normalised, so a shipped name is found only if the list already
// writes it in that form.
bool isKnownFirstName(std::string_view name) {
  const std::string upper = normalizeCallsign(name);
  return std::binary_search(firstNames().begin(), firstNames().end(), upper);
}

}  // namespace voxtrel::contest_type
