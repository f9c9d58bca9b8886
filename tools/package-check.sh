#!/usr/bin/env bash
# Builds the Debian package from the Release build and checks it as a user's
# system would meet it:
#   - lintian reports no error;
#   - it holds only its own files, each where Debian and the desktop look;
#   - the desktop entry and the AppStream data validate (offline);
#   - unpacked into a temporary root, its programs run from there: tavelo-list
#     --help, tavelo --version, tavelo -help (loads the window module) and a
#     script's -silent -file: apply on a copy of the demo cameras;
#   - every manual page renders with man -l, tavelo.1, tavelo-list.1 and
#     tavelo-remote.1 among them.
# Every check runs; the failures are listed at the end (exit code 1).
#   tools/package-check.sh            build the package, then check it
#   tools/package-check.sh <file.deb> check that package
set -uo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Tavelo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
triplet=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
desktop_id=$(sed -n 's/^set(TAVELO_DESKTOP_ID "\(.*\)")/\1/p' CMakeLists.txt)

if [ $# -ge 1 ]; then
    deb=$1
else
    set -e
    cmake --preset release >/dev/null
    cmake --build --preset release --target package
    set +e
    deb=build/release/tavelo_${version}_${arch}.deb
fi
echo "package-check: $deb"

failures=()
fail() {
    echo "package-check: FAILED: $*" >&2
    failures+=("$*")
}
pass() { echo "package-check: ok: $*"; }

work=$(mktemp -d "${TMPDIR:-/tmp}/tavelo-package-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root

[ -f "$deb" ] || { echo "package-check: no package $deb" >&2; exit 1; }

# The control data: the version, shared-library dependencies worked out by
# dpkg-shlibdeps, the suggestions.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavelo ] || fail "package name is $(field Package), not tavelo"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version) is not the project's $version"
depends=$(field Depends)
# The package names alone, one a line.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g')
for lib in libc6 libstdc++6 libqt6core6 libqt6widgets6 libudev1 libqt6svg6; do
    grep -qx -- "$lib" <<<"$depends_names" || fail "Depends lacks $lib: $depends"
done
suggests=$(field Suggests)
[[ $suggests == *v4l-utils* && $suggests == *trayer* ]] || fail "Suggests lacks v4l-utils or a tray host: $suggests"
pass "control data: $(field Package) $(field Version); Depends: $depends; Suggests: $suggests"
grep -q "tavelo_${version}_" README.md || fail "README's install command does not name tavelo_${version}_*.deb"

# lintian: errors fail, warnings and notes are shown.
if lintian --fail-on error --display-info "$deb"; then
    pass "lintian reports no error"
else
    fail "lintian reports errors"
fi

# Only the package's own files, each in its place.
allowed='^\./usr/(bin/(tavelo|tavelo-list|tavelo-remote)|lib/'"$triplet"'/tavelo/[^/]+|share/(applications/'"$desktop_id"'\.desktop|metainfo/'"$desktop_id"'\.metainfo\.xml|icons/hicolor/(scalable|[0-9]+x[0-9]+)/apps/tavelo\.(svg|png)|tavelo/[^/]+|doc/tavelo/[^/]+|man/man1/[^/]+\.1\.gz))$'
strays=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | grep -Ev "$allowed")
[ -z "$strays" ] || fail "files outside the package's own places: $strays"

mkdir -p "$root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x"
required=(
    usr/bin/tavelo usr/bin/tavelo-list usr/bin/tavelo-remote
    "usr/lib/$triplet/tavelo/libtavelo-window.so"
    "usr/share/applications/$desktop_id.desktop"
    "usr/share/metainfo/$desktop_id.metainfo.xml"
    usr/share/icons/hicolor/scalable/apps/tavelo.svg
    usr/share/tavelo/demo-cameras.json
    usr/share/doc/tavelo/copyright usr/share/doc/tavelo/changelog.gz usr/share/doc/tavelo/linux-cameras.md
)
for size in 16 22 24 32 48 64 128 256 512; do
    required+=("usr/share/icons/hicolor/${size}x${size}/apps/tavelo.png")
done
for file in "${required[@]}"; do
    [ -f "$root/$file" ] || fail "missing /$file"
done
for png in "$root"/usr/share/icons/hicolor/*x*/apps/tavelo.png; do
    folder=$(basename "$(dirname "$(dirname "$png")")")
    # Width and height from the PNG header (bytes 16 to 23).
    size=$(od -An -tu1 -j16 -N8 "$png" | awk '{printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8}')
    [ "$size" = "$folder" ] || fail "$folder/apps/tavelo.png is $size pixels"
done
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$root/usr/share/doc/tavelo/copyright" ||
    fail "copyright is not in the machine-readable format"
grep -q "video" "$root/usr/share/doc/tavelo/linux-cameras.md" || fail "linux-cameras.md says nothing of the video group"
pass "files in place"

# The desktop entry and the AppStream data.
if desktop-file-validate "$root/usr/share/applications/$desktop_id.desktop"; then
    pass "desktop-file-validate"
else
    fail "desktop-file-validate"
fi
metainfo=$root/usr/share/metainfo/$desktop_id.metainfo.xml
if appstreamcli validate --no-net "$metainfo" && appstreamcli validate-tree --no-net "$root"; then
    pass "appstreamcli validate --no-net"
else
    fail "appstreamcli validate --no-net"
fi
grep -q "<release version=\"$version\"" "$metainfo" || fail "the AppStream release list lacks $version"
grep -q "<launchable type=\"desktop-id\">$desktop_id.desktop</launchable>" "$metainfo" ||
    fail "the AppStream launchable is not $desktop_id.desktop"

# The programs, run from the unpacked root with nothing of the build around.
bin=$root/usr/bin
run() { env -i PATH=/usr/bin:/bin HOME="$work/home" LANG=C.UTF-8 "$@"; }
mkdir -p "$work/home"
# The help, not the camera list (which is JSON).
if out=$(run timeout 30 "$bin/tavelo-list" --help 2>&1) && [[ $out == *tavelo-list* && ${out#"${out%%[![:space:]]*}"} != "{"* ]]; then
    pass "tavelo-list --help"
else
    fail "tavelo-list --help printed no help: $(head -c 300 <<<"$out")"
fi
if out=$(run timeout 30 "$bin/tavelo" --version 2>&1) && [[ $out == *"$version"* ]]; then
    pass "tavelo --version: $out"
else
    fail "tavelo --version did not print $version: $(head -c 300 <<<"$out")"
fi
# Without a display the help is all; it comes from the window module, found
# in the library folder beside the program's.
if out=$(run timeout 30 "$bin/tavelo" -help 2>&1) && [[ $out == *"-silent"* ]]; then
    pass "tavelo -help (window module loaded from /usr/lib/$triplet/tavelo)"
else
    fail "tavelo -help: $(head -c 300 <<<"$out")"
fi

# A script's apply on a copy of the demo cameras: every setting of the PTZ
# camera, in range and different from the demo's.
cp "$root/usr/share/tavelo/demo-cameras.json" "$work/cameras.json"
# The first camera's device path, as the file holds it (JSON: "\\" is one "\").
camera_path=$(sed -n 's/.*"path": "\([^"]*\)".*/\1/p' "$work/cameras.json" | head -n 1 | sed 's/\\\\/\\/g')
cat >"$work/desk.ccs" <<EOF
[Camera Settings]
Camera Name=Tavelo_Demo_PTZ_Pro
Camera Path=$camera_path
BacklightCompensation=2
Brightness=-10
ColorEnable=0
Contrast=70
ExposureAUTO=0
Exposure=-8
FocusAUTO=0
Focus=120
Gain=30
Gamma=150
HueAUTO=1
Hue=-20
IrisAUTO=1
Iris=7
Pan=-15
Roll=5
Saturation=80
Sharpness=25
Tilt=10
WhiteBalanceAUTO=0
WhiteBalance=5000
Zoom=200
Frequency=60
LowLightCompensation=1
EOF
run TAVELO_SIM_CAMERAS="$work/cameras.json" timeout 60 "$bin/tavelo" -silent "-file:$work/desk.ccs"
code=$?
listed=$(run TAVELO_SIM_CAMERAS="$work/cameras.json" timeout 30 "$bin/tavelo-list" | tr -d ' \n')
if [ $code -eq 0 ] && [[ $listed == *'"name":"Brightness","supported":true,"value":-10'* ]] &&
    [[ $listed == *'"name":"Zoom","supported":true,"value":200'* ]]; then
    pass "tavelo -silent -file: applied the profile (exit code 0; tavelo-list shows it)"
else
    fail "tavelo -silent -file: exit code $code, or tavelo-list does not show the profile's values"
fi

# The manual pages.
pages=("$root"/usr/share/man/man1/*.1.gz)
for name in tavelo tavelo-list tavelo-remote; do
    [ -f "$root/usr/share/man/man1/$name.1.gz" ] || fail "no manual page $name.1"
done
for page in "${pages[@]}"; do
    [ -f "$page" ] || continue
    if text=$(MANWIDTH=80 man -l "$page" 2>"$work/man-messages") && [ -n "$text" ]; then
        pass "man -l $(basename "$page") ($(wc -l <<<"$text") lines)"
    else
        fail "man -l $(basename "$page") renders nothing"
    fi
    # groff's remarks are shown; lintian weighs them as well.
    sed "s|^|  $(basename "$page"): |" "$work/man-messages" >&2
done

if [ ${#failures[@]} -gt 0 ]; then
    echo "package-check: ${#failures[@]} check(s) failed:" >&2
    printf '  - %s\n' "${failures[@]}" >&2
    exit 1
fi
echo "package-check: all checks passed"
