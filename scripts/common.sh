# Shared by run.sh and test.sh: install what is missing, then configure and build.
# Sourced, not run.

HANBOREL_PACKAGES=(
  cmake g++ make pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-multimedia-dev libgl-dev
  fonts-arphic-ukai
)

# Installs the Debian packages that are not there yet; silent when all are present.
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
