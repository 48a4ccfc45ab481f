#!/bin/sh
# Stores the colour theme that QUARNEL_THEME names (Light, Dark or Desktop) in a
# settings database, for the screenshot scripts; nothing when it is unset.
# Usage: QUARNEL_THEME=Dark scripts/set_theme.sh MASTER.DB3
set -eu
case "${QUARNEL_THEME:-}" in
"") exit 0 ;;
Light | Dark | Desktop) ;;
*)
    echo "QUARNEL_THEME must be Light, Dark or Desktop, not '$QUARNEL_THEME'" >&2
    exit 2
    ;;
esac
sqlite3 "$1" "insert or replace into Configuration (Key, Value) values ('ColourTheme', '$QUARNEL_THEME')"
