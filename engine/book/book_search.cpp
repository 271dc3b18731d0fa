/*
 * Resolves a book file name to a path by trying folders in a fixed order and taking the first that
 * holds a regular file. When the caller gives no program folder, it is read from /proc/self/exe.
 */
#include "engine/book/book_search.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "engine/book/book_file.h"

namespace {

std::string running_program_folder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  const std::string program(path, static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  // A program directly under the root ("/prog") yields "/" instead of an empty folder.
  return slash == std::string::npos ? "" : program.substr(0, slash == 0 ? 1 : slash);
}

bool is_regular_file(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

std::vector<std::string> book_folders(const std::string& program_folder) {
  // The working folder comes first, so a book found there wins over installed copies.
  std::vector<std::string> folders{BOOK_DIRECTORY};
  const std::string program = program_folder.empty() ? running_program_folder() : program_folder;
  if (!program.empty()) {
    folders.push_back(program + "/" + INSTALLED_BOOK_FOLDER);
    folders.push_back(program);
  }
  return folders;
}

std::string find_book_file(const std::string& name, const std::string& program_folder) {
  for (const std::string& folder : book_folders(program_folder)) {
    const std::string path = folder + "/" + name;
    if (!is_regular_file(path)) continue;
    char resolved[PATH_MAX];
    // If realpath fails, the unresolved path is returned instead.
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
  }
  return "";
}
