#include "callsign/callsign_loader.h"

namespace voxtrel::callsign {

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

platform::Task<void> CallsignLoader::loadCallsigns() {
  const auto bytes = co_await _assets.load(kAssetPath);
  for (auto& line : splitLines(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    _callsigns.push_back(std::move(line));
  }
}

}  // namespace voxtrel::callsign
