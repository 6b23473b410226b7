// The Susie plug-in host with the test plug-ins of tests/plugins: loading and
// sorting, the image plug-in's pictures, listing and extracting a tar archive,
// and plug-ins that lie about what they hand back.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "loader/load_error.h"
#include "loader/load_error_win.h"
#include "loader/spi_host_win.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/loader_data.h"
#include "tests/support/process_win.h"
#include "ui/message_box.h"

namespace {

namespace fs = std::filesystem;

fs::path ExeFolder() {
  wchar_t buf[MAX_PATH * 2] = {};
  GetModuleFileNameW(nullptr, buf, MAX_PATH * 2);
  return fs::path(buf).parent_path();
}

// The test plug-ins are built into <folder of win_tests.exe>\plugins\spi.
fs::path BuiltPlugin(const char* name) { return ExeFolder() / "plugins" / "spi" / (std::string(name) + ".spi"); }

std::vector<uint8_t> FileBytes(const fs::path& p) { return ReadFileBytes(p.u8string()); }

// Gives each test its own folder under the temporary folder, named after the test, with a plugins
// folder inside, and a host of its own. A test fills the folder with AddPlugin or Write and calls
// Load before it uses host_, since the table is made from what the folder holds at that moment.
class SpiHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("ps-spi-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::error_code ec;
    // Clears what an aborted run may have left. The error_code form does not throw when there is
    // no such folder.
    fs::remove_all(dir_, ec);
    fs::create_directories(dir_ / "plugins");
  }
  void TearDown() override {
    // -1 unloads every plug-in. Windows does not delete a library file while it is loaded, so this
    // has to come before the folder is removed.
    host_.UnloadPlugin(-1);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // Copies a built plug-in into the plug-in folder, under another name when
  // one is given.
  void AddPlugin(const char* built, const wchar_t* as = nullptr) {
    fs::path to = dir_ / "plugins" / (as ? fs::path(as) : BuiltPlugin(built).filename());
    // FALSE lets the copy replace an existing file. A failed ASSERT in this helper leaves only the
    // helper; the test itself goes on.
    ASSERT_TRUE(CopyFileW(BuiltPlugin(built).c_str(), to.c_str(), FALSE)) << built << " " << GetLastError();
  }
  int Load() { return host_.LoadPlugins((dir_ / "plugins").wstring()); }
  // The compare is case-sensitive. An absent name gives -1, which BindPlugin refuses but
  // UnloadPlugin takes to mean all plug-ins.
  int Slot(const char* fileName) const {
    for (int i = 0; i < host_.PluginCount(); ++i)
      if (std::strcmp(host_.Plugin(i).fileName, fileName) == 0) return i;
    return -1;
  }
  fs::path Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::path p = dir_ / fs::u8path(name);
    WriteFileBytes(p.u8string(), bytes);
    return p;
  }
  // The text and its terminating zero.
  static std::vector<uint8_t> Text(const std::string& s) {
    const uint8_t* p = reinterpret_cast<const uint8_t*>(s.c_str());
    return std::vector<uint8_t>(p, p + s.size() + 1);
  }

  // Loads through the host; the picture in 24 bits, the code in *code.
  Picture LoadThroughHost(const fs::path& path, int* code, const std::vector<uint8_t>* image = nullptr) {
    DibBlock dib;
    *code = host_.LoadPicture(path, dib.out(), 0, image ? image->data() : nullptr, image ? image->size() : 0);
    Picture pic;
    // A negative code means failure, and then the host must leave no block behind; the empty
    // Picture returned here does not match the reference picture.
    if (*code < 0) {
      EXPECT_EQ(dib.get(), nullptr);
      return pic;
    }
    // On success the code is the block's size in bytes. It is also the limit given to the
    // conversion below, so it has to cover the header, the table and all rows.
    EXPECT_GE(size_t(*code), DibPackedSize(*DibHead(dib.get())));
    const DibBlock dib24(DibConvertTo24(dib.get(), size_t(*code)));
    if (dib24) pic = PictureOfDib(dib24.get());
    return pic;
  }

