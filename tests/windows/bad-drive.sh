# The Windows program has no console: a drive that cannot be drive A: is reported in a message
# box captioned with the program's name, and the program ends with status 2 once it is answered.
# shellcheck source=wine-display.sh
source "$(dirname "$scenario")/wine-display.sh"
cd "$WORK"
start_program --drive missing.img
wait_window '^quorvane$' >/dev/null
shot bad-drive
keys Return
expect_exit 2
wine_done
