// The product's icon and progress-window templates, handed to the window
// layer (ui/product_resources.h), which never includes res/.
#pragma once

// Call once at start, before the first window.
void InstallProductResources();
