#!/bin/sh
# Installs the Debian packages Coilrush needs, only those that are missing.
#   scripts/install-deps.sh build   what building and playing needs
#   scripts/install-deps.sh test    that plus the test, benchmark and fuzzing tools
#   scripts/install-deps.sh web     what the browser build needs
set -eu

BUILD_PACKAGES="build-essential cmake pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev"
TEST_PACKAGES="python3 libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth xdotool imagemagick clang libclang-rt-14-dev"
# Building, checking and playing the Debian package (tests/package).
TEST_PACKAGES="$TEST_PACKAGES dpkg-dev lintian desktop-file-utils appstream x11-utils"
# A sound server with a null sink for the sound scenarios (tests/e2e/environment.py).
TEST_PACKAGES="$TEST_PACKAGES pulseaudio pulseaudio-utils"
# A window manager, for the window scenarios on desktop screen sizes.
TEST_PACKAGES="$TEST_PACKAGES openbox"
# The browser build (scripts/build-web.sh) and its tests in headless Chromium.
# brotli makes the site's compressed copies (gzip ones need only Python).
WEB_PACKAGES="make cmake python3 emscripten brotli"
# Firefox is driven over its own Marionette protocol (Debian has no geckodriver).
TEST_PACKAGES="$TEST_PACKAGES $WEB_PACKAGES chromium chromium-driver python3-selenium firefox-esr"

wanted="$BUILD_PACKAGES"
if [ "${1:-build}" = "test" ]; then
    wanted="$wanted $TEST_PACKAGES"
elif [ "${1:-build}" = "web" ]; then
    wanted="$WEB_PACKAGES"
fi

missing=""
for package in $wanted; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done
[ -z "$missing" ] && exit 0

echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi
# Through env, so the setting survives sudo, which clears the environment.
$sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
