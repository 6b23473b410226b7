// The windows the screenshot tool can show. Each area of the program adds its
// windows in a *_scenes.cpp file of this folder with SHOT_SCENE; the tool runs
// one scene per process, so a scene may leave its windows to the process end.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct ShotContext {
  // A folder the scene may fill with fixture files (pictures, archives).
  std::wstring fixtureDir;
  // Where a scene that renders a bitmap itself writes its PNG (no window);
  // such a scene may write further PNGs beside it.
  std::wstring outputPng;
};

// Opens the window to photograph and returns it; the screenshot is cut to
// its rectangle. Returning null means the scene wrote ctx.outputPng itself
// (or failed: then the tool reports it).
using SceneFn = HWND (*)(ShotContext& ctx);

struct SceneRegistrar {
  SceneRegistrar(const char* name, SceneFn fn);
};

#define SHOT_SCENE_JOIN2(a, b) a##b
#define SHOT_SCENE_JOIN(a, b) SHOT_SCENE_JOIN2(a, b)
// SHOT_SCENE("name") { ...; return hwnd; }
#define SHOT_SCENE(name)                                                           \
  static HWND SHOT_SCENE_JOIN(ShotScene_, __LINE__)(ShotContext & ctx);          \
  static SceneRegistrar SHOT_SCENE_JOIN(shotReg_, __LINE__)(name, SHOT_SCENE_JOIN(ShotScene_, __LINE__)); \
  static HWND SHOT_SCENE_JOIN(ShotScene_, __LINE__)([[maybe_unused]] ShotContext & ctx)

// Fixtures shared by scenes.
// A photograph-like 24-bit picture written as a BMP into the fixture folder.
std::wstring WriteFixturePhoto(const ShotContext& ctx, const wchar_t* name, int width, int height,
                               uint32_t seed);
// A packed 24-bit DIB of a photograph-like picture (free with DibFree).
uint8_t* MakeFixturePhoto(int width, int height, uint32_t seed);
// The test plug-ins built beside the tools, copied into a fixture folder
// that becomes the plug-in folder (SpiFold); returns that folder.
std::wstring UseBuiltTestPlugins(const ShotContext& ctx);
// Writes a packed 24-bit DIB as a PNG; true on success.
bool WriteScenePng(const std::wstring& path, const uint8_t* dib);