  fs::path dir_;
  CSpiHost host_;
};

TEST_F(SpiHostTest, LoadsEveryPluginThatBindsAndSortsTheTable) {
  for (const char* p : {"psimg", "pspic", "tar", "liar", "liararc", "no_preview", "no_issupported", "no_getfile",
                        "no_info"})
    AddPlugin(p);
  AddPlugin("psimg", L"b.sph");     // the usual name of 64-bit plug-ins
  AddPlugin("psimg", L"Zoo.SPI");   // capitals sort before small letters
  AddPlugin("psimg", L"copy.spix");  // not a plug-in name, whatever its short name
  WriteFileBytes((dir_ / "plugins" / "junk.spi").u8string(), Text("not a library"));
  fs::create_directories(dir_ / "plugins" / "folder.spi");

  // Five of the nine test plug-ins bind, and b.sph and Zoo.SPI make seven. The four no_ ones, the
  // .spix copy, the text file and the folder with a plug-in's name stay out.
  ASSERT_EQ(Load(), 7);
  // Image plug-ins come first, then archive ones, each group by name in byte order: 'Z' is 0x5A
  // and 'b' is 0x62.
  const char* const order[] = {"Zoo.SPI", "b.sph", "liar.spi", "psimg.spi", "pspic.spi", "liararc.spi", "tar.spi"};
  for (int i = 0; i < 7; ++i) {
    const SpiPlugin& p = host_.Plugin(i);
    EXPECT_STREQ(p.fileName, order[i]);
    EXPECT_EQ(p.isArchive, i >= 5 ? 1 : 0) << order[i];
    EXPECT_NE(p.module, nullptr);
    EXPECT_EQ(fs::path(p.path), dir_ / "plugins" / order[i]);
  }
  const SpiPlugin& psimg = host_.Plugin(Slot("psimg.spi"));
  EXPECT_STREQ(psimg.description, "PSIMG test pictures");
  EXPECT_STREQ(psimg.fileTypes, "*.psi");
  EXPECT_EQ(psimg.aspectX, 1);
  EXPECT_EQ(psimg.aspectY, 1);
  const SpiPlugin& pspic = host_.Plugin(Slot("pspic.spi"));
  EXPECT_STREQ(pspic.fileTypes, "*.pic");
  EXPECT_EQ(pspic.aspectX, 4);
  EXPECT_EQ(pspic.aspectY, 3);
  // "liararc" answers "XY99": any version but "00IN" is an archive plug-in.
  EXPECT_STREQ(host_.Plugin(Slot("liararc.spi")).description, "lying archives");
  // Texts without a terminator are cut to their fields.
  EXPECT_EQ(std::string(host_.Plugin(Slot("liar.spi")).description), std::string(79, 'L'));
  EXPECT_EQ(std::string(host_.Plugin(Slot("liar.spi")).fileTypes), std::string(79, 'L'));

  // Binding a loaded plug-in again succeeds; indexes outside the table, on either side, are
  // refused.
  EXPECT_TRUE(host_.BindPlugin(Slot("tar.spi")));
  EXPECT_FALSE(host_.BindPlugin(-1));
  EXPECT_FALSE(host_.BindPlugin(kSpiMaxPlugins));

  // Unloading one plug-in clears its module but keeps its entry, so Slot still finds the name and
  // the count stays at seven; -1 empties the table.
  host_.UnloadPlugin(Slot("psimg.spi"));
  EXPECT_EQ(host_.Plugin(Slot("psimg.spi")).module, nullptr);
  EXPECT_FALSE(host_.BindPlugin(Slot("psimg.spi")));
  EXPECT_EQ(host_.PluginCount(), 7);
  host_.UnloadPlugin(-1);
  EXPECT_EQ(host_.PluginCount(), 0);
}

