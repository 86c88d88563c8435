# Sourced by the Windows scenarios: a Wine prefix of their own, made on the session's display
# (Wine's desktop stays on the display it was made on), whose drive A: is QUORVANE_WINE_FLOPPY.
eval "$("$(dirname "${BASH_SOURCE[0]}")/../../scripts/wine-prefix" "$WORK/prefix")"
# From here on the server lasts only as long as the program.
/usr/lib/wine/wineserver -k

# Ends the prefix's server and waits for it, so that nothing writes into the prefix while the
# session removes it.
wine_done() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
}
