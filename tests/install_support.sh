# Shared by the install, launcher and package tests (sourced by bash).
# Arguments of every such test: BUILD_DIR SOURCE_DIR CMAKE CPACK.
set -uo pipefail
build=$1 src=$2 cmake_cmd=$3 cpack_cmd=$4
tmp=$(mktemp -d)
chmod 755 "$tmp"
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
failures=0

# check DESCRIPTION COMMAND...: counts and reports a failed expectation.
check() {
    local what=$1
    shift
    if ! "$@"; then
        echo "FAILED: $what"
        failures=$((failures + 1))
    fi
}

# Installs the build into PREFIX.
install_into() {
    "$cmake_cmd" --install "$build" --prefix "$1" >"$tmp/install.log" 2>&1 || {
        cat "$tmp/install.log"
        echo "FAILED: cmake --install into $1"
        exit 1
    }
}

# Every entry under DIR with its type, mode, size, time and inode, sorted.
snapshot() {
    [ -e "$1" ] || { echo "(missing)"; return; }
    (cd "$1" && find . -printf '%p %y %m %s %T@ %i\n' | LC_ALL=C sort)
}

# check_icons SHARE: one PNG icon per hicolor size under SHARE/icons, of that
# size (width and height are the IHDR's first two fields).
check_icons() {
    local size got
    for size in 16 22 24 32 48 64 128 256 512; do
        got=$(od -An -tx1 -j16 -N8 "$1/icons/hicolor/${size}x${size}/apps/morvanth.png" 2>/dev/null | tr -d ' \n')
        check "the ${size}x${size} icon is $size x $size (IHDR $got)" test "$got" = "$(printf '%08x%08x' "$size" "$size")"
    done
}

finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures expectation(s) failed"
        exit 1
    fi
    echo "all passed"
}
