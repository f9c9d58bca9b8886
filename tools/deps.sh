#!/usr/bin/env bash
# Installs the Debian packages a build needs, only those that are missing.
#   tools/deps.sh run    packages to build and run the program
#   tools/deps.sh test   those plus what the tests and the package check need
#   tools/deps.sh package  what building and checking the Debian package needs
#   tools/deps.sh fuzz   what the libFuzzer targets need (tools/fuzz.sh)
#   tools/deps.sh windows  the Windows cross build and Wine (tools/windows-tests.sh)
set -euo pipefail

run_pkgs=(cmake ninja-build g++ pkg-config ccache qt6-base-dev libqt6svg6 nlohmann-json3-dev libudev-dev libxcb1-dev help2man)
test_pkgs=(clang-format man-db libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool x11-apps imagemagick openbox umockdev libumockdev-dev v4l-utils trayer dbus-daemon weston qt6-wayland)
# The Debian package and its checks (tools/package-check.sh): dpkg-shlibdeps
# and file for the dependencies, lintian, the AppStream and desktop-entry
# validators, man to render the manual pages.
package_pkgs=(dpkg-dev file lintian appstream desktop-file-utils man-db)
# Windows cross build: the -posix mingw-w64 compilers, GoogleTest's sources
# (built for Windows), Wine to run the tests and Xvfb for its windows.
windows_pkgs=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest nlohmann-json3-dev wine wine64 xvfb xauth)
fuzz_pkgs=(cmake ninja-build clang python3 pkg-config nlohmann-json3-dev libudev-dev)

case "${1:-run}" in
    run) wanted=("${run_pkgs[@]}") ;;
    test) wanted=("${run_pkgs[@]}" "${test_pkgs[@]}" "${package_pkgs[@]}" "${windows_pkgs[@]}") ;;
    package) wanted=("${run_pkgs[@]}" "${package_pkgs[@]}") ;;
    fuzz) wanted=("${fuzz_pkgs[@]}") ;;
    windows) wanted=("${windows_pkgs[@]}") ;;
    *) echo "usage: $0 run|test|package|fuzz|windows" >&2; exit 2 ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
