// Text values of keys that other programs write: both string types, the
// expansion of REG_EXPAND_SZ, and values that are no text or too long.
#include "settings/registry_text_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr const wchar_t* kScratch = L"Software\\PsTestRegistryText";

class RegistryTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr),
              ERROR_SUCCESS);
    SetEnvironmentVariableW(L"PS_TEST_FOLDER", L"C:\\Users\\\u5f20\\Pictures");
  }
  void TearDown() override {
    SetEnvironmentVariableW(L"PS_TEST_FOLDER", nullptr);
    RegCloseKey(key_);
    RegDeleteTreeW(HKEY_CURRENT_USER, kScratch);
  }
  void Set(DWORD type, const void* data, size_t bytes) {
    ASSERT_EQ(RegSetValueExW(key_, L"v", 0, type, static_cast<const BYTE*>(data), DWORD(bytes)), ERROR_SUCCESS);
  }
  void SetText(DWORD type, const std::wstring& text) { Set(type, text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }
  HKEY key_ = nullptr;
};

TEST_F(RegistryTextTest, ExpandableTextsAreExpandedAndPlainOnesKept) {
  struct Case {
    DWORD type;
    const wchar_t* stored;
    const wchar_t* read;
  };
  const Case cases[] = {
      {REG_SZ, L"C:\\plain", L"C:\\plain"},
      {REG_SZ, L"%PS_TEST_FOLDER%\\wall.bmp", L"%PS_TEST_FOLDER%\\wall.bmp"},
      {REG_EXPAND_SZ, L"%PS_TEST_FOLDER%\\wall.bmp", L"C:\\Users\\\u5f20\\Pictures\\wall.bmp"},
      {REG_EXPAND_SZ, L"C:\\no variables", L"C:\\no variables"},
      {REG_EXPAND_SZ, L"%PS_TEST_UNSET%\\x", L"%PS_TEST_UNSET%\\x"},  // an unknown name stays as written
      {REG_EXPAND_SZ, L"", L""},
  };
  for (const Case& c : cases) {
    SetText(c.type, c.stored);
    std::wstring text = L"old";
    ASSERT_TRUE(ReadRegistryText(key_, L"v", 260, &text)) << c.stored;
    EXPECT_EQ(text, c.read) << c.stored;
  }
}

TEST_F(RegistryTextTest, NoTextOrTooLongIsRefused) {
  std::wstring text = L"old";
  EXPECT_FALSE(ReadRegistryText(key_, L"missing", 260, &text));
  const DWORD number = 7;
  Set(REG_DWORD, &number, sizeof number);
  EXPECT_FALSE(ReadRegistryText(key_, L"v", 260, &text));
  SetText(REG_SZ, std::wstring(261, L'a'));
  EXPECT_FALSE(ReadRegistryText(key_, L"v", 260, &text));
  // Short enough as stored, too long once expanded.
  SetText(REG_EXPAND_SZ, L"%PS_TEST_FOLDER%" + std::wstring(250, L'b'));  // 20 + 250 characters
  EXPECT_FALSE(ReadRegistryText(key_, L"v", 260, &text));
  EXPECT_EQ(text, L"old");

  // Stored without its terminator: the text ends with its bytes.
  const std::wstring full(260, L'c');
  Set(REG_SZ, full.data(), full.size() * sizeof(wchar_t));
  ASSERT_TRUE(ReadRegistryText(key_, L"v", 260, &text));
  EXPECT_EQ(text, full);
  // An odd number of bytes.
  Set(REG_EXPAND_SZ, "C\0:\0\\\0x", 7);
  ASSERT_TRUE(ReadRegistryText(key_, L"v", 260, &text));
  EXPECT_EQ(text.substr(0, 3), L"C:\\");
}

}  // namespace
