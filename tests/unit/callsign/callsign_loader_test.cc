// SPDX-License-Identifier: GPL-3.0-or-later
#include "callsign/callsign_loader.h"

#include <gtest/gtest.h>

#include "platform/file_asset_bundle.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::callsign {
namespace {
namespace fs = std::filesystem;
using voxtrel::testing::runTask;
using voxtrel::testing::TempDir;
using voxtrel::testing::writeFile;

// Loads call signs through a real file bundle that stands on a temporary folder, so that splitting
// lines, a missing file, an unreadable one and paths leading out of the folder are met as they
// occur on disk. Each test first lays out the folder, then runs the load on the fixture's loop or
// asks a bundle directly.
class CallsignLoaderTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  TempDir folder;
  // Built from the folder's path, so it must stay declared after the folder.
  platform::FileAssetBundle assets{folder.path()};
};

TEST_F(CallsignLoaderTest, LoadsTheAssetLineByLine) {
  fs::create_directories(folder / "callsign");
  // Mixes CRLF, LF and a lone CR. The blank line, the lower case and the repeated call must all
  // come through unchanged.
  writeFile(folder / "callsign" / "callsigns.txt", "K1ABC\r\nDL1XYZ\n\nja1aaa\rK1ABC");
  CallsignLoader loader(assets);
  runTask(loop, loader.loadCallsigns());
  EXPECT_EQ(loader.callsigns(), (std::vector<std::string>{"K1ABC", "DL1XYZ", "", "ja1aaa", "K1ABC"}));
}

TEST_F(CallsignLoaderTest, MissingAssetIsToldApartFromOtherReadErrors) {
  CallsignLoader loader(assets);
  EXPECT_THROW(runTask(loop, loader.loadCallsigns()), platform::AssetNotFoundError);
  // A folder under the asset's own name exists but cannot be read as a file.
  fs::create_directories(folder / "callsign" / "callsigns.txt");
  try {
    runTask(loop, loader.loadCallsigns());
    FAIL() << "expected a read error";
  } catch (const platform::AssetNotFoundError&) {
    FAIL() << "a folder in the way is not a missing asset";
  } catch (const platform::AssetReadError&) {
  }
}

TEST_F(CallsignLoaderTest, PathsOutsideTheBundleAreRefused) {
  // This file really exists, so "../secret" is refused for where it points and not for being
  // absent.
  writeFile(folder / "secret", "x");
  fs::create_directories(folder / "assets");
  platform::FileAssetBundle inner(folder / "assets");
  for (const char* path : {"../secret", "/etc/passwd", ""}) {
    EXPECT_THROW((void)inner.loadNow(path), platform::AssetNotFoundError) << path;
  }
}

}  // namespace
}  // namespace voxtrel::callsign
