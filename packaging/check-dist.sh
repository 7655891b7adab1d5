#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The iondrill authors
# SPDX-License-Identifier: MIT
# Checks every file that packaging/dist.sh made, as a learner would get it:
# SHA256SUMS; lintian on the source package and each package; the amd64
# package tested as Debian does (autopkgtest, piuparts) in a throwaway root,
# the ARM ones played under qemu with the foreign libraries; each archive's
# program statically linked, what it holds named by its notices, and played,
# the x86_64 one also in an empty root directory; the Windows program's DLLs,
# notices and texts, and a game under wine; the web page's size, its page
# checks, and games in Chromium (from disk and over http), Firefox and
# WebKit; the web app installable in Chromium, offline and updated in
# Chromium and Firefox, and offline in old Chromium builds. The dialogue tests
# drive every program, an emulated one through a wrapper that execs qemu, the
# page through a relay that types into it. Installs nothing on the machine.
# Needs root (chroot, mounts), the Debian packages that `tools/deps ci`
# installs, the tests' npm packages (npm ci --prefix tests/web) and the web
# preset's build, for the app's next release (build-web/app-next).
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(packaging/version.sh)
debversion=$(dpkg-parsechangelog -S Version)

tmp=$(mktemp -d)
export TMPDIR=$tmp  # lintian and wine leave their own files behind
cleanup() {
    if [ -n "${WINEPREFIX-}" ]; then wineserver -k 2>/dev/null || true; fi
    jobs -p | xargs -r kill 2>/dev/null || true  # the web server, a game in Firefox
    rm -rf "$tmp"
}
trap cleanup EXIT
passed=0
pass() { passed=$((passed + 1)); echo "check-dist: $*: ok"; }
fail() { echo "check-dist: $*" >&2; exit 1; }
dialogue() {
    local log
    log=$(mktemp -p "$tmp")
    IONDRILL=$1 timeout 600 python3 tests/dialogue/dialogue_test.py >"$log" 2>&1 || { cat "$log" >&2; fail "the dialogue tests failed on $1"; }
}
# A program for another processor, played through a wrapper: emulated NAME COMMAND...
emulated() {
    local wrapper=$tmp/$1.run
    shift
    printf '#!/bin/bash\nexec%s "$@"\n' "$(printf ' %q' "$@")" >"$wrapper"
    chmod +x "$wrapper"
    dialogue "$wrapper"
}
# No program interpreter and no shared library: it runs on any Linux.
static() {
    if readelf -lW "$1" | grep -q INTERP || readelf -d "$1" | grep -q NEEDED; then
        fail "$1 is not statically linked"
    fi
}

# The amd64 package as Debian tests one, in a throwaway Debian 12 root that
# mmdebstrap makes from the machine's own sources: autopkgtest installs it
# there and runs debian/tests from the source tarball (the dialogue tests on
# /usr/games/iondrill, its manual page), and piuparts installs, removes and
# purges it and finds no file left behind.
deb_amd64() {
    local deb=dist/iondrill_${debversion}_amd64.deb base=$tmp/bookworm.tar.gz root=$tmp/autopkgtest-root
    mmdebstrap --quiet --variant=apt --skip=cleanup/apt/lists bookworm "$base" /etc/apt/sources.list.d/debian.sources
    mkdir "$root"
    # The chroot backend's root needs /proc (the dialogue tests read it) and
    # /dev; a mount namespace of its own takes them away afterwards. The
    # testbed makes its temporary folders in its own /tmp.
    # shellcheck disable=SC2016 # the inner shell expands its arguments
    unshare --mount --propagation private sh -c 'tar -xzf "$1" -C "$2" && mount -t proc proc "$2/proc" &&
        mount --rbind /dev "$2/dev" && cp /etc/resolv.conf "$2/etc/" &&
        env -u TMPDIR autopkgtest "$3" "$4/" -- chroot "$2"' sh "$base" "$root" "$deb" "$src" >"$tmp/autopkgtest.log" 2>&1 ||
        { cat "$tmp/autopkgtest.log" >&2; fail "autopkgtest failed on $deb"; }
    piuparts --basetgz "$base" --distribution bookworm --keep-sources-list --no-upgrade-test --skip-minimize \
        "$deb" >"$tmp/piuparts.log" 2>&1 || { cat "$tmp/piuparts.log" >&2; fail "piuparts failed on $deb"; }
    pass "$deb, in a throwaway root: autopkgtest plays it and reads its manual page; piuparts installs and purges it cleanly"
}

