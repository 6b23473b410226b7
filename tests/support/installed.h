// A test seam installed for the life of a scope. Every seam the product
// offers to its tests (a hook, a stand-in factory, a fault to inject, a limit)
// is set through a function that returns what it replaces; Installed puts
// that back when the scope ends, so a failing assertion that leaves a test
// early cannot leave a hook pointing at a dead local behind, and a scope
// inside another one (a fixture's hook, a test's own) hands the outer one
// back rather than nothing.
//
//   testkit::Installed<ui::SetColourHook> colour{[](ui::ColourRequest&) { return false; }};
//   testkit::Installed<SetPathCandidatesForTest> paths{&candidates};
#pragma once

#include <utility>

namespace testkit {

template <class Setter>
struct SeamOf;
template <class Value, class Arg>
struct SeamOf<Value (*)(Arg)> {
  using type = Value;
};

template <auto Set>
class Installed {
 public:
  using Value = typename SeamOf<decltype(Set)>::type;

  explicit Installed(Value value) : previous_(Set(std::move(value))) {}
  ~Installed() { Set(std::move(previous_)); }
  Installed(const Installed&) = delete;
  Installed& operator=(const Installed&) = delete;

  // Another value for the rest of the scope; the one from before the scope
  // still comes back at its end.
  void Replace(Value value) { Set(std::move(value)); }
  // The value from before the scope, back already now (and again at the end).
  void Restore() { Set(previous_); }

 private:
  Value previous_;
};

}  // namespace testkit
