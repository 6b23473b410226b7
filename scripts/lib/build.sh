#!/usr/bin/env bash
# Configures (once) and builds the trees: build/native, build/win and
# build/win32 (the 32-bit program alone: it cannot run on these machines,
# but it is the one that loads users' 32-bit plug-ins).
# Usage: build.sh [native] [win] [win32]   (all when none is named)
set -euo pipefail
source "$(dirname "$0")/common.sh"

want=("$@")
((${#want[@]})) || want=(native win win32)

for which in "${want[@]}"; do
  case $which in
    native)
      if [[ ! -f $native_dir/build.ninja ]]; then
        fuzz=OFF; cc=gcc; cxx=g++
        if command -v clang++ >/dev/null; then fuzz=ON; cc=clang; cxx=clang++; fi
        CC=$cc CXX=$cxx cmake -S "$root" -B "$native_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DPS_SANITIZE=ON -DPS_FUZZ=$fuzz >&2
      fi
      cmake --build "$native_dir" -j "$jobs" >&2
      ;;
    win)
      if [[ ! -f $win_dir/build.ninja ]]; then
        cmake -S "$root" -B "$win_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
          -DPS_DEPS_PREFIX="$(deps_prefix)" >&2
      fi
      cmake --build "$win_dir" -j "$jobs" >&2
      ;;
    win32)
      if [[ ! -f $win32_dir/build.ninja ]]; then
        cmake -S "$root" -B "$win32_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
          -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" \
          -DPS_DEPS_PREFIX="$(deps_prefix)-i686" -DPS_TESTS=OFF -DPS_BENCH=OFF >&2
      fi
      cmake --build "$win32_dir" -j "$jobs" --target Parlourscape >&2
      ;;
    *) log "unknown build $which"; exit 2 ;;
  esac
done
