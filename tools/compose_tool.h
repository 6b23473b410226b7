// compose LAYOUT [--screen WxH] -o OUT.png|OUT.bmp|OUT.ALB
// Draws the album picture a layout file describes (album/compose_layout.h):
// the recorded background, then each panel's source read through the
// program's loader with its edits replayed, byte for byte what the program
// draws. --screen gives the picture another size than the layout's. The
// output's extension picks its kind: PNG, BMP, or an album file titled as
// the layout.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "image/dib_block.h"
#include "loader/loader.h"

// Runs the tool on its arguments (without the program name); `paths` are the
// same arguments as paths, for file names the narrow ones cannot spell.
// `plugins` (may be null) are offered to the loader. Messages are appended
// to `err`. Returns the exit code: 0, 1 for a file it cannot read or write,
// 2 for bad arguments.
int RunComposeTool(const std::vector<std::string>& args, const std::vector<std::filesystem::path>& paths,
                   PluginSet* plugins, std::string* err);

// A picture file read as the program reads a panel's source: the loader,
// then 24 bits. Empty when it cannot be read.
DibBlock ReadLayoutPicture(const std::filesystem::path& path, PluginSet* plugins);
