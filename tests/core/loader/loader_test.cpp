// The picture loader: detection by content, the built-in readers, the
// plug-in step through a stand-in plug-in table, the classifier and the
// code-to-text table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "album/album_file.h"
#include "formats/jpeg_io.h"
#include "loader/load_error.h"
#include "loader/loader.h"
#include "formats/png_io.h"
#include "image/dib.h"
#include "image/dib_block.h"
#include "tests/support/bmp_builder.h"

namespace {

namespace fs = std::filesystem;

// A plug-in table whose slots accept files that begin with their magic.
class FakePlugins : public PluginSet {
 public:
  // Filled by brace lists in the tests, so the order of the fields matters.
  struct Slot {
    std::string magic;
    PluginMatch kind = PluginMatch::kImage;
    int decodeResult = 0;  // < 0: fail with it; else decode to a 2 x 1 picture
    PixelAspect aspect;
  };
  std::vector<Slot> slots;
  // One copy of the header for each Probe call; its length therefore tells how many slots were
  // asked before the loader stopped.
  std::vector<std::vector<uint8_t>> headersSeen;
  int decodes = 0;
  // Kept only to compare addresses: null after a decode from a path, the caller's own buffer after
  // a decode from memory.
  const uint8_t* decodedImage = nullptr;
  size_t decodedImageSize = 0;

  int Count() const override { return int(slots.size()); }
  PluginMatch Probe(int index, const fs::path&, const uint8_t* header) override {
    // Copies kHeaderBufferSize bytes whatever the file's length, so the caller must pass a buffer
    // of that full size.
    headersSeen.emplace_back(header, header + kHeaderBufferSize);
    const Slot& s = slots[size_t(index)];
    return std::memcmp(header, s.magic.data(), s.magic.size()) == 0 ? s.kind : PluginMatch::kNone;
  }
  int Decode(int index, const fs::path&, const uint8_t* image, size_t imageSize, uint8_t** dib) override {
    // Counted and recorded before the failure check, so failed decodes show up too.
    ++decodes;
    decodedImage = image;
    decodedImageSize = imageSize;
    const Slot& s = slots[size_t(index)];
    // A failure returns before *dib is touched; the loader itself has to hand back null.
    if (s.decodeResult < 0) return s.decodeResult;
    *dib = DibCreate24(2, 1);
    // A positive packed size means success, the same convention as LoadPicture. The DIB passes to
    // the caller.
    return int(DibPackedSize(*DibHead(*dib)));
  }
  PixelAspect Aspect(int index) const override { return slots[size_t(index)].aspect; }
};

// Gives each test a directory of its own and a Load helper that checks the loader's promises on
// every call: null on failure, a large enough size on success. The aspect lives in the fixture, so
// it carries over from one Load to the next and tests can see whether a load changed it.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = TempDir(std::string("loader-") + Name()); }
  // current_test_info is null outside a running test, so this works from SetUp onwards but not
  // from static initialisation.
  static const char* Name() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Returns the path so that a call can stand directly inside Load or ClassifyFile.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteFileBytes(Path(name), bytes);
    return Path(name);
  }
  // A picture written by the program's own PNG writer.
  std::vector<uint8_t> PngBytes(const Picture& pic) {
    // The writer produces a file, so the bytes take a detour through the test directory. A second
    // call overwrites the same work file, which does no harm because the bytes have been read back
    // by then.
    const DibBlock dib(DibFromPicture(pic));
    const std::string p = Path("png-source.tmp");
    EXPECT_TRUE(WritePngFile(dib.get(), p));
    return ReadFileBytes(p);
  }
  // JPEG loses detail, so pictures that went through here are compared with a tolerance, never for
  // equality.
  std::vector<uint8_t> JpegBytes(const Picture& pic) {
    const DibBlock dib(DibFromPicture(pic));
    const std::string p = Path("jpeg-source.tmp");
    EXPECT_TRUE(WriteJpegFile(dib.get(), p, 95));
    return ReadFileBytes(p);
  }
  static uint8_t* DibFromPicture(const Picture& pic) {
    std::vector<uint8_t> packed = PackedDib(EncodeUncompressed(pic, 24));
    // The vector's memory goes away on return, so the DIB is copied into a DibAlloc block, which
    // the caller takes over by wrapping it in a DibBlock.
    uint8_t* dib = DibAlloc(packed.size());
    std::memcpy(dib, packed.data(), packed.size());
    return dib;
  }
  static std::vector<uint8_t> Album(const char* magic, const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> file(kAlbumHeaderSize + payload.size(), 0);
    // Copies the terminating zero with the magic; the rest of the header stays zero.
    std::memcpy(file.data(), magic, std::strlen(magic) + 1);
    if (!payload.empty()) std::memcpy(file.data() + kAlbumHeaderSize, payload.data(), payload.size());
    return file;
  }

  // Loads and converts to a Picture; the result code goes to *code.
  Picture Load(const std::string& path, int* code, PluginSet* plugins = nullptr, int hint = 0,
               const std::vector<uint8_t>* image = nullptr) {
    // A raw pointer first: the stale value must be cleared, never freed.
    uint8_t* raw = reinterpret_cast<uint8_t*>(1);
    *code = LoadPicture(path, &raw, hint, image ? image->data() : nullptr, image ? image->size() : 0, plugins,
                        &aspect_);
    // Stays empty on failure, so a test that expects pixels fails even if it does not look at the
    // code.
    Picture pic;
    if (*code < 0) {
      EXPECT_EQ(raw, nullptr) << "no DIB is handed back on failure";
      return pic;
    }
    // From here on the block owns the DIB and releases it on each way out.
    const DibBlock dib(raw);
    EXPECT_NE(dib.get(), nullptr);
    // The code is the size of the returned block, which may be larger than the packed picture but
    // not smaller. It also bounds the conversion that follows.
    EXPECT_GE(size_t(*code), DibPackedSize(*DibHead(dib.get())));
    const DibBlock dib24(DibConvertTo24(dib.get(), size_t(*code)));
    EXPECT_TRUE(dib24);
    if (dib24) pic = PictureOfDib(dib24.get());
    return pic;
  }

  std::string dir_;
  // 7:5 is a value that no reader or plug-in slot in these tests sets, so finding it again proves
  // that nothing was written.
  PixelAspect aspect_{7, 5};
};

