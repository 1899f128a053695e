#!/usr/bin/env bash
# The installed `morvanth` command: which folder it picks, what it makes there
# on the first start and leaves alone on the next, and how it refuses bad input.
. "$(dirname "${BASH_SOURCE[0]}")/install_support.sh"
real=$tmp/real
install_into "$real"

# A second install whose program is a stand-in that records where it was
# started and with how many arguments, so most cases need no window.
fake=$tmp/fake
install_into "$fake"
mark=$tmp/started
cat >"$fake/libexec/morvanth/morvanth" <<'STANDIN'
#!/bin/sh
if [ "${1:-}" = --message ]; then
    printf '%s\n' "$2" >>"$MORVANTH_TEST_BOX"
    exit 1
fi
printf '%s %s\n' "$(pwd)" "$#" >>"$MORVANTH_TEST_MARK"
[ $# -eq 0 ] || printf '%s\n' "$@" >"$MORVANTH_TEST_MARK.args"
STANDIN
chmod +x "$fake/libexec/morvanth/morvanth"
export MORVANTH_TEST_MARK=$mark
box=$tmp/box                                         # what the stand-in's --message was given
export MORVANTH_TEST_BOX=$box
export HOME=$tmp/home
unset XDG_DATA_HOME

# run [VAR=value...] -- ARGS...: the stand-in launcher in a clean environment;
# sets rc, out, err.
run() {
    local envs=()
    while [ "$1" != -- ]; do envs+=("$1"); shift; done
    shift
    rm -f "$mark" "$box"
    env "${envs[@]}" "$fake/bin/morvanth" "$@" >"$tmp/out" 2>"$tmp/err"
    rc=$?
    out=$(cat "$tmp/out")
    err=$(cat "$tmp/err")
}
started() { [ -f "$mark" ] && [ "$(cat "$mark")" = "$1 0" ]; }
lines() { [ "$(printf '%s\n' "$1" | wc -l)" -eq "$2" ] && [ -n "$1" ]; }
shipped=$real/share/morvanth/levels.txt

# ---- --help and --version print and exit; nothing is made, nothing started ----
run HOME="$tmp/h1" -- --help
check "--help exits 0" test $rc -eq 0
check "--help prints the usage" grep -q '^usage: morvanth \[--help | --version | --export FILE | --list-backups | --restore NAME\]$' "$tmp/out"
check "--help names --export" grep -q '^  --export FILE ' "$tmp/out"
check "--help names --list-backups" grep -q '^  --list-backups ' "$tmp/out"
check "--help names --restore" grep -q '^  --restore NAME ' "$tmp/out"
check "--help names the folder" grep -q 'local/share/morvanth' "$tmp/out"
check "--help writes nothing on stderr" test -z "$err"
check "--help starts nothing" test ! -e "$mark"
check "--help makes no folder" test ! -e "$tmp/h1"
run HOME="$tmp/h1" -- --version
check "--version exits 0" test $rc -eq 0
check "--version prints one version line ($out)" grep -Eqx 'morvanth [0-9]+\.[0-9]+\.[0-9]+' "$tmp/out"
check "--version starts nothing and makes no folder" test ! -e "$mark" -a ! -e "$tmp/h1"

# ---- any other argument: a one-line usage error, exit 2 ----
for args in "-h" "--helpx" "" "start" "--help|extra" "--version|--help" "-|--" "--export" "--export|a.md|b.md" \
            "--list-backups|x" "--restore" "--restore|a|b"; do
    IFS='|' read -r -a argv <<<"$args"
    [ -z "$args" ] && argv=("")
    run HOME="$tmp/h1" -- "${argv[@]}"
    check "[$args] exits 2 (got $rc)" test $rc -eq 2
    check "[$args] prints one line on stderr: $err" lines "$err" 1
    check "[$args] the line shows the usage" grep -q 'usage: morvanth' "$tmp/err"
    check "[$args] prints nothing on stdout" test -z "$out"
    check "[$args] starts nothing, makes nothing" test ! -e "$mark" -a ! -e "$tmp/h1"
done

# ---- the folder: $XDG_DATA_HOME/morvanth, else ~/.local/share/morvanth ----
# environment | folder the program must start in
while read -r envs where; do
    rm -rf "$tmp/home" "$tmp/xdg"
    mkdir -p "$tmp/home"
    # shellcheck disable=SC2086
    run $envs --
    work=$tmp/$where
    check "[$envs] exits 0 ($err)" test $rc -eq 0
    check "[$envs] starts the program in $where with no arguments" started "$work"
    for d in saves levels quests data; do
        check "[$envs] makes $d/" test -d "$work/$d"
    done
    check "[$envs] copies the shipped level table" cmp -s "$shipped" "$work/levels/levels.txt"
    entries=$(cd "$work" && find . | LC_ALL=C sort | tr '\n' ' ')
    check "[$envs] makes nothing else: $entries" \
        test "$entries" = ". ./data ./levels ./levels/levels.txt ./quests ./saves "
    check "[$envs] leaves stderr empty: $err" test -z "$err"
    check "[$envs] shows no message box" test ! -e "$box"
done <<LIST
XDG_DATA_HOME=$tmp/xdg/deep/share    xdg/deep/share/morvanth
XDG_DATA_HOME=$tmp/xdg/              xdg/morvanth
XDG_DATA_HOME=                       home/.local/share/morvanth
XDG_DATA_HOME=relative/share         home/.local/share/morvanth
HOME=$tmp/home                       home/.local/share/morvanth
LIST
check "a relative XDG_DATA_HOME makes nothing beside the caller" test ! -e relative

# ---- the second start changes nothing it did not write ----
xdg=$tmp/xdg2
work=$xdg/morvanth
run XDG_DATA_HOME="$xdg" --
printf '10 20 30\n' >"$work/levels/levels.txt"          # the user's own curve
printf 'mine\n' >"$work/saves/notes.txt"
printf '5\n' >"$work/levels/Mage.txt"
chmod 750 "$work/quests"
before=$(snapshot "$xdg")
sleep 0.05
run XDG_DATA_HOME="$xdg" --
check "second start exits 0" test $rc -eq 0
check "second start starts the program there" started "$work"
check "second start changes nothing" test "$before" = "$(snapshot "$xdg")"

# A lost table comes back; everything else stays as it was.
rm "$work/levels/levels.txt"
rmdir "$work/data"
run XDG_DATA_HOME="$xdg" --
check "a missing table is copied in again" cmp -s "$shipped" "$work/levels/levels.txt"
check "a missing folder is made again" test -d "$work/data"
check "the user's files stay" test "$(cat "$work/saves/notes.txt")" = mine -a -f "$work/levels/Mage.txt"
# An emptied table is the user's choice and stays empty.
: >"$work/levels/levels.txt"
run XDG_DATA_HOME="$xdg" --
check "an empty table is left alone" test ! -s "$work/levels/levels.txt"

# ---- bad input: a clear message, a non-zero exit, and nothing half made ----
# Each case prepares $tmp/bad, then runs with XDG_DATA_HOME at the given path.
bad_case() {
    local what=$1 xdg=$2 shows=$3
    local before
    before=$(snapshot "$tmp/bad")
    run XDG_DATA_HOME="$xdg" --
    check "$what: non-zero exit" test $rc -ne 0
    check "$what: one line on stderr: $err" lines "$err" 1
    check "$what: the message says '$shows': $err" grep -q -- "$shows" "$tmp/err"
    check "$what: the same message in a box: $(cat "$box" 2>/dev/null)" test "$(cat "$box" 2>/dev/null)" = "$err"
    check "$what: the program is not started" test ! -e "$mark"
    check "$what: nothing made or changed" test "$before" = "$(snapshot "$tmp/bad")"
    check "$what: no leftovers elsewhere" test ! -e "$tmp/home/.local"
}
fresh_bad() { rm -rf "$tmp/bad" "$tmp/home"; mkdir -p "$tmp/bad" "$tmp/home"; }

fresh_bad; touch "$tmp/bad/share"
bad_case "XDG_DATA_HOME is a file" "$tmp/bad/share" "$tmp/bad/share"
fresh_bad; touch "$tmp/bad/file"
bad_case "a file above XDG_DATA_HOME" "$tmp/bad/file/deep/share" "$tmp/bad/file"
fresh_bad; touch "$tmp/bad/morvanth"
bad_case "a file in place of the folder" "$tmp/bad" "$tmp/bad/morvanth"
fresh_bad; mkdir -p "$tmp/bad/morvanth/levels"; touch "$tmp/bad/morvanth/saves"
bad_case "a file in place of saves/" "$tmp/bad" "$tmp/bad/morvanth/saves"
fresh_bad; mkdir -p "$tmp/bad/morvanth/saves"; ln -s nowhere "$tmp/bad/morvanth/data"
bad_case "a dangling link in place of data/" "$tmp/bad" "$tmp/bad/morvanth/data"
fresh_bad
bad_case "a folder that cannot be made" "/proc/morvanth-test-$$/share" "cannot create"

# A level table that cannot be read: the folders made for it are taken back.
broken=$tmp/broken
cp -a "$fake" "$broken"
ln -sf /proc/self/mem "$broken/share/morvanth/levels.txt"
fresh_bad
rm -f "$mark" "$box"
env XDG_DATA_HOME="$tmp/bad/new/share" "$broken/bin/morvanth" >"$tmp/out" 2>"$tmp/err"
rc=$?
err=$(cat "$tmp/err")
check "unreadable table: non-zero exit" test $rc -ne 0
check "unreadable table: says so: $err" grep -q "cannot copy the level table" "$tmp/err"
check "unreadable table: the same message in a box" test "$(cat "$box" 2>/dev/null)" = "$err"
check "unreadable table: the program is not started" test ! -e "$mark"
check "unreadable table: every folder made is taken back" test -z "$(ls -A "$tmp/bad")"

# A broken install (no program) is reported before anything is made.
rm "$broken/libexec/morvanth/morvanth"
fresh_bad
rm -f "$box"
env XDG_DATA_HOME="$tmp/bad/new" "$broken/bin/morvanth" >"$tmp/out" 2>"$tmp/err"
rc=$?
check "missing program: non-zero exit" test $rc -ne 0
check "missing program: says so" grep -q "program is missing" "$tmp/err"
check "missing program: no box, since no program can show one" test ! -e "$box"
check "missing program: makes nothing" test -z "$(ls -A "$tmp/bad")"

# From a terminal the message is read there: no box.
if command -v script >/dev/null; then
    fresh_bad
    touch "$tmp/bad/morvanth"
    rm -f "$box"
    XDG_DATA_HOME="$tmp/bad" script -qec "'$fake/bin/morvanth'" /dev/null >"$tmp/tty.out" 2>&1 </dev/null
    check "from a terminal: the message is shown there" grep -q "is in the way" "$tmp/tty.out"
    check "from a terminal: no box" test ! -e "$box"
else
    echo "note: no script(1), the terminal case is skipped"
fi

# A folder the user may not write to. Root writes anywhere, so as root this
# case runs as nobody.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    if command -v setpriv >/dev/null; then
        as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    else
        as_user=(skip)
    fi
fi
if [ "${as_user[0]:-}" != skip ]; then
    fresh_bad
    mkdir "$tmp/bad/ro"
    chmod 755 "$tmp/bad"
    chmod 555 "$tmp/bad/ro"
    touch "$mark" && chmod 666 "$mark" && rm "$mark"
    for xdg in "$tmp/bad/ro" "$tmp/bad/ro/deep/share"; do
        before=$(snapshot "$tmp/bad")
        : >"$box" && chmod 666 "$box"                # the stand-in runs as nobody too
        "${as_user[@]}" env HOME=/nonexistent XDG_DATA_HOME="$xdg" MORVANTH_TEST_MARK="$mark" \
            "$fake/bin/morvanth" >"$tmp/out" 2>"$tmp/err"
        rc=$?
        err=$(cat "$tmp/err")
        check "unwritable $xdg: non-zero exit" test $rc -ne 0
        check "unwritable $xdg: a clear message: $err" grep -q "cannot create the folder .*Permission denied" "$tmp/err"
        check "unwritable $xdg: one line" lines "$err" 1
        check "unwritable $xdg: nothing made" test "$before" = "$(snapshot "$tmp/bad")"
        check "unwritable $xdg: the program is not started" test ! -e "$mark"
        check "unwritable $xdg: the same message in a box" test "$(cat "$box")" = "$err"
        rm -f "$box"
    done
    chmod 755 "$tmp/bad/ro"
else
    echo "note: no setpriv, the unwritable-folder case is skipped as root"
fi

# ---- --export: the folder is read as it is, and never made ----
rm -rf "$tmp/home" "$tmp/xdg5" "$tmp/caller"
mkdir -p "$tmp/home" "$tmp/caller"
(cd "$tmp/caller" && env XDG_DATA_HOME="$tmp/xdg5" "$fake/bin/morvanth" --export "sub dir/sheet.md" \
    >"$tmp/out" 2>"$tmp/err")
rc=$?
check "--export without a folder exits as the program does ($rc)" test $rc -eq 0
check "--export without a folder makes none" test ! -e "$tmp/xdg5"
check "--export passes the file named from the caller's folder" \
    test "$(cat "$mark.args")" = "--export
$tmp/caller/sub dir/sheet.md"
check "--export without a folder runs in an empty one it removes" test ! -e "$(cut -d' ' -f1 "$mark")"
rm -f "$mark"
mkdir -p "$tmp/xdg5/morvanth"
before=$(snapshot "$tmp/xdg5")
env XDG_DATA_HOME="$tmp/xdg5" "$fake/bin/morvanth" --export /abs/sheet.png >"$tmp/out" 2>"$tmp/err"
check "--export runs the program in the folder" test "$(cat "$mark")" = "$tmp/xdg5/morvanth 2"
check "--export adds none of the four folders" test "$before" = "$(snapshot "$tmp/xdg5")"
check "--export keeps an absolute file name" test "$(sed -n 2p "$mark.args")" = /abs/sheet.png

# ---- --list-backups and --restore: passed to the program in the folder, which they never make ----
rm -rf "$tmp/xdg7"
run XDG_DATA_HOME="$tmp/xdg7" -- --list-backups
check "--list-backups without a folder exits 1 ($rc)" test $rc -eq 1
check "--list-backups without a folder says so: $err" grep -q 'no backups yet' "$tmp/err"
check "--list-backups without a folder makes none and starts nothing" test ! -e "$tmp/xdg7" -a ! -e "$mark"
mkdir -p "$tmp/xdg7/morvanth"
before=$(snapshot "$tmp/xdg7")
run XDG_DATA_HOME="$tmp/xdg7" -- --list-backups
check "--list-backups runs the program in the folder" test "$(cat "$mark")" = "$tmp/xdg7/morvanth 1"
check "--list-backups passes itself" test "$(cat "$mark.args")" = --list-backups
run XDG_DATA_HOME="$tmp/xdg7" -- --restore "2027-01-01_120000"
check "--restore runs the program in the folder" test "$(cat "$mark")" = "$tmp/xdg7/morvanth 2"
check "--restore passes the name" test "$(cat "$mark.args")" = "--restore
2027-01-01_120000"
check "--list-backups and --restore add none of the four folders" test "$before" = "$(snapshot "$tmp/xdg7")"

# ---- the real program, headless, in the folder the launcher made ----
xdg=$tmp/xdg3
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy XDG_DATA_HOME=$xdg "$real/bin/morvanth" >"$tmp/real.log" 2>&1 &
pid=$!
ready=no
for _ in $(seq 600); do
    grep -q "window ready" "$tmp/real.log" && { ready=yes; break; }
    kill -0 $pid 2>/dev/null || break
    sleep 0.05
done
check "the real program starts ($(tail -n 3 "$tmp/real.log"))" test $ready = yes
sleep 0.3
kill -TERM $pid 2>/dev/null
wait $pid
rc=$?
check "the real program ends normally on SIGTERM (rc $rc)" test $rc -eq 0
check "the real program saved into the launcher's folder" test -f "$xdg/morvanth/saves/player_stats.txt"
check "the real program left the copied table as it was" cmp -s "$shipped" "$xdg/morvanth/levels/levels.txt"

# The real export: the sheet of that folder, which it leaves as it was.
before=$(snapshot "$xdg")
(cd "$tmp/caller" && SDL_VIDEODRIVER=dummy XDG_DATA_HOME=$xdg "$real/bin/morvanth" --export sheet.md \
    >"$tmp/out" 2>"$tmp/err")
rc=$?
check "the real export exits 0 ($(cat "$tmp/err"))" test $rc -eq 0
check "the real export writes the sheet where it was typed" grep -q '^# ORRIKA$' "$tmp/caller/sheet.md"
check "the real export changes nothing in the folder" test "$before" = "$(snapshot "$xdg")"
(cd "$tmp/caller" && XDG_DATA_HOME=$tmp/xdg6 "$real/bin/morvanth" --export sheet.txt >"$tmp/out" 2>"$tmp/err")
rc=$?
check "the real export refuses another ending with exit 2 ($rc)" test $rc -eq 2
check "the refusal names the three endings" grep -q '\.md, \.html or \.png' "$tmp/err"
check "the refused export made no folder" test ! -e "$tmp/xdg6"
finish
