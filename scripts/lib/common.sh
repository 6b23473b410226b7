# Shared paths and helpers of the scripts. Sourced, never run.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${PS_BUILD_DIR:-$root/build}
deps_dir=${PS_DEPS_DIR:-$build_dir/deps}
native_dir=$build_dir/native
win_dir=$build_dir/win
win32_dir=$build_dir/win32
jobs=$(nproc)

log() { printf '[%s] %s\n' "$(basename "$0")" "$*" >&2; }

# Version keys of the cross-built dependencies: a change of Debian's package
# gives a fresh cache folder, an unchanged one reuses the old build.
deps_key() {
  local j p g
  j=$(dpkg-query -W -f='${Version}' libjpeg62-turbo-dev 2>/dev/null || echo none)
  p=$(dpkg-query -W -f='${Version}' libpng-dev 2>/dev/null || echo none)
  g=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || echo none)
  printf 'jpeg-%s_png-%s_gtest-%s' "$j" "$p" "$g" | tr ':+~' '___'
}
deps_prefix() { printf '%s/%s' "$deps_dir" "$(deps_key)"; }
# The instrumented codecs of the native fuzz build (build-fuzz-deps.sh).
fuzz_deps_prefix() { printf '%s/fuzz-%s' "${PS_FUZZ_DEPS_DIR:-$deps_dir}" "$(deps_key)"; }
