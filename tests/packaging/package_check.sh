#!/usr/bin/env bash
# Builds the Debian package from a build dir, unpacks it into a scratch root and
# checks what a desktop install needs: the executable and its model reader,
# the desktop entry, the icon, the man page, and a Depends line that covers
# every library the two executables link.
# Usage: package_check.sh BUILD_DIR [CPACK] ["expected;dependency;names"]
set -euo pipefail

build_dir="$(cd "$1" && pwd)"
cpack="${2:-cpack}"
expected_depends="${3:-}"

scratch="$(mktemp -d "$build_dir/package-check.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# A check whose tool is not installed is skipped, and the run then ends with
# status 77, which ctest shows as Skipped: a missing tool is never a pass.
skipped=()
have() {
    command -v "$1" >/dev/null && return 0
    echo "SKIPPED: $2 ($1 is not installed)"
    skipped+=("$1")
    return 1
}

(cd "$build_dir" && "$cpack" --config CPackConfig.cmake -G DEB -B "$scratch/out" >"$scratch/cpack.log") ||
    { cat "$scratch/cpack.log" >&2; echo "FAIL: cpack" >&2; exit 1; }
shopt -s nullglob
debs=("$scratch"/out/anaglyph_*.deb)
[ "${#debs[@]}" -eq 1 ] || { echo "FAIL: expected one anaglyph_*.deb, got ${#debs[@]}" >&2; exit 1; }
deb="${debs[0]}"
echo "package: $(basename "$deb")"

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
field() { dpkg-deb -f "$deb" "$1"; }

# --- control file --------------------------------------------------------------
[ "$(field Package)" = anaglyph ] || fail "Package is '$(field Package)'"
[ "$(field Section)" = graphics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ -n "$(field Description)" ] || fail "no Description"
depends="$(field Depends)"
echo "Depends: $depends"
# A pipeline as the capture source needs GStreamer's elements, not linked.
case "$(field Recommends)" in
    *gstreamer1.0-plugins-good*) ;;
    *) fail "Recommends lacks gstreamer1.0-plugins-good" ;;
esac
declare -A declared=()
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
    name="$(echo "$entry" | sed -e 's/^ *//' -e 's/[ (].*$//')"
    [ -n "$name" ] && declared[$name]=1
done
IFS=';' read -ra wanted <<<"$expected_depends"
for name in "${wanted[@]}"; do
    [ -n "${declared[$name]:-}" ] || fail "Depends lacks $name"
done

# --- files -----------------------------------------------------------------------
exe="$root/usr/bin/anaglyph"
[ -f "$exe" ] && [ -x "$exe" ] || fail "usr/bin/anaglyph missing or not executable"
reader="$root/usr/libexec/anaglyph/anaglyph-import"
[ -f "$reader" ] && [ -x "$reader" ] || fail "usr/libexec/anaglyph/anaglyph-import missing or not executable"
# The installed viewer finds its reader: Assimp's own verdict on a text file
# comes back (no display needed, it ends before any window).
if [ -x "$exe" ]; then
    printf 'shopping list\nmilk\n' >"$scratch/notes.stl"
    set +e
    verdict="$(DISPLAY=:65000 "$exe" "$scratch/notes.stl" 2>&1 >/dev/null)"
    status=$?
    set -e
    case "$verdict" in
        "Cannot load model $scratch/notes.stl: not a model file Assimp can read: "*) ;;
        *) fail "the installed viewer did not read through its reader: $verdict" ;;
    esac
    [ "$status" -eq 1 ] || fail "a bad model file gave status $status, not 1"
fi

desktop="$root/usr/share/applications/anaglyph.desktop"
if [ -f "$desktop" ]; then
    [ "$(head -n1 "$desktop")" = "[Desktop Entry]" ] || fail "desktop entry does not start with [Desktop Entry]"
    for line in Type=Application Name=Anaglyph "Exec=anaglyph %f" Icon=anaglyph Terminal=false \
        "Categories=Graphics;3DGraphics;Viewer;"; do
        grep -qxF "$line" "$desktop" || fail "desktop entry lacks '$line'"
    done
    grep -q '^Comment=.' "$desktop" || fail "desktop entry has no Comment"
    # The model files it opens, by the types shared-mime-info gives them.
    for type in model/stl model/obj model/gltf+json model/gltf-binary; do
        grep -q "^MimeType=.*$type;" "$desktop" || fail "desktop entry does not open $type"
    done
    if have desktop-file-validate "the desktop entry's validation"; then
        desktop-file-validate "$desktop" || fail "desktop-file-validate"
    fi
