// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/window_placement.h"

#include <gtest/gtest.h>

namespace voxtrel {
namespace {

using platform::ScreenRect;
using platform::WindowState;

// Runs placeWindow over a table of saved windows and work areas and compares the whole placement:
// frame, smallest size and maximised flag. Each row is one PlacementCase; the test body only makes
// the call and compares, and the instantiation supplies the rows and names them. Fields a row
// leaves out keep their defaults.
struct PlacementCase {
  // This becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  // Empty on a first start. A saved frame of zero size is expected to give the same result.
  std::optional<WindowState> saved;
  // Empty when the work area is not known; the saved frame is then kept even at x = -50.
  std::optional<ScreenRect> workArea;
  WindowPlacement expected;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(WindowPlacementTest, OpensWithinTheWorkArea) {
  const auto& c = GetParam();
  EXPECT_EQ(placeWindow(c.saved, c.workArea), c.expected);
}

constexpr ScreenRect kFullHd{.x = 0, .y = 0, .width = 1920, .height = 1080};
// A 1024 × 768 screen with a top bar of 27.
constexpr ScreenRect kSmall{.x = 0, .y = 27, .width = 1024, .height = 741};

// A first start is centred: (1920 - 1280) / 2 = 320 and (1080 - 720) / 2 = 180. On kSmall the
// width is cut to 1024 and y is 27 + (741 - 720) / 2, with the half dropped, so 37. A saved frame
// keeps its place as far as it fits: 1280 × 720 at (1500, 600) moves to x = 1920 - 1280 = 640 and
// y = 1080 - 720 = 360. Size is settled before place, so 1800 × 1000 first shrinks to 1024 × 741
// and then has only (0, 27) left to stand on.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowPlacementTest,
    ::testing::Values(
        PlacementCase{"first_start_centred_at_1280_by_720",
                      std::nullopt,
                      kFullHd,
                      {.frame = {320, 180, 1280, 720}, .minimumWidth = 1024, .minimumHeight = 650}},
        PlacementCase{"first_start_on_a_small_screen_fills_its_width",
                      std::nullopt,
                      kSmall,
                      {.frame = {0, 37, 1024, 720}, .minimumWidth = 1024, .minimumHeight = 650}},
        PlacementCase{"saved_size_and_place_come_back",
                      WindowState{.frame = {100, 50, 1400, 900}},
                      kFullHd,
                      {.frame = {100, 50, 1400, 900}, .minimumWidth = 1024, .minimumHeight = 650}},
        PlacementCase{"saved_maximised_comes_back_maximised_over_its_normal_size",
                      WindowState{.frame = {100, 50, 1400, 900}, .maximized = true},
                      kFullHd,
                      {.frame = {100, 50, 1400, 900}, .minimumWidth = 1024, .minimumHeight = 650, .maximized = true}},
        PlacementCase{"saved_on_a_larger_screen_shrinks_and_moves_inside",
                      WindowState{.frame = {800, 400, 1800, 1000}},
                      kSmall,
                      {.frame = {0, 27, 1024, 741}, .minimumWidth = 1024, .minimumHeight = 650}},
        PlacementCase{"saved_partly_off_the_right_edge_is_moved_back",
                      WindowState{.frame = {1500, 600, 1280, 720}},
                      kFullHd,
                      {.frame = {640, 360, 1280, 720}, .minimumWidth = 1024, .minimumHeight = 650}},
        PlacementCase{"saved_above_the_work_area_comes_below_the_top_bar",
                      WindowState{.frame = {0, 0, 1024, 700}},
                      kSmall,
                      {.frame = {0, 27, 1024, 700}, .minimumWidth = 1024, .minimumHeight = 650}},
        PlacementCase{"a_screen_narrower_than_the_console_lowers_the_smallest_size",
                      std::nullopt,
                      ScreenRect{.x = 0, .y = 0, .width = 800, .height = 600},
                      {.frame = {0, 0, 800, 600}, .minimumWidth = 800, .minimumHeight = 600}},
        PlacementCase{"a_saved_size_below_the_smallest_grows_to_it",
                      WindowState{.frame = {10, 10, 300, 200}},
                      kFullHd,
                      {.frame = {10, 10, 1024, 650}, .minimumWidth = 1024, .minimumHeight = 650}},
        PlacementCase{"an_empty_saved_size_is_a_first_start",
                      WindowState{.frame = {10, 10, 0, 0}},
                      kFullHd,
                      {.frame = {320, 180, 1280, 720}, .minimumWidth = 1024, .minimumHeight = 650}},
        PlacementCase{"without_a_work_area_the_saved_frame_stands",
                      WindowState{.frame = {-50, 20, 1300, 800}},
                      std::nullopt,
                      {.frame = {-50, 20, 1300, 800}, .minimumWidth = 1024, .minimumHeight = 650}}),
    [](const ::testing::TestParamInfo<PlacementCase>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace voxtrel
