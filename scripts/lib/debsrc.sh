# Debian source packages for the dependency builds. Sourced, never run;
# needs common.sh and a variable `src` naming the folder to unpack into.
# shellcheck shell=bash

# apt-get source needs deb-src lines; mirror the deb ones once.
ensure_deb_src() {
  if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    cat > /etc/apt/sources.list.d/parlourscape-src.sources <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    apt-get update -q
  fi
}

# Fetch and unpack a source package: the installed binary's version first,
# then every other version the archive lists (a .dsc can answer 404).
fetch_source() { # name binary-package -> prints the unpacked folder
  local name=$1 bin=$2 v dir
  local versions=("$(dpkg-query -W -f='${Version}' "$bin")")
  mapfile -t -O 1 versions < <(apt-cache showsrc "$name" | awk '/^Version:/ {print $2}')
  for v in "${versions[@]}"; do
    [[ -n $v ]] || continue
    rm -rf "$src/$name" && mkdir -p "$src/$name"
    if (cd "$src/$name" && apt-get source -q --download-only "$name=$v" >&2); then
      (cd "$src/$name" && dpkg-source -x --no-check ./*.dsc unpacked >&2)
      echo "$src/$name/unpacked"
      return 0
    fi
    log "source $name=$v not available, trying another version"
  done
  return 1
}
