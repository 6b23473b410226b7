# The Wine harness, sourced by scripts/test, scripts/run and scripts/bench.
# One Xvfb and one persistent wineserver per session; every process started
# here is recorded and stopped by PID in wine_stop.
# shellcheck shell=bash
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

wine_bin=/usr/lib/wine/wine64
wineserver_bin=/usr/lib/wine/wineserver
template_prefix=$win_dir/prefix-template
locale_dir=$build_dir/locale
xvfb_pid=
own_display=

wine_env() { # prefix
  export WINEPREFIX=$1 WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # Code page 936 and the Chinese system texts, without touching the system locale.
  export LOCPATH=$locale_dir LANG=zh_CN.UTF-8
  unset LC_ALL
}

wine_make_locale() {
  [[ -f $locale_dir/zh_CN.UTF-8/LC_CTYPE ]] && return 0
  mkdir -p "$locale_dir"
  localedef -i zh_CN -f UTF-8 "$locale_dir/zh_CN.UTF-8" >/dev/null 2>&1 || [[ -f $locale_dir/zh_CN.UTF-8/LC_CTYPE ]]
}

# The template prefix, made once per build folder: virtual desktop 1280x800,
# no crash dialog, the Wine fonts and a CJK font linked in.
wine_make_template() {
  [[ -f $template_prefix/.done ]] && return 0
  mkdir -p "$win_dir"
  # Runs started at once make it one after the other.
  (
    flock 9
    wine_make_template_now
  ) 9>"$win_dir/.template.lock"
}

wine_make_template_now() {
  [[ -f $template_prefix/.done ]] && return 0
  log "making the Wine template prefix (once per build)"
  rm -rf "$template_prefix"
  mkdir -p "$template_prefix"
  (
    wine_env "$template_prefix"
    unset DISPLAY
    "$wine_bin" wineboot -u >/dev/null 2>&1 || true
    "$wineserver_bin" -w
    local reg=$template_prefix/drive_c/parlourscape.reg
    printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Explorer]' '"Desktop"="Default"' '' \
      '[HKEY_CURRENT_USER\Software\Wine\Explorer\Desktops]' '"Default"="1280x800"' '' \
      '[HKEY_CURRENT_USER\Software\Wine\WineDbg]' '"ShowCrashDialog"=dword:00000000' '' >"$reg"
    "$wine_bin" regedit /S 'C:\parlourscape.reg' >/dev/null 2>&1
    "$wineserver_bin" -w
    local fonts=$template_prefix/drive_c/windows/Fonts
    mkdir -p "$fonts"
    for f in marlett.ttf tahoma.ttf tahomabd.ttf; do
      [[ -f /usr/share/wine/fonts/$f ]] && ln -sf "/usr/share/wine/fonts/$f" "$fonts/$f"
    done
    for f in /usr/share/fonts/truetype/wqy/wqy-microhei.ttc; do
      [[ -f $f ]] && ln -sf "$f" "$fonts/$(basename "$f")"
    done
  )
  grep -q '"Desktop"="Default"' "$template_prefix/user.reg" || {
    log "registry settings did not reach the template prefix"; return 1; }
  touch "$template_prefix/.done"
}

# A fresh copy of the template for one isolated run.
wine_fresh_prefix() { # target
  rm -rf "$1"
  cp -a "$template_prefix" "$1"
}

# A private Xvfb on a display number the X server picks itself (-displayfd),
# so that two runs started at once never share or stop each other's display.
wine_start_xvfb() {
  local numfile n=
  numfile=$(mktemp "${TMPDIR:-/tmp}/ps-xvfb.XXXXXX")
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$numfile" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 150); do
    n=$(head -n 1 "$numfile" 2>/dev/null)
    [[ -n $n ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  if [[ -z $n ]] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
    log "could not start Xvfb"
    kill "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
    return 1
  fi
  own_display=:$n
  export DISPLAY=$own_display
}

# A persistent wineserver for the prefix, and one warm-up run so that later
# program starts take a fraction of a second.
server_prefix=
wine_start_server() {
  "$wineserver_bin" -p || return 1
  server_prefix=$WINEPREFIX
  "$wine_bin" cmd /c exit >/dev/null 2>&1 || true
}

# The screen's DPI for the prefix's programs (96 is 100 %, 144 is 150 %).
# Wine reads LogPixels when its server starts, so the server started here is
# restarted with it.
wine_set_dpi() { # dpi
  local reg=$WINEPREFIX/drive_c/parlourscape-dpi.reg
  printf '%s\r\n' 'Windows Registry Editor Version 5.00' '' '[HKEY_CURRENT_USER\Control Panel\Desktop]' \
    "\"LogPixels\"=dword:$(printf '%08x' "$1")" '' >"$reg"
  "$wine_bin" regedit /S 'C:\parlourscape-dpi.reg' >/dev/null 2>&1
  rm -f "$reg"
  "$wineserver_bin" -k >/dev/null 2>&1 || true
  timeout 30 "$wineserver_bin" -w >/dev/null 2>&1 || true
  wine_start_server
}

# Stops what this session started, and nothing else: the wineserver of the
# prefix it started one for, and its own Xvfb by PID.
wine_stop() {
  if [[ -n $server_prefix ]]; then
    WINEPREFIX=$server_prefix "$wineserver_bin" -k >/dev/null 2>&1 || true
    WINEPREFIX=$server_prefix timeout 30 "$wineserver_bin" -w >/dev/null 2>&1 || true
    server_prefix=
  fi
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  fi
}