int MaxDifference(const Picture& a, const Picture& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  // Guards the indexing below and fails the caller as well, since 999 exceeds any channel
  // difference.
  if (a.pixels.size() != b.pixels.size()) return 999;
  int worst = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i) {
    worst = std::max({worst, std::abs(a.pixels[i].r - b.pixels[i].r), std::abs(a.pixels[i].g - b.pixels[i].g),
                      std::abs(a.pixels[i].b - b.pixels[i].b)});
  }
  return worst;
}

// A smooth picture, which JPEG keeps within a few levels.
Picture Gradient(int w, int h) {
  // Both sides must be at least 2, because the scaling divides by w - 1 and h - 1. With w = 32,
  // column 1 gets 255 / 31 = 8 and column 31 gets 255.
  Picture p;
  p.width = w;
  p.height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      p.pixels.push_back(Rgb{uint8_t(x * 255 / (w - 1)), uint8_t(y * 255 / (h - 1)), 128});
  return p;
}

// Each file carries the extension of another format, or none, so a reader chosen by name would
// fail.
TEST_F(LoaderTest, FormatIsTakenFromTheContentNotTheName) {
  const Picture pic = RandomPicture(5, 3, 11);
  const Picture smooth = Gradient(32, 16);
  int code = 0;
  EXPECT_EQ(Load(Write("really-a-bmp.jpg", BmpFileBytes(EncodeUncompressed(pic, 24))), &code).pixels, pic.pixels);
  EXPECT_GT(code, 0);
  EXPECT_EQ(Load(Write("really-a-png.bmp", PngBytes(pic)), &code).pixels, pic.pixels);
  EXPECT_GT(code, 0);
  EXPECT_LE(MaxDifference(Load(Write("really-a-jpeg.bmp", JpegBytes(smooth)), &code), smooth), 12);
  // A 40-byte header and 16 rows of 32 * 3 = 96 bytes: 1576 in all.
  EXPECT_EQ(code, int(40 + 16 * DibStride(32, 24)));
  EXPECT_EQ(Load(Write("no-extension", PngBytes(pic)), &code).pixels, pic.pixels);
}

TEST_F(LoaderTest, BuiltInReadersSetTheAspectToOneToOne) {
  int code = 0;
  // The aspect starts at 7:5, so 1:1 afterwards means the loader wrote it.
  Load(Write("a.bmp", BmpFileBytes(EncodeUncompressed(RandomPicture(2, 2, 1), 8))), &code);
  ASSERT_GT(code, 0);
  EXPECT_EQ(aspect_.x, 1);
  EXPECT_EQ(aspect_.y, 1);
}

