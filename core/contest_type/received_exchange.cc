#include "contest_type/received_exchange.h"

#include <array>

#include "common/normalize_callsign.h"

namespace voxtrel::contest_type {
namespace {

constexpr std::int64_t kUnitedStates = 291;
constexpr std::int64_t kCanada = 1;

struct UsCallArea {
  int cqZone;
  int ituZone;
  std::vector<std::string_view> states;
};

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

const std::vector<std::string_view> kUsStates{
    "AL", "AZ", "AR", "CA", "CO", "CT", "DE", "DC", "FL", "GA", "ID", "IL", "IN", "IA", "KS", "KY", "LA",
    "ME", "MD", "MA", "MI", "MN", "MS", "MO", "MT", "NE", "NV", "NH", "NJ", "NM", "NY", "NC", "ND", "OH",
    "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VT", "VA", "WA", "WV", "WI", "WY"};

const std::vector<std::string_view> kProvinces{"AB", "BC", "LB", "MB", "NB", "NF", "NS",
                                               "NT", "NU", "ON", "PE", "QC", "SK", "YT"};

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

const std::array<std::pair<std::string_view, std::string_view>, 5> kCanadianPrefixes{
    {{"VO1", "NF"}, {"VO2", "LB"}, {"VY1", "YT"}, {"VY2", "PE"}, {"VY0", "NU"}}};

const std::array<std::string_view, 6> kPowers{"100", "200", "400", "500", "1000", "1500"};

std::vector<int> range(int first, int last) {
  std::vector<int> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(n);
  return numbers;
}

template <class List>
std::string pickFrom(training::SessionRandom& random, const List& list) {
  return std::string(list[static_cast<std::size_t>(detail::_pick(random, static_cast<int>(list.size())))]);
}

// The shared rule of CQ and ITU zones: the US call-area zone, the entity's zone, or a draw.
template <class UsZone, class RowZone>
std::string zoneExchange(const ExchangeRequest& request, UsZone usZone, RowZone rowZone, int drawRange) {
  const std::string callsign = normalizeCallsign(request.callerCallsign);
  if (request.dxccManager.findCallsignDxccId(callsign) == kUnitedStates) {
    if (const auto digit = detail::_firstDigit(callsign)) return std::to_string(usZone(usCallAreas()[*digit]));
  }
  if (const auto zone = rowZone(callsign)) return std::to_string(*zone);
  return std::to_string(request.random.nextExchange(drawRange));
}

std::string canadianProvince(const ExchangeRequest& request) {
  const std::string callsign = normalizeCallsign(request.callerCallsign);
  for (const auto& [prefix, province] : kCanadianPrefixes) {
    if (callsign.starts_with(prefix)) return std::string(province);
  }
  const auto digit = detail::_firstDigit(callsign);
  return pickFrom(request.random, kProvincesByDigit[digit.value_or(0)]);
}

}  // namespace

std::optional<int> detail::_firstDigit(std::string_view text) {
  for (char c : text) {
    if (c >= '0' && c <= '9') return c - '0';
  }
  return std::nullopt;
}

int detail::_pick(training::SessionRandom& random, int n) { return random.nextExchange(n) - 1; }

bool isWveDxcc(std::int64_t dxccId) { return dxccId == kUnitedStates || dxccId == kCanada; }

bool isJapanDxcc(std::int64_t dxccId) { return dxccId == 339 || dxccId == 192 || dxccId == 177; }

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
  if (upper.starts_with("JD1")) return {48, 49, 50};
  const auto digit = detail::_firstDigit(upper);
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

std::string receivedArrlDx(const ExchangeRequest& request) {
  const auto entity = request.dxccManager.findCallsignDxccId(request.callerCallsign);
  if (entity == kUnitedStates) {
    const auto digit = detail::_firstDigit(normalizeCallsign(request.callerCallsign));
    return digit ? pickFrom(request.random, usCallAreas()[*digit].states) : pickFrom(request.random, kUsStates);
  }
  if (entity == kCanada) return canadianProvince(request);
  return pickFrom(request.random, kPowers);
}

std::string receivedJidx(const ExchangeRequest& request) {
  if (isJapanDxcc(request.dxccManager.findCallsignDxccId(request.callerCallsign))) {
    const auto prefectures = jidxPrefecturesFor(request.callerCallsign);
    return std::to_string(
        prefectures[static_cast<std::size_t>(detail::_pick(request.random, static_cast<int>(prefectures.size())))]);
  }
  return receivedCqZone(request);
}

}  // namespace voxtrel::contest_type