TEST_F(SpiHostTest, KeepsAtMostTwoHundredPlugins) {
  // Twenty that do not bind and 230 that do: refused files must not use up places, and the host
  // has to stop at its limit.
  for (int i = 0; i < 20; ++i) AddPlugin("no_preview", (L"x" + std::to_wstring(i) + L".spi").c_str());
  for (int i = 0; i < 230; ++i) AddPlugin("psimg", (L"p" + std::to_wstring(i) + L".spi").c_str());
  ASSERT_EQ(Load(), kSpiMaxPlugins);
  std::set<std::string> names;
  for (int i = 0; i < host_.PluginCount(); ++i) {
    EXPECT_EQ(host_.Plugin(i).fileName[0], 'p');
    names.insert(host_.Plugin(i).fileName);
  }
  EXPECT_EQ(names.size(), size_t(kSpiMaxPlugins));
}

TEST_F(SpiHostTest, ProgressBarFollowsTheAcceptedCount) {
  INITCOMMONCONTROLSEX icc{sizeof icc, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&icc);
  HWND bar = CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_POPUP, 0, 0, 100, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(bar, nullptr);
  for (const char* p : {"psimg", "pspic", "tar"}) AddPlugin(p);
  // The bar is set to 0, 1 and 2 for the three files and not again after the last, so it ends one
  // short of the result.
  EXPECT_EQ(host_.LoadPlugins((dir_ / "plugins").wstring(), bar), 3);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 2) << "set to the count before each file";
  DestroyWindow(bar);
  EXPECT_EQ(host_.LoadPlugins((dir_ / "no-such-folder").wstring()), 0);
  EXPECT_EQ(host_.LoadPlugins(L""), 0);
}

TEST_F(SpiHostTest, ImagePluginDecodesItsFormat) {
  AddPlugin("psimg");
  AddPlugin("pspic");
  AddPlugin("tar");
  ASSERT_EQ(Load(), 3);
  const fs::path psi = LoaderDataFile("picture.psi");
  int code = 0;
  EXPECT_EQ(LoadThroughHost(psi, &code).pixels, LoaderReference().pixels);
  // The picture is 8 by 6 in 24 bits: rows of 24 bytes, so 40 + 144 = 184.
  EXPECT_EQ(code, int(40 + 6 * DibStride(8, 24)));
  EXPECT_EQ(host_.LastAspect().x, 1);
  EXPECT_EQ(host_.ClassifyFile(psi), Slot("psimg.spi"));

  // From memory, with nothing at the path.
  const std::vector<uint8_t> bytes = FileBytes(psi);
  EXPECT_EQ(LoadThroughHost(dir_ / "member.psi", &code, &bytes).pixels, LoaderReference().pixels);
  EXPECT_EQ(host_.ClassifyFile(dir_ / "member.psi", bytes.data(), bytes.size()), Slot("psimg.spi"));

  // The "PIC" plug-in's pictures have a 4:3 aspect, until a built-in reader
  // reads the next one.
  std::vector<uint8_t> pic = bytes;
  // Six bytes without the terminating zero: only the signature changes, and the same picture now
  // belongs to pspic.
  std::memcpy(pic.data(), "PSPIC1", 6);
  EXPECT_EQ(LoadThroughHost(Write("a.pic", pic), &code).pixels, LoaderReference().pixels);
  EXPECT_EQ(host_.LastAspect().x, 4);
  EXPECT_EQ(host_.LastAspect().y, 3);
  LoadThroughHost(Write("a.bmp", BmpFileBytes(EncodeUncompressed(RandomPicture(3, 3, 1), 24))), &code);
  EXPECT_GT(code, 0);
  EXPECT_EQ(host_.LastAspect().x, 1);
  EXPECT_EQ(host_.LastAspect().y, 1);

  // Paths the plug-ins get in the ANSI code page (936 here).
  fs::create_directories(dir_ / fs::u8path("图片"));
  const fs::path chinese = dir_ / fs::u8path("图片") / fs::u8path("照片.psi");
  ASSERT_TRUE(CopyFileW(psi.c_str(), chinese.c_str(), FALSE));
  EXPECT_EQ(LoadThroughHost(chinese, &code).pixels, LoaderReference().pixels);
  // A name the code page cannot spell goes by its short form.
  const fs::path korean = dir_ / fs::u8path("사진 모음.psi");
  ASSERT_TRUE(CopyFileW(psi.c_str(), korean.c_str(), FALSE));
  std::string ansi;
  ASSERT_TRUE(SpiAnsiPath(korean, &ansi));
  // A conversion to the code page commonly puts '?' for letters it lacks, and a path with one in
  // it could name no file.
  EXPECT_EQ(ansi.find('?'), std::string::npos) << ansi;
  EXPECT_EQ(LoadThroughHost(korean, &code).pixels, LoaderReference().pixels);

  // Unknown content with no image plug-in for it.
  LoadThroughHost(Write("a.q", Text("nothing known")), &code);
  EXPECT_EQ(code, kLoadNoReader);
  EXPECT_EQ(host_.ClassifyFile(dir_ / "a.q"), kClassNoPicture);
}