TEST_F(LoaderTest, ExcludedNamesAreRefusedWithoutOpening) {
  // A valid picture, so the refusals below can only come from the names.
  const std::vector<uint8_t> bmp = BmpFileBytes(EncodeUncompressed(RandomPicture(2, 2, 1), 24));
  uint8_t* dib = nullptr;
  for (const char* name : {"picture.txt", "page.HTM", "page.html", "letter.Doc"}) {
    EXPECT_EQ(LoadPicture(Write(name, bmp), &dib, 0, nullptr, 0, nullptr, nullptr), kLoadNotPicture) << name;
    EXPECT_EQ(dib, nullptr);
    EXPECT_EQ(ClassifyFile(Path(name), nullptr, 0, nullptr), kClassNoPicture) << name;
  }
  // The file does not exist, yet the answer is not kLoadCannotOpen: the name is tested before the
  // file is opened. The last line shows the code a missing file gets under an accepted name.
  EXPECT_EQ(LoadPicture(Path("missing.txt"), &dib, 0, nullptr, 0, nullptr, nullptr), kLoadNotPicture);
  EXPECT_EQ(LoadPicture("", &dib, 0, nullptr, 0, nullptr, nullptr), kLoadNoName);
  EXPECT_EQ(LoadPicture(Path("missing.bmp"), &dib, 0, nullptr, 0, nullptr, nullptr), kLoadCannotOpen);
}

TEST(LoaderNames, ExcludedExtensions) {
  // Only the last extension of the last path component counts, without regard to case and as a
  // whole: a.txt.bmp and dir.txt/a pass, and so does a.docx, while a bare .txt is excluded.
  struct Case {
    const char* path;
    bool excluded;
  } cases[] = {
      {"a.txt", true},     {"a.TXT", true},      {"dir/a.htm", true},   {"a.Html", true},
      {"a.doc", true},     {".txt", true},       {"a.txt.bmp", false},  {"a.docx", false},
      {"a", false},        {"txt", false},       {"a.tx", false},       {"dir.txt/a", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasExcludedExtension(c.path), c.excluded) << c.path;
}

TEST_F(LoaderTest, AlbumFilesYieldTheirEmbeddedPicture) {
  const Picture pic = RandomPicture(6, 4, 21);
  int code = 0;
  EXPECT_EQ(Load(Write("new.ALB", Album(kAlbumMagic101, PngBytes(pic))), &code).pixels, pic.pixels);
  EXPECT_GT(code, 0);
  EXPECT_EQ(Load(Write("old.ALB", Album(kAlbumMagic100, BmpFileBytes(EncodeUncompressed(pic, 8)))), &code).pixels,
            pic.pixels);
  EXPECT_GT(code, 0);
  // The magic decides, not the payload: a PNG behind the old magic is a
  // broken BMP, a BMP behind the new one a broken PNG.
  Load(Write("mixed1.ALB", Album(kAlbumMagic100, PngBytes(pic))), &code);
  // The failure code names the reader that was chosen, which is how the two mixed files show that
  // the magic picked it.
  EXPECT_EQ(code, kLoadBmpFailed);
  Load(Write("mixed2.ALB", Album(kAlbumMagic101, BmpFileBytes(EncodeUncompressed(pic, 24)))), &code);
  EXPECT_EQ(code, kLoadBadPicture);
  // A header that stops before the picture.
  std::vector<uint8_t> cut = Album(kAlbumMagic100, {});
  // 60 bytes hold the whole magic but end inside the header, so the file is recognised and then
  // has no picture to read.
  cut.resize(60);
  Load(Write("cut.ALB", cut), &code);
  EXPECT_EQ(code, kLoadBmpFailed);
  // The same cut album from memory must fail in the same way; no file is written under this name.
  Load("memory.ALB", &code, nullptr, 0, &cut);
  EXPECT_EQ(code, kLoadBmpFailed);
}

TEST_F(LoaderTest, BmpReaderFillsInTheImageSize) {
  BmpSpec layout = EncodeUncompressed(RandomPicture(3, 5, 4), 24);
  // Checks the premise: the source leaves the field at 0, so the value found later was filled in
  // by the reader.
  ASSERT_EQ(layout.sizeImage, 0u);
  DibBlock dib;
  const std::vector<uint8_t> bytes = BmpFileBytes(layout);
  const int fromFile = LoadPicture(Write("a.bmp", bytes), dib.out(), 0, nullptr, 0, nullptr, nullptr);
  ASSERT_GT(fromFile, 0);
  // 3 pixels take 9 bytes, padded to 12, in each of 5 rows: 60 bytes.
  EXPECT_EQ(DibHead(dib.get())->sizeImage, 12u * 5u);
  // No x.bmp is written; the picture comes from the bytes passed in. Both routes must give the
  // same size and the same filled-in field.
  const int fromMemory = LoadPicture("x.bmp", dib.out(), 0, bytes.data(), bytes.size(), nullptr, nullptr);
  ASSERT_EQ(fromMemory, fromFile);
  EXPECT_EQ(DibHead(dib.get())->sizeImage, 12u * 5u);
}

TEST_F(LoaderTest, TextThatBeginsWithBMGoesToTheBmpReader) {
  const std::string text = "BMW owners club: meeting on Tuesday, bring the slides and the projector.\n";
  int code = 0;
  Load(Write("notes.dat", std::vector<uint8_t>(text.begin(), text.end())), &code);
  EXPECT_EQ(code, kLoadBmpFailed);
  FakePlugins plugins;
  // This slot would accept the file, so the empty header list below proves that the loader does
  // not fall back to plug-ins once the BMP reader has failed.
  plugins.slots.push_back({"BM", PluginMatch::kImage});
  Load(Path("notes.dat"), &code, &plugins);
  EXPECT_EQ(code, kLoadBmpFailed) << "the content test trusts \"BM\"";
  EXPECT_TRUE(plugins.headersSeen.empty());
}

TEST_F(LoaderTest, PngReaderCodesAreTheLoadersResult) {
  // A correct eight-byte PNG signature followed by junk: detection succeeds and the reader then
  // fails. Its code must come through unchanged, for a plain file and for an album payload alike.
  std::vector<uint8_t> bad = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3, 4, 5, 6, 7, 8, 9};
  int code = 0;
  Load(Write("bad.png", bad), &code);
  EXPECT_EQ(code, kLoadBadPicture);
  Load(Write("bad.ALB", Album(kAlbumMagic101, bad)), &code);
  EXPECT_EQ(code, kLoadBadPicture);
}

