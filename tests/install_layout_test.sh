#!/usr/bin/env bash
# `cmake --install` into a temporary prefix: every file in its place, the
# program unchanged, and a menu entry that validates and names what was installed.
. "$(dirname "${BASH_SOURCE[0]}")/install_support.sh"
p=$tmp/prefix
install_into "$p"

# path under the prefix | what it must be
while read -r path kind; do
    case $kind in
    program) check "$path is an executable file" test -f "$p/$path" -a -x "$p/$path" ;;
    file)    check "$path is a file" test -f "$p/$path" ;;
    esac
done <<'LIST'
bin/morvanth                                            program
libexec/morvanth/morvanth                               program
share/morvanth/levels.txt                               file
share/applications/org.morvanth.character_menu.desktop  file
share/metainfo/org.morvanth.character_menu.metainfo.xml file
share/icons/hicolor/scalable/apps/morvanth.svg          file
share/man/man6/morvanth.6.gz                            file
share/doc/morvanth/copyright                            file
share/doc/morvanth/changelog.gz                         file
LIST

check "the command in bin/ is the launcher script" \
    grep -q '^#!/bin/sh' "$p/bin/morvanth"
check "libexec/ holds the program exactly as built" cmp -s "$build/morvanth" "$p/libexec/morvanth/morvanth"
check "the shipped level table is the source's" cmp -s "$src/share/levels.txt" "$p/share/morvanth/levels.txt"

check_icons "$p/share"
check "the SVG icon is an SVG document" grep -q '<svg' "$p/share/icons/hicolor/scalable/apps/morvanth.svg"

desktop=$p/share/applications/org.morvanth.character_menu.desktop
out=$(desktop-file-validate "$desktop" 2>&1)
check "desktop-file-validate accepts the entry: $out" test -z "$out"
field() { sed -n "s/^$1=//p" "$desktop"; }
check "the entry starts the installed command" test "$(field Exec)" = morvanth -a -x "$p/bin/$(field Exec)"
check "the entry's icon is the installed one" test "$(field Icon)" = morvanth
check "the entry is a role-playing game" test "$(field Categories)" = "Game;RolePlaying;"
check "the entry opens no terminal" test "$(field Terminal)" = false
check "the entry has a name and a comment" test -n "$(field Name)" -a -n "$(field Comment)"
finish
