#!/bin/sh
# Builds Coilrush for web browsers: a static site in build-web/site/ (page,
# script, WebAssembly, pictures and sounds) that any static web server can
# serve. Installs Emscripten first when it is missing.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh web
cmake --preset web >/dev/null
cmake --build --preset web -j"$(nproc)"
echo "Coilrush for the web: build-web/site/"