TEST_F(LoaderTest, JpegWithoutJfifMarkerLoadsButIsNotClassified) {
  const Picture smooth = Gradient(16, 16);
  std::vector<uint8_t> jpeg = JpegBytes(smooth);
  ASSERT_EQ(jpeg[2], 0xFF);
  ASSERT_EQ(jpeg[3], 0xE0) << "the writer starts with a JFIF segment";
  EXPECT_EQ(ClassifyFile(Write("jfif.jpg", jpeg), nullptr, 0, nullptr), kClassBuiltIn);
  // The segment length is stored high byte first and counts its own two bytes but not the two
  // marker bytes. A length of 16 therefore removes bytes 2 to 19, leaving the start marker
  // followed by the next segment.
  const size_t app0 = size_t(jpeg[4]) << 8 | jpeg[5];
  jpeg.erase(jpeg.begin() + 2, jpeg.begin() + 4 + long(app0));
  const std::string bare = Write("bare.jpg", jpeg);
  int code = 0;
  EXPECT_LE(MaxDifference(Load(bare, &code), smooth), 12);
  EXPECT_GT(code, 0);
  // The classifier is stricter than the loader: it wants the JFIF segment, while the loader has
  // just read the same file without it.
  EXPECT_EQ(ClassifyFile(bare, nullptr, 0, nullptr), kClassNoPicture);
  FakePlugins plugins;
  plugins.slots.push_back({std::string("\xFF\xD8", 2), PluginMatch::kImage});
  // Since the built-in test declines the file, the plug-ins are asked, and the result is the index
  // of the slot that accepts, here 0.
  EXPECT_EQ(ClassifyFile(bare, nullptr, 0, &plugins), 0);
}