// How the image plug-in was handed its last picture: 0 by file name, 1 as a
// memory image.
int LastPictureSource(const SpiPlugin& plugin) {
  using Fn = int(WINAPI*)();
  // The export belongs to the test plug-in, not to the Susie interface; without it, -2 keeps the
  // answer apart from 0 and 1.
  FARPROC p = GetProcAddress(plugin.module, "PsLastPictureSource");
  if (!p) return -2;
  // FARPROC goes through void* because a direct cast between unlike function types draws warnings
  // from some compilers.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(p))();
}

// A picture whose path the code page spells goes by its name; one it cannot
// spell arrives as the file's bytes, not by a short name (which many
// volumes do not keep).
TEST_F(SpiHostTest, UnspellablePathsReachThePluginAsMemoryImages) {
  AddPlugin("psimg");
  ASSERT_EQ(Load(), 1);
  const fs::path psi = LoaderDataFile("picture.psi");
  struct Case {
    const char* name;
    int source;
  } cases[] = {
      {"plain.psi", 0},
      {"사진 모음.psi", 1},   // Hangul: in neither code page 936 nor 1252
      {"ภาพ.psi", 1},         // Thai
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / fs::u8path(c.name);
    ASSERT_TRUE(CopyFileW(psi.c_str(), file.c_str(), FALSE));
    int code = 0;
    EXPECT_EQ(LoadThroughHost(file, &code).pixels, LoaderReference().pixels);
    // With one plug-in loaded it is at index 0. The answer concerns its last picture, so it has to
    // be read before the next load.
    EXPECT_EQ(LastPictureSource(host_.Plugin(0)), c.source);
  }
}

// A 32-bit plug-in in the 64-bit program (and the reverse) is not tried,
// and is named as such.
TEST_F(SpiHostTest, PluginsOfTheOtherWidthAreNamedNotLoaded) {
  AddPlugin("psimg");
  const fs::path built32 = ExeFolder() / "plugins" / "spi32" / "psimg32.spi";
  ASSERT_TRUE(CopyFileW(built32.c_str(), (dir_ / "plugins" / "psimg32.spi").c_str(), FALSE)) << GetLastError();
  // An MZ signature with no PE header behind it gives no machine type, so this file shows up
  // neither as loaded nor as foreign.
  Write("plugins/fake.spi", Text("MZ but nothing more"));
  ASSERT_EQ(Load(), 1);
  EXPECT_STREQ(host_.Plugin(0).fileName, "psimg.spi");
  ASSERT_EQ(host_.ForeignPlugins().size(), 1u);
  EXPECT_EQ(host_.ForeignPlugins()[0].fileName, L"psimg32.spi");
  EXPECT_EQ(host_.ForeignPlugins()[0].machine, 0x014C);
  EXPECT_EQ(SpiFileMachine((dir_ / "plugins" / "psimg.spi").wstring()), kSpiOwnMachine);

  // Listed afresh with each load.
  fs::remove(dir_ / "plugins" / "psimg32.spi");
  ASSERT_EQ(Load(), 1);
  EXPECT_TRUE(host_.ForeignPlugins().empty());
}

