#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Voxtrel and either starts it or runs the whole test suite.
#   ./build.sh run                 build the bundle and start the program
#   ./build.sh test [--sanitize]   build and run every test (--sanitize: address + undefined sanitizers)
# Installs the Debian packages it needs when they are missing (run as root on a fresh Debian 12).
set -euo pipefail
cd "$(dirname "$0")"

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-tidy
  libglib2.0-dev libgtkmm-3.0-dev libsdl2-dev
  libsqlite3-dev libsqlitecpp-dev nlohmann-json3-dev
  libcurl4-openssl-dev libzip-dev uuid-dev libfontconfig-dev libsoundtouch-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool unzip openssl
  dbus at-spi2-core python3-dogtail xclip x11-utils imagemagick
  desktop-file-utils appstream dpkg-dev man-db
)

install_missing_packages() {
  local missing=()
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# Runs every test, more at once than there are cores: desktop tests mostly wait on the window and on a run's
# real time. ctest is told of the machine's cores and of three windows a core may drive beside them, and
# each test says which it takes (cmake/VoxtrelTests.cmake).
run_tests() {
  local build_dir=$1
  local cores
  cores=$(nproc)
  local resources=$PWD/$build_dir/test-resources.json
  cat >"$resources" <<EOF
{"version": {"major": 1, "minor": 0},
 "local": [{"cores": [{"id": "all", "slots": $cores}], "windows": [{"id": "all", "slots": $((3 * cores))}]}]}
EOF
  ctest --test-dir "$build_dir" --output-on-failure -j "$((4 * cores))" --resource-spec-file "$resources"
}

configure_and_build() {
  local build_dir=$1
  shift
  cmake -S . -B "$build_dir" -G Ninja "$@"
  cmake --build "$build_dir"
}

command=${1:-}
case "$command" in
  run)
    install_missing_packages
    configure_and_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    exec build/bundle/voxtrel
    ;;
  test)
    install_missing_packages
    build_dir=build
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVOXTREL_SANITIZE=OFF -DVOXTREL_WARNINGS_AS_ERRORS=ON)
    if [[ ${2:-} == --sanitize ]]; then
      build_dir=build-sanitize
      options=(-DCMAKE_BUILD_TYPE=Debug -DVOXTREL_SANITIZE=ON -DVOXTREL_WARNINGS_AS_ERRORS=ON)
      export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp"
    fi
    configure_and_build "$build_dir" "${options[@]}"
    run_tests "$build_dir"
    ;;
  *)
    echo "usage: $0 run | test [--sanitize]" >&2
    exit 2
    ;;
esac
