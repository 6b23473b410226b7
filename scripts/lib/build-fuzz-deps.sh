#!/usr/bin/env bash
# Builds libjpeg-turbo and libpng for the native fuzz build from the same
# Debian source packages as the Windows build (with Debian's patches), with
# clang's coverage instrumentation and AddressSanitizer, into
# build/deps/fuzz-<key>/. Debian's own libraries are not instrumented, so
# without these the fuzzers see nothing of what happens inside the codecs.
# Plain C code only (no SIMD): the assembly would hide the paths it takes.
# A finished key is never rebuilt. Prints the prefix.
set -euo pipefail
source "$(dirname "$0")/common.sh"

prefix=$(fuzz_deps_prefix)
if [[ -f $prefix/.done ]]; then echo "$prefix"; exit 0; fi
log "building instrumented codec libraries into $prefix"
src=$(dirname "$prefix")/fuzz-src.$$
rm -rf "$prefix" "$src"
mkdir -p "$prefix" "$src"
trap 'rm -rf "$src"' EXIT
source "$(dirname "$0")/debsrc.sh"

flags="-g -O1 -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer"
ensure_deb_src
jpeg_src=$(fetch_source libjpeg-turbo libjpeg62-turbo-dev)
png_src=$(fetch_source libpng1.6 libpng-dev)

CC=clang cmake -S "$jpeg_src" -B "$src/jpeg-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR:PATH=lib \
  -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF \
  -DWITH_SIMD=OFF -DWITH_JPEG7=OFF -DWITH_JPEG8=OFF >&2
cmake --build "$src/jpeg-build" -j "$jobs" >&2
cmake --install "$src/jpeg-build" >&2
grep -q 'JPEG_LIB_VERSION  *62' "$prefix"/include/jconfig.h

CC=clang cmake -S "$png_src" -B "$src/png-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR:PATH=lib \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_TOOLS=OFF >&2
cmake --build "$src/png-build" -j "$jobs" >&2
cmake --install "$src/png-build" >&2

touch "$prefix/.done"
log "instrumented codec libraries ready"
echo "$prefix"
