#!/usr/bin/env bash
# The .deb as scripts/deb.sh builds it (Debian's flags and layout, in a build
# tree of its own under this one), judged as a packager would: lintian, the
# desktop entry, the metainfo, the man page, the licences and the dependencies.
# It is built and looked into only, never installed.
. "$(dirname "${BASH_SOURCE[0]}")/install_support.sh"
debbuild=$build/deb-package
MORVANTH_NO_DEPS=1 bash "$src/scripts/deb.sh" "$debbuild" >"$tmp/deb.log" 2>&1 || {
    cat "$tmp/deb.log"
    echo "FAILED: scripts/deb.sh"
    exit 1
}
debs=("$debbuild"/morvanth_*.deb)
check "deb.sh made one .deb (${debs[*]})" test ${#debs[@]} -eq 1 -a -f "${debs[0]}"
deb=${debs[0]}

# ---- lintian: no error and no warning, pedantic; what else it says is shown ----
lintian --pedantic --info --display-experimental --show-overrides --tag-display-limit 0 "$deb" \
    >"$tmp/lintian" 2>&1
grep -v '^running with root privileges' "$tmp/lintian" | sed 's/^/lintian: /'
check "lintian finds no error or warning" bash -c '! grep -Eq "^[EW]: " "$1"' _ "$tmp/lintian"
check "every lintian tag shown is an overridden one" bash -c '! grep -Eq "^[EWIPX]: " "$1"' _ "$tmp/lintian"
# Every override says why, on the comment lines just above it.
check "every lintian override carries a comment" awk '
    /^#/ { said = 1; next }
    /^[[:space:]]*$/ { said = 0; next }
    { if (!said) bad = 1; said = 0 }
    END { exit bad }' "$src/packaging/lintian-overrides"

# ---- control fields ----
dpkg-deb -I "$deb" >"$tmp/info" || echo "FAILED: dpkg-deb -I"
field() { sed -n "s/^ $1: //p" "$tmp/info"; }
depends=$(field Depends)
# Depends is a comma-separated list; each wanted package must be one of its items.
for pkg in libsdl2-2.0-0 libsdl2-ttf-2.0-0; do
    check "Depends lists $pkg: $depends" grep -Eq "(^|, )$pkg( \(|,|$)" <<<"$depends"
done
check "Depends names no image library: $depends" bash -c '! grep -Eq "image|png|jpeg|tiff|webp" <<<"$1"' _ "$depends"
check "the package is morvanth" test "$(field Package)" = morvanth
check "the package is a game" test "$(field Section)" = games
version=$(field Version)
check "the version is the changelog's ($version)" \
    test "$version" = "$(dpkg-parsechangelog -l "$src/packaging/changelog" -S Version)"
check "the maintainer is the default role: $(field Maintainer)" \
    test "$(field Maintainer)" = "Morvanth Maintainers <maintainers@morvanth.invalid>"

# ---- what it holds ----
dpkg-deb -x "$deb" "$tmp/root"
r=$tmp/root/usr
while read -r path kind; do
    case $kind in
    program) check "$path is an executable file" test -f "$r/$path" -a -x "$r/$path" ;;
    file)    check "$path is a file" test -f "$r/$path" -a ! -x "$r/$path" ;;
    esac
done <<'LIST'
games/morvanth                                              program
libexec/morvanth/morvanth                                   program
share/games/morvanth/levels.txt                             file
share/applications/org.morvanth.character_menu.desktop      file
share/metainfo/org.morvanth.character_menu.metainfo.xml     file
share/icons/hicolor/scalable/apps/morvanth.svg              file
share/man/man6/morvanth.6.gz                                file
share/doc/morvanth/copyright                                file
share/doc/morvanth/changelog.gz                             file
share/lintian/overrides/morvanth                            file
LIST
check "nothing outside /usr" test "$(ls -A "$tmp/root")" = usr
check "no /usr/bin: the command is a game's" test ! -e "$r/bin"

check_icons "$r/share"

# ---- the menu entry and the metainfo ----
desktop=$r/share/applications/org.morvanth.character_menu.desktop
out=$(desktop-file-validate "$desktop" 2>&1)
check "desktop-file-validate accepts the entry: $out" test -z "$out"
exec_line=$(sed -n 's/^Exec=//p' "$desktop")
check "the entry starts the packaged command ($exec_line)" \
    test "$exec_line" = /usr/games/morvanth -a -x "$tmp/root$exec_line"
out=$(appstreamcli validate --pedantic --no-net "$r/share/metainfo/org.morvanth.character_menu.metainfo.xml" 2>&1)
rc=$?
check "appstreamcli accepts the metainfo, pedantic, with nothing to say: $out" \
    test $rc -eq 0 -a "$(grep -Ec '^[EWIP]: ' <<<"$out")" -eq 0
check "the metainfo's launchable is the entry" \
    grep -q '<launchable type="desktop-id">org.morvanth.character_menu.desktop</launchable>' \
    "$r/share/metainfo/org.morvanth.character_menu.metainfo.xml"
check "the metainfo's release is the package's" \
    grep -q "<release version=\"$version\"" "$r/share/metainfo/org.morvanth.character_menu.metainfo.xml"

# ---- the man page renders with warnings as errors ----
zcat "$r/share/man/man6/morvanth.6.gz" >"$tmp/morvanth.6"
out=$(mandoc -T lint "$tmp/morvanth.6" 2>&1)
check "mandoc -T lint has nothing to say: $out" test -z "$out"
out=$(groff -ww -z -man "$tmp/morvanth.6" 2>&1)
check "groff -ww renders it without a warning: $out" test -z "$out"
for section in NAME SYNOPSIS OPTIONS KEYS ENVIRONMENT FILES "EXIT STATUS"; do
    check "the man page has $section" grep -qx "\\.SH $section" "$tmp/morvanth.6"
done
check "the man page names the version" grep -q "^\\.TH MORVANTH 6 .*morvanth $version" "$tmp/morvanth.6"

# ---- licences and changelog ----
copyright=$r/share/doc/morvanth/copyright
check "the copyright file is machine-readable" \
    grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' "$copyright"
check "the copyright file gives the program's licence in full" \
    grep -q '^ THE SOFTWARE IS PROVIDED "AS IS"' "$copyright"
check "the copyright file names the font's holders" grep -q 'Red Hat, Inc. with Reserved Font Name Liberation' "$copyright"
check "the copyright file holds the whole SIL OFL 1.1" \
    bash -c 'grep -q "^ SIL OPEN FONT LICENSE Version 1.1" "$1" && tail -n 1 "$1" | grep -qx " DEALINGS IN THE FONT SOFTWARE."' _ "$copyright"
check "changelog.gz is the repository's changelog" \
    bash -c 'zcat "$1" | cmp -s - "$2"' _ "$r/share/doc/morvanth/changelog.gz" "$src/packaging/changelog"

# ---- the program: hardened, stripped, and it runs from the unpacked tree ----
elf=$r/libexec/morvanth/morvanth
check "the program is PIE with BIND_NOW" bash -c 'readelf -d "$1" | grep -q "Flags: NOW PIE"' _ "$elf"
check "the program is stripped, notes and comment too" \
    bash -c '! readelf -S "$1" | grep -Eq "\.symtab|\.comment|\.debug_| \.note "' _ "$elf"
check "the unpacked command tells version $version" \
    test "$("$r/games/morvanth" --version)" = "morvanth $version"
finish
