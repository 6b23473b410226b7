#include "ui/product_resources.h"

namespace ui {

namespace {
// Zero until set: constant-initialised, so a setter running during another
// file's static initialisation (the test programs do) finds it ready.
ProductResources g_resources{};
}  // namespace

void SetProductResources(const ProductResources& resources) { g_resources = resources; }

const ProductResources& GetProductResources() { return g_resources; }

}  // namespace ui