TEST_F(SpiHostTest, ListsAndExtractsATarArchive) {
  AddPlugin("psimg");
  AddPlugin("tar");
  ASSERT_EQ(Load(), 2);
  const fs::path tar = LoaderDataFile("sample.tar");
  int code = 0;
  // The picture loader does not unpack an archive but says that it is one; the caller then goes on
  // to ListArchive.
  LoadThroughHost(tar, &code);
  EXPECT_EQ(code, kLoadIsArchive);
  EXPECT_EQ(host_.ClassifyFile(tar), kClassArchive);

  SpiFileInfo* list = nullptr;
  size_t count = 0;
  // The slot returned says which plug-in read the archive, and ExtractMember needs it below. The
  // list is the caller's to release with std::free.
  ASSERT_EQ(host_.ListArchive(tar, &list, &count), Slot("tar.spi"));
  ASSERT_EQ(count, 3u);
  // Paths end in a backslash and are empty for the top level. The BMP's 198 bytes are 14 + 40
  // bytes of headers and six rows of 24.
  struct Want {
    const char* path;
    const char* name;
    uint32_t size;
  } want[] = {{"", "readme.txt", 10}, {"pics\\", "photo.bmp", 198}, {"pics\\deep\\", "picture.psi", 160}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_STREQ(list[i].method, "tar");
    EXPECT_STREQ(list[i].path, want[i].path);
    EXPECT_STREQ(list[i].fileName, want[i].name);
    EXPECT_EQ(list[i].originalSize, want[i].size);
    EXPECT_EQ(list[i].timestamp, 1100000000u + std::strlen(want[i].path) + std::strlen(want[i].name));
  }
  // Two entries with an empty method follow the last member, so the list can also be walked
  // without the count.
  EXPECT_EQ(list[3].method[0], 0);
  EXPECT_EQ(list[4].method[0], 0);

  const int slot = Slot("tar.spi");
  uint8_t* data = nullptr;
  size_t size = 0;
  // Success is 0 here, not a slot or a size. The member comes in a block of its own, which the
  // caller releases with std::free.
  ASSERT_EQ(host_.ExtractMember(slot, tar, list[0], &data, &size), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "hello tar\n");
  std::free(data);

  // Members are pictures the loader reads from memory, built-in or plug-in.
  for (size_t i : {size_t(1), size_t(2)}) {
    ASSERT_EQ(host_.ExtractMember(slot, tar, list[i], &data, &size), 0);
    ASSERT_EQ(size, list[i].originalSize);
    // Copied so that the extracted block can go before the load. The ArchiveWork path need not
    // exist, since the bytes come along.
    const std::vector<uint8_t> member(data, data + size);
    std::free(data);
    EXPECT_EQ(LoadThroughHost(dir_ / "ArchiveWork" / list[i].fileName, &code, &member).pixels, LoaderReference().pixels)
        << list[i].fileName;
  }

  SpiFileInfo nameless = list[0];
  nameless.fileName[0] = 0;
  // Starting from a pointer that is not null shows that the host itself clears it: an entry
  // without a name succeeds with no data.
  data = reinterpret_cast<uint8_t*>(1);
  EXPECT_EQ(host_.ExtractMember(slot, tar, nameless, &data, &size), 0);
  EXPECT_EQ(data, nullptr);
  EXPECT_EQ(size, 0u);
  // An image plug-in, a negative index, the first slot after the two loaded, the table's limit and
  // an index far beyond it fail the same way.
  for (int bad : {Slot("psimg.spi"), -1, 2, kSpiMaxPlugins, 100000})
    EXPECT_EQ(host_.ExtractMember(bad, tar, list[0], &data, &size), kArchiveBindFailed) << bad;
  std::free(list);

  // The list was just freed, so the variable still holds its old address; a failing ListArchive
  // has to set it to null.
  EXPECT_EQ(host_.ListArchive(dir_ / "missing.tar", &list), kLoadCannotOpen);
  EXPECT_EQ(host_.ListArchive(LoaderDataFile("picture.psi"), &list), kLoadNoReader);
  EXPECT_EQ(list, nullptr);
  host_.UnloadPlugin(-1);
  EXPECT_EQ(host_.ListArchive(tar, &list), kLoadNoReader);
}

