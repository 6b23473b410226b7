// How the long pixel operations report progress, without knowing who listens.
// On Windows a progress bar control listens (image/progress_win.h); tests
// record the calls.
#pragma once

struct ProgressSink {
  // The bar's range, lo to hi.
  virtual void SetRange(int lo, int hi) = 0;
  virtual void SetPos(int pos) = 0;

 protected:
  ~ProgressSink() = default;
};

// One position per 1 % of the items (rows or columns): before item i, when
// i is a multiple of step = max(1, items / parts), position i / step + base.
class ItemProgress {
 public:
  ItemProgress(ProgressSink* sink, int items, int parts = 100, int base = 0)
      : sink_(sink), step_(items / parts > 1 ? items / parts : 1), base_(base) {}
  void Before(int i) const {
    if (sink_ && i % step_ == 0) sink_->SetPos(i / step_ + base_);
  }
  int step() const { return step_; }

 private:
  ProgressSink* sink_;
  int step_;
  int base_;
};
