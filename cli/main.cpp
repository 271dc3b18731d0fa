// tervalo: the Tervalo engine on the command line.
#include <cstdio>
#include <cstring>

namespace {

void print_usage() {
  std::fputs(
      "usage: tervalo COMMAND [ARGS]\n"
      "commands:\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0) {
    print_usage();
    return argc < 2 ? 2 : 0;
  }
  std::fprintf(stderr, "tervalo: unknown command '%s'\n", argv[1]);
  print_usage();
  return 2;
}
