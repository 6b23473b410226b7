#include "loader/wic_win.h"

#include <windows.h>
#include <objbase.h>
#include <wincodec.h>

#include <algorithm>
#include <vector>

#include "image/dib.h"
#include "image/dib_block.h"
#include "loader/load_error.h"

namespace {

// Releases a COM interface when it goes out of scope.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T** out() { return &p_; }
  void** outVoid() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// The formats the program reads itself: the loader never hands them on, and
// a file of theirs that fails there is not read a second way.
bool IsBuiltinContainer(const GUID& c) {
  return IsEqualGUID(c, GUID_ContainerFormatBmp) || IsEqualGUID(c, GUID_ContainerFormatPng) ||
         IsEqualGUID(c, GUID_ContainerFormatJpeg);
}

// Rows are copied through a band this tall, so a large picture never needs
// a second full-size buffer.
constexpr UINT kBandRows = 64;

uint8_t OverWhite(unsigned value, unsigned alpha) {
  return uint8_t((value * alpha + 255 * (255 - alpha) + 127) / 255);
}

}  // namespace

struct CWicReader::Com {
  bool uninitialize = false;  // this object's CoInitializeEx succeeded
  IWICImagingFactory* factory = nullptr;
  std::vector<IWICBitmapDecoderInfo*> decoders;  // without the built-in formats

  ~Com() {
    for (IWICBitmapDecoderInfo* d : decoders) d->Release();
    if (factory) factory->Release();
    if (uninitialize) CoUninitialize();
  }

  // The first decoder whose signature the stream's first bytes match.
  IWICBitmapDecoderInfo* Match(IStream* stream) {
    for (IWICBitmapDecoderInfo* d : decoders) {
      BOOL matches = FALSE;
      LARGE_INTEGER zero{};
      stream->Seek(zero, STREAM_SEEK_SET, nullptr);
      if (SUCCEEDED(d->MatchesPattern(stream, &matches)) && matches) return d;
    }
    return nullptr;
  }
};

CWicReader::CWicReader() = default;
CWicReader::~CWicReader() = default;

bool CWicReader::Ready() {
  if (tried_) return com_ && com_->factory;
  tried_ = true;
  com_.reset(new Com);
  // The program's thread already has COM (OleInitialize at start); a
  // thread that has none gets it here, and gives it back with this object.
  // Another thread model set up earlier is used as it is.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  com_->uninitialize = SUCCEEDED(init);
  if (FAILED(init) && init != RPC_E_CHANGED_MODE) return false;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&com_->factory)))) {
    com_->factory = nullptr;
    return false;
  }
  ComPtr<IEnumUnknown> list;
  if (FAILED(com_->factory->CreateComponentEnumerator(WICDecoder, WICComponentEnumerateDefault, list.out())))
    return true;  // a factory without decoders accepts nothing
  for (;;) {
    ComPtr<IUnknown> item;
    ULONG got = 0;
    if (list->Next(1, item.out(), &got) != S_OK || got != 1) break;
    IWICBitmapDecoderInfo* info = nullptr;
    if (FAILED(item->QueryInterface(IID_IWICBitmapDecoderInfo, reinterpret_cast<void**>(&info)))) continue;
    GUID container{};
    if (FAILED(info->GetContainerFormat(&container)) || IsBuiltinContainer(container)) {
      info->Release();
      continue;
    }
    com_->decoders.push_back(info);
  }
  return true;
}

bool CWicReader::Accepts(const uint8_t* header, size_t size) {
  if (!header || size == 0 || size > MAXDWORD || !Ready()) return false;
  ComPtr<IWICStream> stream;
  if (FAILED(com_->factory->CreateStream(stream.out()))) return false;
  // The stream only reads the bytes it is given.
  if (FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(header), DWORD(size)))) return false;
  return com_->Match(stream.get()) != nullptr;
}

int CWicReader::Decode(const std::filesystem::path& path, const uint8_t* image, size_t imageSize, uint8_t** dib) {
  *dib = nullptr;
  if (!Ready()) return kLoadPluginData;
  ComPtr<IWICStream> stream;
  if (FAILED(com_->factory->CreateStream(stream.out()))) return kLoadPluginData;
  const HRESULT opened = image ? (imageSize > 0 && imageSize <= MAXDWORD
                                      ? stream->InitializeFromMemory(const_cast<BYTE*>(image), DWORD(imageSize))
                                      : E_INVALIDARG)
                               : stream->InitializeFromFilename(path.c_str(), GENERIC_READ);
  if (FAILED(opened)) return kLoadPluginData;
  IWICBitmapDecoderInfo* info = com_->Match(stream.get());
  if (!info) return kLoadPluginData;
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(info->CreateInstance(decoder.out()))) return kLoadPluginData;
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  if (FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) return kLoadPluginData;
  ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, frame.out()))) return kLoadPluginData;
  UINT width = 0, height = 0;
  if (FAILED(frame->GetSize(&width, &height)) || width < 1 || height < 1) return kLoadPluginData;

  // The size is checked before anything is allocated for the picture.
  DibHeader h{};
  h.size = sizeof(DibHeader);
  h.width = int32_t(std::min<UINT>(width, 0x7FFFFFFF));
  h.height = int32_t(std::min<UINT>(height, 0x7FFFFFFF));
  h.planes = 1;
  h.bitCount = 24;
  if (!DibHeaderIsSane(h) || uint64_t(width) * height > kDibMaxPixels) return kLoadPluginData;
  if (!DibFitsReadLimit(h)) return kLoadPluginBuffer;

  // Whatever the source layout (palette, grey, 16 or 48 bits, CMYK), the
  // converter hands out blue-green-red-alpha rows.
  ComPtr<IWICFormatConverter> converter;
  if (FAILED(com_->factory->CreateFormatConverter(converter.out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return kLoadPluginData;

  DibBlock out(DibCreate24(h.width, h.height));
  if (!out) return kLoadPluginBuffer;
  const UINT bandStride = width * 4;
  std::vector<uint8_t> band;
  try {
    band.resize(size_t(bandStride) * std::min(height, kBandRows));
  } catch (...) {
    return kLoadPluginBuffer;
  }
  const size_t stride = size_t(DibStride(width, 24));
  uint8_t* bits = DibBits(out.get());
  for (UINT top = 0; top < height; top += kBandRows) {
    const UINT rows = std::min(kBandRows, height - top);
    const WICRect rect{0, INT(top), INT(width), INT(rows)};
    if (FAILED(converter->CopyPixels(&rect, bandStride, UINT(bandStride * rows), band.data()))) return kLoadPluginData;
    for (UINT r = 0; r < rows; ++r) {
      const uint8_t* in = band.data() + size_t(r) * bandStride;
      uint8_t* line = bits + size_t(height - 1 - (top + r)) * stride;
      for (UINT x = 0; x < width; ++x, in += 4, line += 3) {
        line[0] = OverWhite(in[0], in[3]);
        line[1] = OverWhite(in[1], in[3]);
        line[2] = OverWhite(in[2], in[3]);
      }
    }
  }
  *dib = out.release();
  return int(DibPackedSize(h));
}
