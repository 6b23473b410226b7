// How album files are named: "<timestamp>.ALB" in the album folder, the
// timestamp being the 14 digits of the local time the album was made. The
// writer, the list and the program's paths all name albums through these.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

constexpr char kAlbumFileExtension[] = "ALB";

// The 14 digits "YYYYMMDDhhmmss" of a local time.
std::string AlbumTimestamp(const std::tm& local);
// folder / "<timestamp>.ALB"
std::filesystem::path AlbumFilePath(const std::filesystem::path& folder, const std::string& timestamp);
// True for a name ending in ".ALB", letter case ignored.
bool HasAlbumExtension(const std::filesystem::path& path);
