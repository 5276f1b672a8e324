#!/bin/sh
# Plays a runner script with the probe build of the add-on, whose manifest is
# DIR/verze.json: writes a manifest announcing 0.2, runs the script with fresh
# preferences and the opener's log in DIR, and compares the output (and the
# URLs opened, appended as "opened: URL" lines) with the expected one.
#   RunProbe.sh RUNNER ADDON DIR SCRIPT EXPECTED
set -eu
runner=$1 addon=$2 dir=$3 script=$4 expected=$5
mkdir -p "$dir"
rm -f "$dir/prefs.json" "$dir/opened.log" "$dir/out.txt"
printf '{\n  "nazev": "vexal. Azimora",\n  "verze": "0.2"\n}\n' >"$dir/verze.json"
status=0
AZIMORA_OPEN_LOG="$dir/opened.log" "$runner" --addon "$addon" --prefs "$dir/prefs.json" \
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