TEST_F(LoaderTest, JpegSizeHintReducesBigPictures) {
  const std::string path = Write("big.jpg", JpegBytes(Gradient(256, 128)));
  DibBlock dib;
  // The longer side is halved only while it stays at or above the hint. 64 takes 256 down to 64,
  // and 128 stops at 128; 200 leaves the picture alone because 128 would be too small. 0 means
  // full size.
  struct Case {
    int hint, width, height;
  } cases[] = {{0, 256, 128}, {64, 64, 32}, {200, 256, 128}, {128, 128, 64}};
  for (const Case& c : cases) {
    ASSERT_GT(LoadPicture(path, dib.out(), c.hint, nullptr, 0, nullptr, nullptr), 0);
    EXPECT_EQ(DibHead(dib.get())->width, c.width) << c.hint;
    EXPECT_EQ(DibHead(dib.get())->height, c.height) << c.hint;
  }
}

TEST_F(LoaderTest, UnknownFilesGoToThePluginsInOrder) {
  std::vector<uint8_t> bytes(3000);
  // Neighbouring bytes differ, so a shifted header copy would be noticed. Byte 2000 is 177 rather
  // than 0, which makes the check for zeros behind the limit meaningful.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 1);
  bytes[0] = 'Q';
  const std::string path = Write("thing.q", bytes);
  int code = 0;
  Load(path, &code);
  EXPECT_EQ(code, kLoadNoReader) << "no plug-ins";

  FakePlugins plugins;
  // The first slot declines, the second accepts, and the third would report an archive if it were
  // asked.
  plugins.slots.push_back({"Z", PluginMatch::kImage});
  plugins.slots.push_back({"Q", PluginMatch::kImage, 0, PixelAspect{4, 3}});
  plugins.slots.push_back({"Q", PluginMatch::kArchive});
  const Picture got = Load(path, &code, &plugins);
  EXPECT_GT(code, 0);
  EXPECT_EQ(got.width, 2);
  EXPECT_EQ(plugins.decodes, 1);
  EXPECT_EQ(plugins.decodedImage, nullptr) << "a file is decoded from its path";
  EXPECT_EQ(aspect_.x, 4);
  EXPECT_EQ(aspect_.y, 3);
  ASSERT_EQ(plugins.headersSeen.size(), 2u) << "the first slot that accepts wins";
  // The plug-ins see the first 2000 bytes and zeros behind them.
  const std::vector<uint8_t>& header = plugins.headersSeen[0];
  EXPECT_TRUE(std::equal(header.begin(), header.begin() + 2000, bytes.begin()));
  EXPECT_TRUE(std::all_of(header.begin() + 2000, header.end(), [](uint8_t b) { return b == 0; }));
  // The classifier returns the index of the accepting slot, so plug-in results start at 0 and
  // share their int range with the kClass codes.
  EXPECT_EQ(ClassifyFile(path, nullptr, 0, &plugins), 1);

  // The next built-in picture sets the aspect back.
  Load(Write("b.bmp", BmpFileBytes(EncodeUncompressed(RandomPicture(2, 2, 1), 24))), &code);
  EXPECT_GT(code, 0);
  EXPECT_EQ(aspect_.x, 1);
  EXPECT_EQ(aspect_.y, 1);
}

TEST_F(LoaderTest, ArchivesArePointedOutNotLoaded) {
  const std::string path = Write("a.arc", {'A', 'R', 'C', 0, 1, 2});
  FakePlugins plugins;
  // Both slots match; the archive slot comes first and settles the matter, so the image slot must
  // not be used as a fallback.
  plugins.slots.push_back({"ARC", PluginMatch::kArchive});
  plugins.slots.push_back({"ARC", PluginMatch::kImage});
  int code = 0;
  Load(path, &code, &plugins);
  EXPECT_EQ(code, kLoadIsArchive);
  EXPECT_EQ(plugins.decodes, 0);
  EXPECT_EQ(ClassifyFile(path, nullptr, 0, &plugins), kClassArchive);
}

TEST_F(LoaderTest, PluginFailuresPassThroughAndKeepTheAspect) {
  const std::string path = Write("a.q", {'Q', 1, 2, 3});
  FakePlugins plugins;
  for (int failure : {kLoadPluginData, kLoadPluginLock, kLoadPluginBuffer}) {
    // The slot offers 4:3 although its decode fails. Were the aspect stored before the result is
    // checked, the 7 expected below would be gone.
    plugins.slots = {{"Q", PluginMatch::kImage, failure, PixelAspect{4, 3}}};
    int code = 0;
    Load(path, &code, &plugins);
    EXPECT_EQ(code, failure);
    EXPECT_EQ(aspect_.x, 7) << "a failed load leaves the last aspect alone";
  }
}

