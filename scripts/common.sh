# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

# What building and running the program needs (run.sh installs only these).
HANBOREL_PACKAGES=(
  cmake g++ make pkg-config xz-utils libsqlite3-dev
  qt6-base-dev qt6-multimedia-dev qt6-charts-dev libqt6opengl6-dev libgl-dev qt6-translations-l10n
  fonts-arphic-ukai
)

# What the tests add: GoogleTest, clang with its sanitizer and fuzzer runtimes for the sanitizer
# builds and fuzz/, and Python for the test and tool scripts (tests/, bench/, fuzz/).
HANBOREL_TEST_PACKAGES=(
  libgtest-dev libgmock-dev
  clang libclang-rt-14-dev llvm
  python3
)

# ensure_packages [MORE...]: installs HANBOREL_PACKAGES and MORE where they are not there yet;
# silent when all are present.
ensure_packages() {
  local missing=() pkg
  for pkg in "${HANBOREL_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# build_tree DIR BUILD_TYPE [cmake options...]
build_tree() {
  local dir=$1 type=$2
  shift 2
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
  cmake --build "$dir" -j "${HANBOREL_JOBS:-2}"
}

# sanitizer_tree DIR: the engine, game and command-line libraries, their test programs and the
# fuzz targets, built with clang under AddressSanitizer and UndefinedBehaviorSanitizer.
# Configures only; build the targets wanted with cmake --build.
sanitizer_tree() {
  CC=clang CXX=clang++ cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=Release \
    -DHANBOREL_SANITIZE=address,undefined -DHANBOREL_FUZZ=ON >/dev/null
}

# The test programs of the libraries that build without Qt.
HANBOREL_LIBRARY_TESTS=(test_engine test_engine_board test_engine_search test_engine_eval test_engine_book
  test_engine_tune test_game test_library test_cli)

# The libFuzzer targets of fuzz/.
HANBOREL_FUZZ_TARGETS=(game_file_fuzz collection_fuzz move_text_fuzz fen_fuzz book_probe_fuzz
  config_fuzz protocol_fuzz engine_driver_fuzz pasted_text_fuzz xqf_file_fuzz wxf_move_fuzz library_file_fuzz)
