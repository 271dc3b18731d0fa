#pragma once
// Where the engine looks for its book files, in order:
//   1. the working folder, where the make-book command writes, so a user's own book wins;
//   2. the installed data folder, `share/hanborel` beside the program's `bin/` folder;
//   3. the program's own folder, where a build tree keeps the book it made.
// The program's folder is read from /proc/self/exe unless the caller names another (a test program
// that stands in for the desktop program or `tervalo`).

#include <string>
#include <vector>

constexpr const char* INSTALLED_BOOK_FOLDER = "../share/hanborel";

// The folders above, in the order they are searched, with the program's folder `program_folder`
// ("" for the running program's).
std::vector<std::string> book_folders(const std::string& program_folder = "");
// The first of book_folders() that holds a regular file `name`, as an absolute path without
// "." or ".." parts; "" when none does.
std::string find_book_file(const std::string& name, const std::string& program_folder = "");