TEST_F(LoaderTest, MemoryImagesFeedTheContentTestsBmpReaderAndPlugins) {
  const Picture pic = RandomPicture(4, 3, 5);
  const std::vector<uint8_t> bmp = BmpFileBytes(EncodeUncompressed(pic, 24));
  int code = 0;
  // No file at the path: the BMP comes from memory.
  EXPECT_EQ(Load(Path("member.bmp"), &code, nullptr, 0, &bmp).pixels, pic.pixels);
  EXPECT_GT(code, 0);
  const std::vector<uint8_t> old = Album(kAlbumMagic100, bmp);
  EXPECT_EQ(Load(Path("member.ALB"), &code, nullptr, 0, &old).pixels, pic.pixels);

  // PNG and JPEG are always read from the file at the path.
  const std::vector<uint8_t> png = PngBytes(pic);
  // The bytes in memory are enough to recognise a PNG, but the reader then goes to the path, where
  // no file exists yet. Once the same bytes are written there, the call succeeds.
  Load(Path("member.png"), &code, nullptr, 0, &png);
  EXPECT_EQ(code, kLoadCannotOpen);
  Write("member.png", png);
  EXPECT_EQ(Load(Path("member.png"), &code, nullptr, 0, &png).pixels, pic.pixels);

  const std::vector<uint8_t> q = {'Q', 9, 9};
  FakePlugins plugins;
  plugins.slots.push_back({"Q", PluginMatch::kImage});
  Load(Path("member.q"), &code, &plugins, 0, &q);
  EXPECT_GT(code, 0);
  // Compares addresses, not contents: the plug-in must receive the caller's buffer itself, with
  // its full size.
  EXPECT_EQ(plugins.decodedImage, q.data());
  EXPECT_EQ(plugins.decodedImageSize, q.size());
  EXPECT_EQ(ClassifyFile(Path("member.q"), q.data(), q.size(), &plugins), 0);
  EXPECT_EQ(ClassifyFile(Path("member.bmp"), bmp.data(), bmp.size(), &plugins), kClassBuiltIn);
}

TEST_F(LoaderTest, ClassifierKnowsTheBuiltInFormats) {
  const Picture pic = RandomPicture(2, 2, 8);
  // Only the opening bytes of a JFIF file and no picture behind them, like the albums with an
  // empty payload below: classifying looks at signatures and does not decode.
  std::vector<uint8_t> jfif(32, 0);
  // The sequence has a zero as its fifth byte, so it is copied by count; a string copy would stop
  // there.
  std::memcpy(jfif.data(), "\xFF\xD8\xFF\xE0\x00\x10JFIF", 10);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int expected;
  } cases[] = {
      {"a.bmp", BmpFileBytes(EncodeUncompressed(pic, 24)), kClassBuiltIn},
      {"a.png", PngBytes(pic), kClassBuiltIn},
      {"a.ALB", Album(kAlbumMagic101, {}), kClassBuiltIn},
      {"b.ALB", Album(kAlbumMagic100, {}), kClassBuiltIn},
      {"a.jpg", jfif, kClassBuiltIn},
      {"a.xyz", {'x', 'y', 'z'}, kClassNoPicture},
      {"empty", {}, kClassNoPicture},
  };
  for (const Case& c : cases) EXPECT_EQ(ClassifyFile(Write(c.name, c.bytes), nullptr, 0, nullptr), c.expected) << c.name;
  // kClassBuiltIn is therefore no proof that the file exists or can be read; a caller learns that
  // only from loading it.
  EXPECT_EQ(ClassifyFile(Path("missing.bin"), nullptr, 0, nullptr), kClassBuiltIn) << "cannot be opened";
}

