// The Windows test programs open the product's windows without its start-up:
// the product's icon and progress templates are handed to the window layer
// before any test runs.
#include "app/product_resources.h"

namespace {
const bool kInstalled = (InstallProductResources(), true);
}  // namespace
