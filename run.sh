#!/bin/sh
# Builds Coilrush and starts it from its folder of pictures and sounds.
#   ./run.sh          the desktop game
#   ./run.sh --web    the game in a web page, served on http://127.0.0.1:8000/
set -eu
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
    scripts/build-web.sh
    # Sends the compressed copies made with the site to browsers that take them.
    exec /usr/bin/python3 tools/site_server.py --port "${COILRUSH_WEB_PORT:-8000}" build-web/site
fi
scripts/install-deps.sh build
cmake --preset dev >/dev/null
cmake --build --preset dev --target coilrush -j"$(nproc)"
cd build/assets
exec ../coilrush