TEST_F(SpiHostTest, LyingImagePluginsCannotMakeTheHostLeaveTheirBlocks) {
  AddPlugin("liar");
  ASSERT_EQ(Load(), 1);
  // The word after LIAR: in the file picks the plug-in's fault. The host must answer each one with
  // a plug-in data error, by file and from memory, and LoadThroughHost checks that no block comes
  // back.
  struct Case {
    const char* fault;
    int code;
  } cases[] = {
      {"fail", kLoadPluginData},        {"no-handles", kLoadPluginData}, {"short-info", kLoadPluginData},
      {"empty-bits", kLoadPluginData},  {"short-bits", kLoadPluginData}, {"short-table", kLoadPluginData},
      {"bad-depth", kLoadPluginData},   {"huge", kLoadPluginData},       {"long-header", kLoadPluginData},
      {"same-handle", kLoadPluginData},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = Text(std::string("LIAR:") + c.fault);
    int code = 0;
    LoadThroughHost(Write(std::string(c.fault) + ".liar", bytes), &code);
    EXPECT_EQ(code, c.code) << c.fault;
    LoadThroughHost(dir_ / "memory.liar", &code, &bytes);
    EXPECT_EQ(code, c.code) << c.fault << " from memory";
  }
  // Walks the process heap: a write past a block that damaged the heap's own records can show here
  // even when the codes were right.
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

TEST_F(SpiHostTest, UnusualButSoundPluginPicturesArrivePlain) {
  AddPlugin("liar");
  ASSERT_EQ(Load(), 1);
  const Rgb blue{0, 0, 255}, green{0, 255, 0}, red{255, 0, 0};
  // The sizes are those of the block handed on. For two-colours that is 40 header bytes, 256
  // entries of 4, and two rows of 4 one-byte pixels, 1072 in all. The run-length ones become 24
  // bits: two rows of 12 bytes and no table, 64.
  struct Case {
    const char* fault;
    int width, height;
    std::vector<Rgb> pixels;
    int size;
  } cases[] = {
      // 8 bits with a 2-entry table: handed on with a full 256-entry table.
      {"two-colours", 4, 2, {blue, green, blue, green, blue, green, blue, green}, 40 + 1024 + 8},
      // bit-field masks kept behind the header.
      {"bitfields", 2, 1, {red, blue}, 40 + 12 + 4},
      // a 124-byte header becomes a 40-byte one; the surplus bits are dropped.
      {"v5-header", 1, 1, {Rgb{3, 2, 1}}, 40 + 4},
      // run-length pictures in bits blocks shorter than their rows: decoded
      // by the host, so that the block handed on holds every row.
      {"short-rle", 4, 2, {blue, blue, Rgb{0, 0, 0}, Rgb{0, 0, 0}, green, green, green, green}, 40 + 12 * 2},
      {"short-rle4", 4, 2, {Rgb{0, 0, 0}, Rgb{0, 0, 0}, Rgb{0, 0, 0}, Rgb{0, 0, 0}, green, green, green, green},
       40 + 12 * 2},
  };
  for (const Case& c : cases) {
    DibBlock dib;
    // Called directly, not through LoadThroughHost, to look at the block before its conversion to
    // 24 bits.
    const int size = host_.LoadPicture(Write(std::string(c.fault) + ".liar", Text(std::string("LIAR:") + c.fault)),
                                       dib.out());
    ASSERT_EQ(size, c.size) << c.fault;
    EXPECT_EQ(DibHead(dib.get())->size, 40u);
    EXPECT_EQ(DibHead(dib.get())->clrUsed, 0u);
    EXPECT_EQ(DibPackedSize(*DibHead(dib.get())), uint64_t(size)) << c.fault;
    const DibBlock dib24(DibConvertTo24(dib.get(), size_t(size)));
    ASSERT_TRUE(dib24) << c.fault;
    const Picture pic = PictureOfDib(dib24.get());
    EXPECT_EQ(pic.width, c.width);
    EXPECT_EQ(pic.height, c.height);
    EXPECT_EQ(pic.pixels, c.pixels) << c.fault;
  }
}

TEST_F(SpiHostTest, LyingArchivePluginsAreSurvived) {
  AddPlugin("liararc");
  ASSERT_EQ(Load(), 1);
  struct Case {
    const char* fault;
    int listCode;      // ListArchive's result (0: the plug-in's slot)
    size_t count;
    int extractCode;   // ExtractMember of the first entry, when there is one
  } cases[] = {
      {"null-list", kArchiveEmpty, 0, 0},     {"zero-size", kArchiveEmpty, 0, 0},
      {"only-end", 0, 0, 0},                  {"no-end", 0, 2, 0},
      {"partial", 0, 1, 0},                   {"unterminated", 0, 1, 0},
      {"info-fails", kArchiveEntryFailed, 0, 0}, {"get-fails", 0, 1, kExtractFailed},
      {"get-null", 0, 1, kExtractFailed},     {"get-empty", 0, 1, kExtractFailed},
      {"sound", 0, 1, 0},
  };
  for (const Case& c : cases) {
    const fs::path path = Write(std::string(c.fault) + ".arc", Text(std::string("LIARARC:") + c.fault));
    // Starting values that no listing would leave there, so a result the host did not set is
    // noticed.
    SpiFileInfo* list = reinterpret_cast<SpiFileInfo*>(1);
    size_t count = 99;
    const int rc = host_.ListArchive(path, &list, &count);
    if (c.listCode < 0) {
      EXPECT_EQ(rc, c.listCode) << c.fault;
      EXPECT_EQ(list, nullptr) << c.fault;
      continue;
    }
    ASSERT_EQ(rc, 0) << c.fault;
    ASSERT_EQ(count, c.count) << c.fault;
    // Holds for an empty list too: with only-end the count is 0, and entries 0 and 1 are the
    // terminators.
    EXPECT_EQ(list[count].method[0], 0);
    EXPECT_EQ(list[count + 1].method[0], 0);
    for (size_t i = 0; i < count; ++i) {
      // strnlen gives the whole field size when it meets no zero, so a smaller result means the
      // text ends inside its field.
      EXPECT_LT(strnlen(list[i].path, sizeof list[i].path), sizeof list[i].path) << c.fault;
      EXPECT_LT(strnlen(list[i].fileName, sizeof list[i].fileName), sizeof list[i].fileName) << c.fault;
    }
    if (count) {
      uint8_t* data = nullptr;
      size_t size = 0;
      EXPECT_EQ(host_.ExtractMember(rc, path, list[0], &data, &size), c.extractCode) << c.fault;
      if (c.extractCode == 0) {
        EXPECT_EQ(std::string(reinterpret_cast<char*>(data), size), "hello") << c.fault;
      } else {
        EXPECT_EQ(data, nullptr) << c.fault;
      }
      std::free(data);
    }
    std::free(list);
  }
  EXPECT_TRUE(HeapValidate(GetProcessHeap(), 0, nullptr));
}

TEST(LoadErrorBox, ShowsEachCodesTextUnderTheLoaderCaption) {
  std::vector<ui::MessageBoxCall> calls;
  // The hook holds a reference to calls, so it has to be removed before the vector goes.
  ui::SetMessageBoxHook([&](const ui::MessageBoxCall& c) {
    calls.push_back(c);
    return IDOK;
  });
  HWND owner = GetDesktopWindow();
  // Codes -21 to 1 are 23 calls; 0 and 1 show nothing, which leaves 21 boxes, and -77 adds the
  // last. The box for code c is thus at index 21 + c: -21 at 0, -1 at 20.
  for (int code = -21; code <= 1; ++code) CSpiHost::ShowLoadError(owner, code);
  CSpiHost::ShowLoadError(owner, -77);
  ui::SetMessageBoxHook(nullptr);

  ASSERT_EQ(calls.size(), 22u) << "one box per negative code, none for 0 and 1";
  for (const ui::MessageBoxCall& c : calls) {
    EXPECT_EQ(c.caption, L"释放图像错误");
    EXPECT_EQ(c.type, UINT(MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL));
    EXPECT_EQ(c.owner, owner);
  }
  EXPECT_EQ(calls[21 - 1].text, L"释放位图文件失败。");  // -1
  EXPECT_EQ(calls[21 - 7].text, L"没有对应的Susie32 插件。");
  EXPECT_EQ(calls[21 - 10].text, L"解压文件失败。\n(FileEntry)");
  EXPECT_EQ(calls[0].text, L"无法识别文件名。");  // -21
  EXPECT_EQ(calls[21].text, L"");                 // unknown code
  for (int code = -21; code <= -1; ++code) EXPECT_EQ(calls[size_t(21 + code)].text, LoadErrorMessage(code));
}

TEST_F(SpiHostTest, DecodeToolReadsPluginFormats) {
  AddPlugin("psimg");
  const fs::path exe = ExeFolder().parent_path() / "tools" / "decode.exe";
  ASSERT_TRUE(fs::exists(exe)) << exe.u8string();
  const fs::path out = dir_ / "out.ppm";
  // The same file passes with the plug-in folder and fails without it; the PNG is read with no
  // plug-ins at all.
  struct Case {
    fs::path file;
    bool plugins;
    DWORD exitCode;
  } cases[] = {
      {LoaderDataFile("picture.psi"), true, 0},
      {LoaderDataFile("picture.psi"), false, 1},
      {LoaderDataFile("photo.png"), false, 0},
  };
  for (const Case& c : cases) {
    std::error_code ec;
    // An output left by the case before could otherwise pass for this one's.
    fs::remove(out, ec);
    std::wstring args = c.plugins ? L"--plugins \"" + (dir_ / "plugins").wstring() + L"\" " : L"";
    args += L"\"" + c.file.wstring() + L"\" -o \"" + out.wstring() + L"\"";
    ChildProcess child;
    ASSERT_TRUE(child.Start(exe.wstring(), args));
    ASSERT_TRUE(child.WaitExit(20000));
    EXPECT_EQ(child.ExitCode(), c.exitCode) << c.file.u8string();
    if (c.exitCode != 0) continue;
    const std::vector<uint8_t> ppm = FileBytes(out);
    const std::string head = "P6\n8 6\n255\n";
    ASSERT_GE(ppm.size(), head.size());
    // The head is 11 bytes; after it come 8 x 6 x 3 = 144 bytes of pixels, with no padding between
    // rows.
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + long(head.size())), head);
    std::vector<uint8_t> want;
    for (const Rgb& p : LoaderReference().pixels) want.insert(want.end(), {p.r, p.g, p.b});
    EXPECT_EQ(std::vector<uint8_t>(ppm.begin() + long(head.size()), ppm.end()), want);
  }
}

}  // namespace
