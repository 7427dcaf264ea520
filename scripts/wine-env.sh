# Sourced: a private Wine prefix under the build folder. The server and the
# prefix's background services are started here with their output detached:
# started by a test instead, they would inherit its pipe and hold the caller.
export WINEPREFIX="$BUILD_DIR/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko: a new prefix would otherwise ask to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wineserver -p </dev/null >/dev/null 2>&1 || true  # already running: keep it
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    wineboot -i </dev/null >/dev/null 2>&1
    # No audio driver: the report's beeps must not stall a cold start.
    wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d '' /f </dev/null >/dev/null 2>&1
fi
wineboot </dev/null >/dev/null 2>&1
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true' EXIT
