/*
 * Lets several workers load pictures through one host. LoadPictureSerially wraps the host in a
 * SerialPlugins for the length of the call; its Probe and Decode hold the lock for a single
 * plug-in call each, so the loader's other work runs unlocked.
 */
#include "browser/serial_plugins.h"

#include "loader/spi_host_win.h"

namespace browser {

std::mutex& PluginMutex() {
  // Created on first use, which the language makes thread-safe. It is not recursive: a thread
  // holding it must not call Probe or Decode.
  static std::mutex mutex;
  return mutex;
}

int SerialPlugins::Count() const { return host_->Count(); }

PluginMatch SerialPlugins::Probe(int index, const std::filesystem::path& path, const uint8_t* header) {
  const std::lock_guard<std::mutex> lock(PluginMutex());
  return host_->Probe(index, path, header);
}

int SerialPlugins::Decode(int index, const std::filesystem::path& path, const uint8_t* image, size_t imageSize,
                          uint8_t** dib) {
  const std::lock_guard<std::mutex> lock(PluginMutex());
  return host_->Decode(index, path, image, imageSize, dib);
}

PixelAspect SerialPlugins::Aspect(int index) const { return host_->Aspect(index); }

int LoadPictureSerially(CSpiHost* host, const std::filesystem::path& path, uint8_t** dib, int sizeHint,
                        const uint8_t* image, size_t imageSize) {
  if (!host) return LoadPicture(path, dib, sizeHint, image, imageSize, nullptr, nullptr);
  SerialPlugins plugins(host);
  return LoadPicture(path, dib, sizeHint, image, imageSize, &plugins, nullptr);
}

}  // namespace browser
