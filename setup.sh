#!/usr/bin/env bash
# Fresh Debian 12: installs every dependency by package name (the editor's typefaces from
# public font packages), builds everything in Release and installs the plug-in bundles into ~/.vst3.
set -euo pipefail
cd "$(dirname "$0")"

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; fi
$sudo apt-get update
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    juce-modules-source g++ cmake ninja-build pkgconf libgtest-dev xvfb xauth fontconfig-config fonts-dejavu-core libasound2-dev libfreetype-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxrender-dev libxcomposite-dev libxcursor-dev libpng-dev libjpeg-dev zlib1g-dev \
    libflac12 libvorbisenc2 libvorbisfile3 fonts-inter
# Node.js and npm fetch the two typeface packages; a machine that already has npm (for
# example from another Node.js distribution, whose nodejs conflicts with Debian's npm) keeps it.
if ! command -v npm > /dev/null; then
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends nodejs npm
fi
# Pinned by assets/fonts/package-lock.json; installed into assets/fonts/node_modules (ignored by git).
npm ci --prefix assets/fonts --ignore-scripts --no-audit --no-fund

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
cmake --install build