# An ARM package, unpacked and played under qemu with the foreign libraries:
# deb_arm ARCH QEMU-ARCH
deb_arm() {
    local deb=dist/iondrill_${debversion}_$1.deb
    dpkg-deb -x "$deb" "$tmp/$1"
    emulated "$1" "qemu-$2-static" -L / "$tmp/$1/usr/games/iondrill"
    pass "$deb plays under qemu"
}

# A Linux archive: its program static and played, under qemu where it is
# for another processor: archive ARCH [QEMU...]
archive() {
    local arch=$1 tgz=dist/iondrill-$version-linux-$1.tar.gz bin
    shift
    tar -xzf "$tgz" -C "$tmp"
    bin=$tmp/iondrill-$version-linux-$arch/bin/iondrill
    static "$bin"
    held "$bin" "$tmp/iondrill-$version-linux-$arch/share/doc/iondrill/NOTICE"
    beside "$tmp/iondrill-$version-linux-$arch/share/doc/iondrill/NOTICE"
    if [ $# -gt 0 ]; then
        emulated "$arch-archive" "$@" "$bin"
    else
        dialogue "$bin"
    fi
    pass "$tgz is static, names what it holds, and plays"
}

# The x86_64 archive's program also plays in an empty root directory.
archive_in_empty_root() {
    local out
    mkdir "$tmp/root"
    cp "$tmp/iondrill-$version-linux-x86_64/bin/iondrill" "$tmp/root/iondrill"
    out=$(printf '1\nx\n\n' | chroot "$tmp/root" /iondrill)
    grep -qx 'Number correct: 0 out of 1 (0%)' <<<"$out" || fail "no game in an empty root: $out"
    pass "the x86_64 archive's program plays in an empty root"
}

# The Windows zip: a program that needs only Windows' own DLLs, texts plain
# for Notepad, and a game under wine.
windows_zip() {
    local zip=dist/iondrill-$version-windows-x86_64.zip win=$tmp/iondrill-$version-windows-x86_64
    (cd "$tmp" && unzip -q "$OLDPWD/$zip")
    held "$win/iondrill.exe" "$win/NOTICE.txt"
    x86_64-w64-mingw32-objdump -p "$win/iondrill.exe" | sed -n 's/^\tDLL Name: //p' | tr '[:upper:]' '[:lower:]' >"$tmp/dlls"
    while IFS= read -r dll; do
        case $dll in
            kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
            *) fail "iondrill.exe needs $dll, which Windows does not have" ;;
        esac
    done <"$tmp/dlls"
    for text in "$win"/*.txt; do
        if grep -q $'[^\r]$\|^$' "$text"; then fail "$text has a line break without CR"; fi
        # Old Notepad reads UTF-8 only after a byte-order mark.
        if [ "$(head -c 3 "$text")" != $'\xef\xbb\xbf' ] && LC_ALL=C grep -q '[^ -~'$'\r\t\f'']' "$text"; then
            fail "$text is neither ASCII nor marked as UTF-8"
        fi
        if awk '/[[:alpha:]]-\r$/ { p = 1; next } p && /^[[:space:]]*[[:lower:]]/ { f = 1 } { p = 0 } END { exit !f }' "$text"; then
            fail "$text hyphenates a word across lines"
        fi
    done
    export WINEPREFIX=$tmp/wine
    WINEDEBUG=-all wineboot --init >/dev/null 2>&1
    dialogue "$win/iondrill.exe"
    pass "$zip: needs only system DLLs ($(paste -sd ' ' "$tmp/dlls")), names what it holds, texts plain for Notepad, plays under wine"
}

# The page: its size and page checks, and games in Chromium from disk and
# over http, in Firefox and in WebKit.
web_page() {
    local page=dist/iondrill-$version.html size port firefox
    size=$(stat -c %s "$page")
    cmake -DPAGES="$page" -P tests/checks/page_budget.cmake >/dev/null || fail "$page is over its budget"
    IONDRILL_ENGINES="chromium firefox webkit" timeout 300 node tests/web/page_test.mjs "$page" >"$tmp/page.log" 2>&1 || { cat "$tmp/page.log" >&2; fail "the page checks failed"; }
    port=$((20000 + RANDOM % 20000))
    python3 -m http.server --bind 127.0.0.1 --directory dist "$port" >/dev/null 2>&1 &
    # Firefox, slowest to start, plays beside the others.
    IONDRILL_BROWSER=firefox dialogue "$page" &
    firefox=$!
    dialogue "$page"
    dialogue "http://127.0.0.1:$port/${page#dist/}"
    IONDRILL_BROWSER=webkit dialogue "$page"
    wait "$firefox" || fail "the dialogue tests failed in Firefox"
    pass "$page is $size bytes, passes its page checks, plays in Chromium from disk and over http, in Firefox and in WebKit"
}

# The web app's folder: installable, kept offline and updated in Chromium and
# Firefox, served under a sub-path, and kept offline in old Chromium builds;
# its index.html plays from disk too.
web_zip() {
    local zip=dist/iondrill-$version-web.zip
    (cd "$tmp" && unzip -q "$OLDPWD/$zip")
    cmake -DAPP="$tmp/iondrill" -P tests/checks/app_hashes.cmake >/dev/null || fail "$zip: sw.js does not name each file by its hash"
    timeout 300 node tests/web/app_test.mjs "$tmp/iondrill" build-web/app-next >"$tmp/app.log" 2>&1 || { cat "$tmp/app.log" >&2; fail "the app checks failed"; }
    pass "$zip installs in Chromium, runs offline and updates in Chromium and Firefox, runs offline in Chromium 64, 72 and 92, and plays from disk"
}

# Each source file a NOTICE names is released beside the archive: beside NOTICE
beside() {
    local f
    while read -r f; do
        [ -f "dist/$f" ] || fail "$1 names $f, which is not in dist/"
    done < <(grep -Eo '(glibc-source_|iondrill-)[^ ]*[.](deb|gz)' "$1")
    grep -q 'glibc-source_.*[.]deb' "$1" || fail "$1 names no glibc source"
}

# SHA256SUMS holds for every other file, and names them all.
checksums() {
    local f files=()
    (cd dist && sha256sum --quiet --strict -c SHA256SUMS) || fail "dist/SHA256SUMS does not hold"
    for f in dist/*; do [ "$f" = dist/SHA256SUMS ] || files+=("${f#dist/}"); done
    if [ "$(printf '%s\n' "${files[@]}")" != "$(awk '{ print $2 }' dist/SHA256SUMS)" ]; then
        fail "dist/SHA256SUMS does not name every file"
    fi
    pass "SHA256SUMS holds for every file"
}

# What a static program holds, found by strings that only that part puts in
# it, must be named by the notices beside it: held PROGRAM NOTICE
held() {
    local part sign
    while read -r part sign; do
        if LC_ALL=C grep -aq -- "$sign" "$1" && ! grep -q -- "$part" "$2"; then
            fail "$1 holds $part, which $2 does not name"
        fi
    done <<'EOF'
glibc GLIBC_TUNABLES
winpthreads winpthreads/src
libstdc++ basic_string
libgcc GCC: (
MinGW-w64 Mingw-w64 runtime failure
EOF
}

# The source as shipped: the source package's orig tarball as it is, and the
# tree from which autopkgtest runs debian/tests.
tar -xzf dist/iondrill-"$version".tar.gz -C "$tmp"
src=$tmp/iondrill-$version
cp dist/iondrill-"$version".tar.gz "$tmp/iondrill_$version.orig.tar.gz"
(cd "$tmp" && dpkg-source -b "iondrill-$version" >/dev/null)

checksums
# Passed over, each for its reason: Debian 12's lintian knows the policy up
# to 4.6.2 (the package follows 4.7.2); a first upload has no bug to close
# until a sponsor files one; the orig tarball, the release's as it is, holds
# debian/ itself, so the Debian changes are none; the project has no public
# address yet for a Homepage or upstream metadata.
lintian --info --display-experimental --pedantic --fail-on error,warning,info,pedantic,experimental \
    --suppress-tags newer-standards-version,initial-upload-closes-no-bugs,no-debian-changes \
    --suppress-tags no-homepage-field,upstream-metadata-file-is-missing \
    "$tmp/iondrill_$debversion.dsc" dist/iondrill_"$debversion"_{amd64,arm64,armhf}.deb
pass "lintian, every tag shown but five passed over, on the source package and the three packages"
deb_amd64
deb_arm arm64 aarch64
deb_arm armhf arm
archive x86_64
archive_in_empty_root
archive arm64 qemu-aarch64-static
# The Raspberry Pi 1 and Zero core: an ARMv7 instruction would stop the game.
archive armv6 qemu-arm-static -cpu arm1176
windows_zip
web_page
web_zip
echo "check-dist: $passed passed, 0 failed"
