#!/usr/bin/env bash
# Configures (once) and builds both trees: build/native and build/win.
# Usage: build.sh [native] [win]   (both when none is named)
set -euo pipefail
source "$(dirname "$0")/common.sh"

want=("$@")
((${#want[@]})) || want=(native win)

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
    *) log "unknown build $which"; exit 2 ;;
  esac
done
