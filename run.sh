#!/bin/sh
# Builds Coilrush and starts it from its folder of pictures and sounds.
#   ./run.sh          the desktop game
#   ./run.sh --web    the game in a web page, served on http://127.0.0.1:8000/
set -eu
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
    scripts/build-web.sh
    port="${COILRUSH_WEB_PORT:-8000}"
    echo "Coilrush: open http://127.0.0.1:$port/ in a web browser (Ctrl+C stops the server)"
    exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
fi
scripts/install-deps.sh build
cmake --preset dev >/dev/null
cmake --build --preset dev --target coilrush -j"$(nproc)"
cd build/assets
exec ../coilrush
