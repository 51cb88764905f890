#pragma once
// Folders and whole-file reads and writes. Nothing here throws: failures come back as false or an empty
// optional, with one log line for anything other than a file that simply is not there.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ng::files {

bool exists(const std::string& path);
bool isDirectory(const std::string& path);
// True when the folder exists afterwards (also when it already did).
bool createDirectories(const std::string& dir);
// The names (not paths) of the entries of a folder, sorted bytewise; empty when it cannot be read.
std::vector<std::string> list(const std::string& dir);
// Removes a file or an empty folder. False when nothing was removed.
bool remove(const std::string& path);
// Removes a folder and everything below it. False when it could not all be removed.
bool removeAll(const std::string& dir);

std::optional<std::vector<uint8_t>> readBytes(const std::string& path);
std::optional<std::string> readText(const std::string& path);

// Writes to a temporary file in the same folder, flushes it to disk and renames it over the target, so
// that a crash leaves either the old file or the new one, never half of one. The temporary file is
// removed again on any failure.
bool writeBytes(const std::string& path, std::span<const uint8_t> bytes);
bool writeText(const std::string& path, std::string_view text);

std::optional<uint64_t> fileSize(const std::string& path);

namespace testing {
// Makes the next write stop after its temporary file is on disk and before the rename, as a crash there
// would; the write then cleans up and fails. Tests use it to check that the old file survives.
void interruptNextWriteBeforeRename();
}  // namespace testing

}  // namespace ng::files
