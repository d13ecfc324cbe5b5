// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_placement.h"

#include <algorithm>

namespace voxtrel {
namespace {

// Settles the size of the window before its position, because centring it and pulling it back into
// the work area both need the final width and height. A saved frame without a positive size counts
// as none, though its maximised flag is still kept.
constexpr int kFirstWidth = 1280;
constexpr int kFirstHeight = 720;
// The console's bands need this much to show every panel whole.
constexpr int kMinimumWidth = 1024;
constexpr int kMinimumHeight = 650;

// `start` moved so that `length` from it lies within [`from`, `from` + `room`) as far as it can.
int within(int start, int length, int from, int room) { return std::max(from, std::min(start, from + room - length)); }

}  // namespace

WindowPlacement placeWindow(const std::optional<platform::WindowState>& saved,
                            const std::optional<platform::ScreenRect>& workArea) {
  const bool known = saved && saved->frame.width > 0 && saved->frame.height > 0;
  WindowPlacement placement{.frame = {.width = known ? saved->frame.width : kFirstWidth,
                                      .height = known ? saved->frame.height : kFirstHeight},
                            .minimumWidth = kMinimumWidth,
                            .minimumHeight = kMinimumHeight,
                            .maximized = saved && saved->maximized};
  if (known) {
    placement.frame.x = saved->frame.x;
    placement.frame.y = saved->frame.y;
  }
  if (!workArea || workArea->width <= 0 || workArea->height <= 0) return placement;
  const platform::ScreenRect& area = *workArea;
  // Lowered before the clamps below, whose lower bound must not exceed the upper one: in an area
  // 800 wide the minimum becomes 800, and so does the width.
  placement.minimumWidth = std::min(placement.minimumWidth, area.width);
  placement.minimumHeight = std::min(placement.minimumHeight, area.height);
  auto& frame = placement.frame;
  frame.width = std::clamp(frame.width, placement.minimumWidth, area.width);
  frame.height = std::clamp(frame.height, placement.minimumHeight, area.height);
  if (!known) {
    frame.x = area.x + (area.width - frame.width) / 2;
    frame.y = area.y + (area.height - frame.height) / 2;
  }
  // A saved x of 1500 with width 1280 in an area from 0 to 1920 becomes 640, so the right edge
  // just fits.
  frame.x = within(frame.x, frame.width, area.x, area.width);
  frame.y = within(frame.y, frame.height, area.y, area.height);
  return placement;
}

}  // namespace voxtrel
