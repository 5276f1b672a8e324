#!/bin/sh
# Plays a runner script with the probe build of the add-on, whose manifest is
# at an address only SERVER answers, as the proxy that the environment names:
# writes a manifest announcing 0.2 into DIR, serves it, runs the script with
# fresh preferences and the opener's log in DIR, and compares the output (and
# the URLs opened, appended as "opened: URL" lines) with the expected one.
#   RunProbe.sh RUNNER ADDON SERVER URL DIR SCRIPT EXPECTED
set -eu
runner=$1 addon=$2 server=$3 url=$4 dir=$5 script=$6 expected=$7
mkdir -p "$dir"
rm -f "$dir/prefs.json" "$dir/opened.log" "$dir/out.txt" "$dir/proxy"
printf '{\n  "nazev": "vexal. Azimora",\n  "verze": "0.2"\n}\n' >"$dir/verze.json"
"$server" "$url" "$dir/verze.json" >"$dir/proxy" &
served=$!
trap 'kill "$served" 2>/dev/null || true' EXIT
tries=0
until [ -s "$dir/proxy" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ] || ! kill -0 "$served" 2>/dev/null; then
        echo "RunProbe: the manifest's server did not start" >&2
        exit 1
    fi
    sleep 0.1
done
proxy=$(cat "$dir/proxy")
status=0
env -u https_proxy -u HTTPS_PROXY -u all_proxy -u ALL_PROXY -u no_proxy -u NO_PROXY \
    http_proxy="$proxy" AZIMORA_OPEN_LOG="$dir/opened.log" \
    "$runner" --addon "$addon" --prefs "$dir/prefs.json" \
    --script "$script" >"$dir/out.txt" 2>&1 || status=$?
if [ -f "$dir/opened.log" ]; then
    sed 's/^/opened: /' "$dir/opened.log" >>"$dir/out.txt"
fi
echo "exit: $status" >>"$dir/out.txt"
# The module's path differs between build folders.
sed -i "s|$addon|ADDON|g" "$dir/out.txt"
if ! diff -u "$expected" "$dir/out.txt"; then
    echo "RunProbe: output differs from $expected" >&2
    exit 1
fi
