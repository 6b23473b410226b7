#!/usr/bin/env bash
# Cross-builds libjpeg-turbo and libpng (from Debian's source packages, with
# Debian's patches) and GoogleTest (from /usr/src/googletest) as static mingw
# libraries into build/deps/<key>/ (64-bit) and build/deps/<key>-i686/
# (32-bit, without GoogleTest: the 32-bit build is the program alone).
# A finished key is never rebuilt.
# Usage: build-deps.sh [x86_64|i686]
set -euo pipefail
source "$(dirname "$0")/common.sh"

arch=${1:-x86_64}
case $arch in
  x86_64) prefix=$(deps_prefix) ;;
  i686) prefix=$(deps_prefix)-i686 ;;
  *) log "unknown architecture $arch"; exit 2 ;;
esac
if [[ -f $prefix/.done ]]; then exit 0; fi
log "cross-building $arch dependencies into $prefix"
src=$deps_dir/src-$arch
rm -rf "$prefix" "$src"
mkdir -p "$prefix" "$src"
toolchain=$root/cmake/mingw-w64-$arch.cmake
mingw=/usr/$arch-w64-mingw32

source "$(dirname "$0")/debsrc.sh"

ensure_deb_src
jpeg_src=$(fetch_source libjpeg-turbo libjpeg62-turbo-dev)
png_src=$(fetch_source libpng1.6 libpng-dev)

cmake -S "$jpeg_src" -B "$src/jpeg-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  -DWITH_SIMD=ON -DREQUIRE_SIMD=ON -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF >&2
cmake --build "$src/jpeg-build" -j "$jobs" >&2
cmake --install "$src/jpeg-build" >&2
grep -q 'JPEG_LIB_VERSION  *62' "$prefix"/include/jconfig.h

cmake -S "$png_src" -B "$src/png-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF \
  -DZLIB_LIBRARY=$mingw/lib/libz.a -DZLIB_INCLUDE_DIR=$mingw/include >&2
cmake --build "$src/png-build" -j "$jobs" >&2
cmake --install "$src/png-build" >&2

if [[ $arch == x86_64 ]]; then
cmake -S /usr/src/googletest -B "$src/gtest-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -Dgtest_disable_pthreads=OFF -DBUILD_GMOCK=ON >&2
cmake --build "$src/gtest-build" -j "$jobs" >&2
cmake --install "$src/gtest-build" >&2
fi

rm -rf "$src"
touch "$prefix/.done"
log "dependencies ready"