// What the user reads for each failure the loader and the plug-in host
// report, written from what each failure means.
TEST(LoadErrorTable, EachFailureShowsItsText) {
  // Pins the numbers as well as the texts, so reordering or renumbering the codes fails here. The
  // numbers missing between -10 and -21 are the in-memory variants covered by the next test.
  struct Case {
    LoadCode code;
    int number;
    const char* text;
  } cases[] = {
      {kLoadBmpFailed, -1, "释放位图文件失败。"},
      {kLoadCannotOpen, -2, "无法打开文件。"},
      {kLoadBadPicture, -3, "读取图像信息失败。"},
      {kLoadPluginData, -4, "读取图像数据失败。"},
      {kLoadPluginLock, -5, "内存错误。"},
      {kLoadPluginBuffer, -6, "确保缓冲区失败。"},
      {kLoadNoReader, -7, "没有对应的Susie32 插件。"},
      {kLoadIsArchive, -8, "不支持压缩格式的图像文件。"},
      {kLoadNotPicture, -9, "不是图像文件。"},
      {kExtractFailed, -10, "解压文件失败。\n(FileEntry)"},
      {kArchiveBindFailed, -11, "更改SPI库失败。"},
      {kArchiveLockFailed, -13, "内存错误。\n(FileEntry)"},
      {kExtractBufferFailed, -15, "确保解压用缓冲区失败。\n(FileEntry)"},
      {kArchiveEntryFailed, -17, "读取压缩文件信息失败。\n(FileEntry)"},
      {kArchiveEmpty, -19, "读取压缩文件信息失败。\n(FileEntry)"},
      {kLoadNoName, -21, "无法识别文件名。"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(int(c.code), c.number) << c.text;
    EXPECT_STREQ(LoadErrorText(c.code), c.text) << c.number;
  }
  EXPECT_STREQ(kLoadErrorCaption, "释放图像错误");
}

// The archive operations have in-memory variants that nothing returns; each
// keeps the text of its file variant, marked BufferEntry, one code below it.
TEST(LoadErrorTable, InMemoryVariantsAreMarkedBufferEntry) {
  // Each number stands beside the file variant whose text it shares. Most sit directly below it,
  // such as -14 under -13, but the variant of kExtractFailed (-10) is -12, because -11 belongs to
  // kArchiveBindFailed.
  const std::pair<int, LoadCode> variants[] = {{-12, kExtractFailed},
                                               {-14, kArchiveLockFailed},
                                               {-16, kExtractBufferFailed},
                                               {-18, kArchiveEntryFailed},
                                               {-20, kArchiveEmpty}};
  for (const auto& [code, file] : variants) {
    std::string want = LoadErrorText(file);
    const size_t at = want.find("(FileEntry)");
    ASSERT_NE(at, std::string::npos) << code;
    // 11 is the length of "(FileEntry)"; only the marker changes and the text before it stays.
    want.replace(at, 11, "(BufferEntry)");
    EXPECT_EQ(LoadErrorText(code), want) << code;
  }
}

TEST(LoadErrorTable, CodesBeyondTheTableShowAnEmptyTextAndSuccessesNone) {
  // An unknown failure gives an empty string, while zero and positive codes give a null pointer,
  // so a caller must rule out success before using the text. INT32_MIN has no positive counterpart
  // in an int, which makes it the hard case for a table lookup that negates the code.
  for (int code : {-22, -23, -100, INT32_MIN}) EXPECT_STREQ(LoadErrorText(code), "") << code;
  for (int code : {0, 1, 5, INT32_MAX}) EXPECT_EQ(LoadErrorText(code), nullptr) << code;
}

// The formats the archive browser hands to the built-in readers through a
// work file: known by their first bytes alone.
TEST(LoaderBuiltIn, KnownByTheFirstBytes) {
  // Takes the length explicitly, because several samples contain zeros or end before their literal
  // does.
  auto bytes = [](const char* s, size_t n) { return std::vector<uint8_t>(s, s + n); };
  // The cases probe how many bytes each signature needs. The album magic is 16 bytes with its
  // zero, so 15 are refused; two are enough for a BMP and six for a PNG; a JPEG has to reach the
  // end of JFIF, so nine bytes fall short.
  const struct {
    std::vector<uint8_t> data;
    bool native;
  } cases[] = {
      {bytes("Parlourscape100\0rest", 20), true},
      {bytes("Parlourscape101\0", 16), true},
      {bytes("Parlourscape102\0", 16), false},
      {bytes("Parlourscape101", 15), false},  // too short for the magic
      {bytes("BM", 2), true},
      {bytes("B", 1), false},
      {bytes("\x89PNG\r\n", 6), true},
      {bytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11), true},
      {bytes("\xFF\xD8\xFF\xE0\0\x10JFI", 9), false},
      {bytes("PSIMG1\0\0", 8), false},
      {{}, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsBuiltInPicture(c.data.data(), c.data.size()), c.native);
  // A null pointer is refused even when the size claims 16 bytes, so it must be tested before any
  // byte is read.
  EXPECT_FALSE(IsBuiltInPicture(nullptr, 16));
}

}  // namespace
