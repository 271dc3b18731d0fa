#pragma once
// What an SQLite result code means to the user of a library file.

#include <string>

// One line naming the problem and the file, e.g. "棋库文件已损坏：/path/games.db".
std::string library_problem(int sqlite_code, const std::string& path);
