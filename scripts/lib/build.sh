#!/usr/bin/env bash
# Configures and builds the trees: build/native, build/win and build/win32
# (the 32-bit program alone: it cannot run on these machines, but it is the
# one that loads users' 32-bit plug-ins).
# Usage: build.sh [native] [win] [win32]   (all three when none is named)
# A tree is configured afresh whenever what it was configured with changes
# (the compilers, the options, the dependency key and its folder), so that it
# never links libraries of an older dependency build. Builds of one tree
# started at once run one after the other.
set -euo pipefail
source "$(dirname "$0")/common.sh"

want=("$@")
((${#want[@]})) || want=(native win win32)

# Configures `dir` with `args` unless it was configured with exactly these
# before; a change starts from a fresh cache (objects are kept, the build
# redoes what the change touches).
configure() { # dir env-and-args...
  local dir=$1; shift
  local stamp=$dir/.ps-configured key
  key=$(printf '%s\n' "$@")
  if [[ -f $dir/build.ninja && -f $stamp ]] && [[ $(cat "$stamp") == "$key" ]]; then
    return 0
  fi
  [[ -f $stamp || -f $dir/CMakeCache.txt ]] && log "configuration of $(basename "$dir") changed: configuring afresh"
  rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles" "$stamp"
  mkdir -p "$dir"
  env "$@" >&2
  printf '%s' "$key" >"$stamp"
}

build_tree() { # which
  local which=$1
  case $which in
    native)
      local fuzz=OFF cc=gcc cxx=g++ codecs=()
      if command -v clang++ >/dev/null; then fuzz=ON; cc=clang; cxx=clang++; fi
      # The fuzzers see inside the codecs only when these are instrumented
      # too (scripts/setup builds them where clang is).
      local fuzz_deps; fuzz_deps=$(fuzz_deps_prefix)
      if [[ $fuzz == ON && -f $fuzz_deps/.done ]]; then codecs=(-DCMAKE_PREFIX_PATH="$fuzz_deps"); fi
      configure "$native_dir" CC=$cc CXX=$cxx cmake -S "$root" -B "$native_dir" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPS_SANITIZE=ON -DPS_FUZZ=$fuzz "${codecs[@]}"
      cmake --build "$native_dir" -j "$jobs" >&2
      ;;
    win)
      local prefix
      prefix=$(deps_prefix)
      [[ -d $prefix ]] || { log "no dependency build at $prefix (run scripts/setup)"; return 1; }
      configure "$win_dir" cmake -S "$root" -B "$win_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DPS_DEPS_PREFIX="$prefix"
      cmake --build "$win_dir" -j "$jobs" >&2
      ;;
    win32)
      # The 32-bit program alone (it cannot run here, but it is the one that
      # loads users' 32-bit plug-ins); its dependencies carry the -i686 key.
      local dir=${win32_dir:-$build_dir/win32} prefix32
      prefix32=$(deps_prefix)-i686
      [[ -d $prefix32 ]] || { log "no 32-bit dependency build at $prefix32 (run scripts/setup)"; return 1; }
      configure "$dir" cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-i686.cmake" -DPS_DEPS_PREFIX="$prefix32" \
        -DPS_TESTS=OFF -DPS_BENCH=OFF
      cmake --build "$dir" -j "$jobs" --target Parlourscape >&2
      ;;
    *) log "unknown build $which"; return 2 ;;
  esac
}

for which in "${want[@]}"; do
  mkdir -p "$build_dir"
  (
    flock 9
    build_tree "$which"
  ) 9>"$build_dir/.build-$which.lock"
done
