// The program's version: the one place to change it. The version resource,
// the build and scripts/package take it from here.
#pragma once

#define PS_VERSION_MAJOR 3
#define PS_VERSION_MINOR 5
#define PS_VERSION_PATCH 0
#define PS_VERSION_TEXT "3.5.0"