else
    fail "usr/share/applications/anaglyph.desktop missing"
fi

icon="$root/usr/share/icons/hicolor/scalable/apps/anaglyph.svg"
if [ -f "$icon" ]; then
    grep -q '<svg' "$icon" || fail "icon is not an SVG"
    if have xmllint "the icon's XML check"; then
        xmllint --noout "$icon" || fail "icon is not well-formed XML"
    fi
else
    fail "icon missing"
fi

man="$root/usr/share/man/man1/anaglyph.1.gz"
if [ -f "$man" ]; then
    page="$scratch/anaglyph.1"
    gzip -dc "$man" >"$page" || fail "man page is not gzip"
    for section in NAME SYNOPSIS DESCRIPTION CONTROLS MENU ENVIRONMENT DIAGNOSTICS FILES; do
        grep -q "^\.SH $section\$" "$page" || fail "man page has no $section section"
    done
    if have groff "the man page's groff check"; then
        warnings="$(groff -man -ww -z "$page" 2>&1)"
        [ -z "$warnings" ] || fail "groff warns about the man page: $warnings"
    fi
else
    fail "man page missing"
fi

# The face tracker's networks and their licence, whenever the build tree has
# them (scripts/common.sh places them there), byte for byte.
face_files=(face_detection_back_256x256_barracuda.onnx face_detection_front_128x128_barracuda.onnx LICENSE)
for name in "${face_files[@]}"; do
    [ -f "$build_dir/face/$name" ] || continue
    cmp -s "$build_dir/face/$name" "$root/usr/share/anaglyph/face/$name" ||
        fail "usr/share/anaglyph/face/$name missing or not the build tree's"
done

# Nothing but the five installed files and the face files (and their directories).
unexpected="$(cd "$root" && find . -type f | sort | grep -vxF -e ./usr/bin/anaglyph \
    -e ./usr/libexec/anaglyph/anaglyph-import \
    "${face_files[@]/#/-e./usr/share/anaglyph/face/}" \
    -e ./usr/share/applications/anaglyph.desktop \
    -e ./usr/share/icons/hicolor/scalable/apps/anaglyph.svg \
    -e ./usr/share/man/man1/anaglyph.1.gz || true)"
[ -z "$unexpected" ] || fail "unexpected files in the package: $unexpected"

# --- every linked library comes from a declared package ------------------------------
for program in "$exe" "$reader"; do
    [ -f "$program" ] || continue
    libs="$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
    [ -n "$libs" ] || fail "readelf found no NEEDED entries in $program"
    for lib in $libs; do
        path="$(ldd "$program" | awk -v lib="$lib" '$1 == lib { print $3 }')"
        if [ -z "$path" ] || [ ! -e "$path" ]; then
            fail "$lib does not resolve"
            continue
        fi
        # With merged /usr a library may be registered under /lib or /usr/lib.
        real="$(readlink -f "$path")"
        owner=""
        for candidate in "$real" "$path" "${real#/usr}" "/usr${path#/usr}" "${path#/usr}"; do
            owner="$(dpkg -S "$candidate" 2>/dev/null | head -n1 | cut -d: -f1 || true)"
            [ -n "$owner" ] && break
        done
        if [ -z "$owner" ]; then
            fail "no package owns $path ($lib)"
        elif [ -z "${declared[$owner]:-}" ]; then
            fail "$lib comes from $owner, which Depends does not list"
        fi
    done
done

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
if [ "${#skipped[@]}" -ne 0 ]; then
    echo "package checks passed, but ${#skipped[@]} skipped for want of: ${skipped[*]}"
    exit 77
fi
echo "package checks passed"
