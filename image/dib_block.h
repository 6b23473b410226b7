// The owner of one packed DIB block (image/dib.h): it frees the block with
// DibFree when it goes, and passes it on only by moving, so a picture handed
// from function to function is freed exactly once whichever way the code
// leaves.
#pragma once

#include <cstdint>

#include "image/dib.h"

class DibBlock {
 public:
  DibBlock() = default;
  // Takes over a block from DibAlloc, DibCreate24 or any reader (or null).
  explicit DibBlock(uint8_t* dib) : dib_(dib) {}
  ~DibBlock() { DibFree(dib_); }
  DibBlock(DibBlock&& other) noexcept : dib_(other.release()) {}
  DibBlock& operator=(DibBlock&& other) noexcept {
    reset(other.release());
    return *this;
  }
  DibBlock(const DibBlock&) = delete;
  DibBlock& operator=(const DibBlock&) = delete;

  uint8_t* get() const { return dib_; }
  explicit operator bool() const { return dib_ != nullptr; }

  // Hands the block to a caller that frees it; the owner is left empty.
  uint8_t* release() {
    uint8_t* dib = dib_;
    dib_ = nullptr;
    return dib;
  }
  // Frees the block held (if any) and takes `dib` instead.
  void reset(uint8_t* dib = nullptr) {
    uint8_t* old = dib_;
    dib_ = dib;
    if (old != dib) DibFree(old);
  }
  // For readers that hand a new block out through a pointer: frees the block
  // held and gives the place the reader writes the new one to.
  uint8_t** out() {
    reset();
    return &dib_;
  }

 private:
  uint8_t* dib_ = nullptr;
};
