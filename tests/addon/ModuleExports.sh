#!/bin/sh
# The add-on module shows the host its two export-table functions and nothing
# else: every other name stays inside the module.
# usage: ModuleExports.sh NM MODULE
set -eu
names=$("$1" -D --defined-only "$2" | awk '{ print $NF }' | sort | tr '\n' ' ')
if [ "$names" != "GetExportedFuncAddrs SetImportedFuncAddrs " ]; then
  echo "the module's dynamic symbols: $names" >&2
  exit 1
fi
