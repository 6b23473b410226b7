// Plug-ins were never made for threads: the browsers' workers make every
// call into a host's plug-ins (probing, decoding, extracting) one at a time,
// under one lock for the whole process, while the built-in readers run side
// by side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>

#include "loader/loader.h"

class CSpiHost;

namespace browser {

// Held around any other call into a host's plug-ins from a worker.
std::mutex& PluginMutex();

// The host's slots with each call taken under PluginMutex. Count and the
// aspects are fixed while a build runs and need no lock.
class SerialPlugins final : public PluginSet {
 public:
  explicit SerialPlugins(CSpiHost* host) : host_(host) {}
  int Count() const override;
  PluginMatch Probe(int index, const std::filesystem::path& path, const uint8_t* header) override;
  int Decode(int index, const std::filesystem::path& path, const uint8_t* image, size_t imageSize,
             uint8_t** dib) override;
  PixelAspect Aspect(int index) const override;

 private:
  CSpiHost* host_;
};

// The loader (loader.h) with `host`'s plug-ins taken one at a time, or with
// the built-in readers only when `host` is null: the picture the host's own
// LoadPicture gives, decoded on the calling thread.
int LoadPictureSerially(CSpiHost* host, const std::filesystem::path& path, uint8_t** dib, int sizeHint,
                        const uint8_t* image = nullptr, size_t imageSize = 0);

}  // namespace browser
