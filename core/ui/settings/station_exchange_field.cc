// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/station_exchange_field.h"

#include "common/trim.h"
#include "ui/widgets/field_filter.h"

namespace voxtrel::ui {
namespace {

// Shows one exchange value and stores it as it is edited. The constructor fills the entry from the
// stored value or the callsign's default, and from then on each change is filtered, stored and
// reflected in the helper text.
constexpr std::size_t kExchangeLength = 8;

}  // namespace

StationExchangeField::StationExchangeField(settings::AppSettings& settings, const dxcc::DxccManager& dxcc,
                                           std::string contestId, contest_type::StationExchangeField field,
                                           std::string stationCallsign)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL, 4),
      _settings(settings),
      _contestId(std::move(contestId)),
      _field(std::move(field)),
      _caption(_field.label) {
  _caption.set_xalign(0);
  _caption.get_style_context()->add_class("field-caption");
  _caption.set_mnemonic_widget(_entry);
  _entry.get_accessible()->set_name(_field.label);
  _entry.get_style_context()->add_class("iosevka");
  // Only a hint for on-screen keyboards; the filter below is what keeps other characters out.
  if (_field.numeric) _entry.set_input_purpose(Gtk::INPUT_PURPOSE_DIGITS);
  const auto initial =
      contest_type::resolveExchangeValue(_field, _settings.stationExchangeConfig(_contestId), stationCallsign, dxcc);
  // Done before the changed handler is connected. Otherwise a default would be stored as the
  // operator's own value merely by being shown. No value at all gives an empty entry.
  _entry.set_text(initial.value_or(""));
  _helper.set_xalign(0);
  _helper.get_style_context()->add_class("helper-text");
  // Shown only with a text; a show_all of the page must not bring an empty one back.
  _helper.set_no_show_all(true);
  _entry.signal_changed().connect([this] {
    applyFieldFilter(_entry, _field.numeric ? "[0-9]" : "[A-Za-z0-9]", kExchangeLength);
    _settings.setStationExchangeValue(_contestId, _field.key, _entry.get_text().raw());
    _showHelper();
  });
  pack_start(_caption, Gtk::PACK_SHRINK);
  pack_start(_entry, Gtk::PACK_SHRINK);
  pack_start(_helper, Gtk::PACK_SHRINK);
  show_all();
  _showHelper();
}

// Reads the stored value, not the entry, so the handler calls it after storing. The field's own
// hint takes precedence, and a stored value of only blanks counts as none.
void StationExchangeField::_showHelper() {
  std::string text;
  if (_field.hint) {
    text = *_field.hint;
  } else if (trim(_settings.stationExchangeConfig(_contestId).value(_field.key).value_or("")).empty()) {
    text = "Default from callsign";
  }
  _helper.set_text(text);
  _helper.set_visible(!text.empty());
  _entry.get_accessible()->set_description(text);
}

}  // namespace voxtrel::ui
