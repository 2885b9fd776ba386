#!/usr/bin/env bash
# Lays out a ready data folder for Tessmark: the main INI naming folders that exist, and the
# machine registry file whose "INIFile" value points at it. Existing files are left alone.
# Given the program folder as a second argument, it also installs Hollowmill where Tessmark's
# pocket hand-off looks for it: the data folder's "MarvaneExtra$" subfolder, which then serves as
# the exchange folder.
set -euo pipefail
DATA="$1"
PROGRAMS="${2:-}"
mkdir -p "$DATA/Mill Geometry" "$DATA/Mill Toolpath" "$DATA/Temp" "$DATA/Bitmaps" "$DATA/Metafiles"
ini="$DATA/Marvane V5.INI"
if [ ! -f "$ini" ]; then
  printf '[Options]\r\nAppPath=%s/\r\nRecentFiles=1\r\n[RidaRevoDuzo]\r\nTempDirectory=%s/Temp/\r\nGeometryDirectory=%s/Mill Geometry\r\nToolPathDirectory=%s/Mill Toolpath\r\n[Login]\r\nCurrentUser=\r\n' \
    "$DATA" "$DATA" "$DATA" "$DATA" > "$ini"
fi
reg="$DATA/machine-registry.ini"
if [ ! -f "$reg" ]; then
  printf '[Software\\Marvane\\MarvaneUK]\r\nINIFile=%s/\r\n' "$DATA" > "$reg"
fi
if [ -n "$PROGRAMS" ] && [ -x "$PROGRAMS/Hollowmill" ]; then
  mkdir -p "$DATA/MarvaneExtra\$"
  ln -sfn "$(cd "$PROGRAMS" && pwd)/Hollowmill" "$DATA/MarvaneExtra\$/Hollowmill"
fi
