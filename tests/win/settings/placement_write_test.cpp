#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "settings/setting_io_win.h"
#include "tests/support/registry_win.h"

namespace {

// A placement that the registry refuses to store is reported, not passed off
// as saved: the registry takes no value name longer than 16383 characters.
TEST(PlacementWrite, AFailedWriteIsReported) {
  testkit::SettingsTestRoot root(L"Vrenn Tests", L"Parlourscape placement test");
  CSettingIO io;
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.rcNormalPosition = {1, 2, 3, 4};
  const std::wstring tooLong(20000, L'W');
  EXPECT_FALSE(io.WritePlacement(tooLong.c_str(), wp));
  WINDOWPLACEMENT back{};
  EXPECT_FALSE(io.ReadPlacement(tooLong.c_str(), &back));
}

}  // namespace
