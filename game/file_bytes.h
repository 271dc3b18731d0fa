#pragma once
// Game files as bytes on the disk: read whole, and written so that a failure never leaves a
// half-written file where an earlier one was. Messages are for the user, in Chinese.

#include <cstddef>
#include <string>

// Reads the file at `path` whole. False with *error set when it cannot be opened or read, or
// when it is larger than `limit` (no game file is that large).
bool read_file_bytes(const std::string& path, size_t limit, std::string* bytes, std::string* error);

// Writes `bytes` beside `path` under another name and renames that over `path`, so a failure
// leaves any earlier file whole; an existing file keeps its permissions. False with *error set
// on failure.
bool write_file_atomically(const std::string& path, const std::string& bytes, std::string* error);
