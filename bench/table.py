#!/usr/bin/python3
"""Times the peers (Pillow and numpy, in-process, no decoding) on the
pictures image_bench dumped, and prints one table with image_bench's figures.
Both sides are measured in processor time of the process (Pillow's resize
and conversions run on one thread), so that other work on shared cores does
not count.

With the thumbnail figures of thumb_bench it also times Pillow's thumbnail
(draft mode: the JPEG decoded reduced, then resized) on the same files.

With the figures of album_bench it also times Pillow composing the same
album (full decodes, BOX resize to the panels' sizes, frames, PNG and BMP
saves).

With the figures of calendar_bench (run under Wine) it adds the calendar
wallpaper generation against its floor, in processor and in wall time, and
the calendar background over a tiled 2x2 wallpaper against the solid fill.

With the figures of thumb_bench's parallel passes it adds the thumbnails of a
larger folder over every core against one worker.

With the figures of album_flow_bench (the same album made in the program's
own windows under Wine) it prints them beside the native pipeline, with the
goals of the drop (every core against one worker; processor time against
album_bench's native decode-and-shrink; peak working set against the bytes
the panels keep) and of the longest wait for an answered message.

usage: table.py BENCH_JSON PICTURE_DIR [--thumbs JSON DIR EDGE] [--spread JSON] [--direct JSON]
                [--album JSON LAYOUT_JSON OUT_DIR] [--flow JSON DROP_FLOOR_JSON] [--calendar JSON]
       table.py --calendar JSON   (that section alone)
"""
import glob
import json
import sys
import time

import numpy as np
from PIL import Image
import PIL


def best_of(fn, runs):
    fn()  # warm up: caches, allocator
    times = []
    for _ in range(runs):
        t = time.process_time()
        fn()
        times.append((time.process_time() - t) * 1000.0)
    times.sort()
    return times[0], times[len(times) // 2]


def load(folder, name, w, h):
    data = np.fromfile(f"{folder}/{name}.rgb", dtype=np.uint8)
    return Image.frombytes("RGB", (w, h), data.tobytes())


def peers(folder):
    large = load(folder, "large", 4224, 3168)
    small = load(folder, "small", 1000, 750)
    screen = load(folder, "screen", 1920, 1080)
    # Hue turned by about 30 degrees, saturation and value raised: the three
    # tables applied in one point() over the HSV bands.
    lut = [(i + 21) % 256 for i in range(256)] + [min(255, i * 6 // 5) for i in range(256)] + \
          [min(255, i + 25) for i in range(256)]

    def hsv_round_trip():
        screen.convert("HSV").point(lut).convert("RGB")

    src = np.asarray(screen)
    dst = np.empty_like(src)
    return {
        "box": best_of(lambda: large.resize((1920, 1080), Image.BOX), 7),
        "bicubic": best_of(lambda: small.resize((1920, 1440), Image.BICUBIC), 9),
        "hsv": best_of(hsv_round_trip, 9),
        "numpy copy": best_of(lambda: np.copyto(dst, src), 50),
    }


def pillow_thumbnails(folder, edge, runs):
    files = sorted(glob.glob(f"{folder}/*.jpg"))

    def one_pass():
        for f in files:
            with Image.open(f) as im:
                im.thumbnail((edge, edge))

    return best_of(one_pass, runs)


def thumbnail_rows(json_path, folder, edge):
    """(what, ours (best, median), floor, pillow) for the thumbnail pass."""
    with open(json_path) as f:
        doc = json.load(f)
    mine = sorted(doc["ours"])
    floor = sorted(doc["floor"])
    pil = pillow_thumbnails(folder, edge, len(mine))
    return doc["files"], (mine[0], mine[len(mine) // 2]), (floor[0], floor[len(floor) // 2]), pil


def pillow_album(folder, layout_path, out, runs):
    with open(layout_path) as f:
        doc = json.load(f)
    w, h = doc["screen"]
    frame = doc["frame"]

    def one():
        canvas = Image.new("RGB", (w, h), (20, 40, 90))
        for name, x, y, pw, ph in doc["panels"]:
            with Image.open(f"{folder}/{name}") as im:
                shown = im.resize((pw, ph), Image.BOX)
            canvas.paste((255, 255, 255), (x, y, x + pw + 2 * frame, y + ph + 2 * frame))
            canvas.paste(shown, (x + frame, y + frame))
        canvas.save(f"{out}/pillow.png", compress_level=6)
        canvas.save(f"{out}/pillow.bmp")

    return best_of(one, runs)


def album_rows(json_path, folder, layout_path, out):
    with open(json_path) as f:
        doc = json.load(f)
    mine = sorted(doc["ours"])
    floor = sorted(doc["floor"])
    pil = pillow_album(folder, layout_path, out, len(mine))
    return doc["files"], (mine[0], mine[len(mine) // 2]), (floor[0], floor[len(floor) // 2]), pil


def best_median(values):
    v = sorted(values)
    return v[0], v[len(v) // 2]


def flow_rows(json_path, floor_path, album_opts, missed):
    """The album flow in the program's own windows under Wine, against the
    native pipeline of the same run. From the OK the flow decodes nothing
    (the photographs were decoded into the panels at the drop) but adds the
    Windows side: the GDI section and its read-back, the album read back for
    the wallpaper bitmap, the wallpaper set, the panels closed, and the
    progress bars. Wall times are shown as they are: they include Wine's
    server, the X server and the desktop's redraw. The drop has goals: every
    core against one worker (wall), its processor time against the native
    decode-and-shrink of the same photographs, the peak working set against
    the bytes the panels keep; and the longest wait for an answered message
    in the drop and from the OK to the wallpaper set."""
    print()
    try:
        with open(json_path) as f:
            doc = json.load(f)
    except (OSError, ValueError):
        doc = None
    if not doc:
        print("Album flow in the program under Wine: not measured (no Windows build or no Wine)")
        missed.append("album flow under Wine (not measured)")
        return
    w, h = doc["screen"]
    print(f"Album flow in the program under Wine, {w}x{h} virtual desktop: {doc['files']} photographs dropped on "
          f"the album editor, placed and framed as above; then its OK, title answered, to the wallpaper set")
    rows = (("drop: photographs into panels (wall)", doc["drop"]),
            ("drop: processor time of the program", doc["drop_cpu"]),
            ("OK -> wallpaper set (wall)", [t for t in doc["wallpaper"] if t >= 0]),
            ("OK -> editor closed (wall)", doc["closed"]),
            ("OK -> editor closed: processor time", doc["generate_cpu"]))
    for what, values in rows:
        if values:
            b, m = best_median(values)
            print(f"{what:<46} {b:>7.2f} ({m:>6.2f})")
        else:
            print(f"{what:<46} {'not seen':>16}")
    if album_opts:
        with open(album_opts[0]) as f:
            native = best_median(json.load(f)["ours"])
        mine = best_median(doc["generate_cpu"])
        ratio = mine[0] / native[0]
        name = "album (ours, native, decoding included)"
        print(f"  vs {name:<42} {native[0]:>7.2f} ({native[1]:>6.2f})  x {ratio:.3f}  (no goal)")
    files = doc["files"]
    print()
    print(f"The drop of the {files} photographs until the last panel has painted (under Wine)")
    if doc.get("drop_one"):
        goal_rows(f"drop, {doc.get('cores', '?')} workers, one per core (wall)", doc["drop"],
                  "the same drop, one worker (wall)", doc["drop_one"], 0.6, missed,
                  "album drop: every core vs one worker")
    try:
        with open(floor_path) as f:
            floor = json.load(f)["ours"]
    except (OSError, ValueError, KeyError, TypeError):
        floor = None
    if floor:
        goal_rows("drop, processor time of the program", doc["drop_cpu"],
                  "native decode + shrink to the panels (floor)", floor, 1.5, missed,
                  "album drop under Wine vs native decode + shrink (processor time)")
    else:
        print("  vs native decode + shrink to the panels: not measured")
        missed.append("album drop vs native decode + shrink (not measured)")
    if doc.get("peak") and doc.get("panel_bytes"):
        mb = 1024.0 * 1024.0
        peak, kept = doc["peak"] / mb, doc["panel_bytes"] / mb
        what = "drop, peak working set of the program (MB)"
        print(f"{what:<46} {peak:>7.1f}")
        vs_row(peak, "the pictures the panels keep (MB)", kept, kept, 1.5, missed,
               "album drop: peak working set vs the panels' pictures")
    gap = doc.get("gap") or {}
    gaps = [g for g in (gap.get("drop", -1), gap.get("generate", -1)) if g >= 0]
    if len(gaps) == 2:
        print(f"Longest wait for an answered message (a second thread's WM_NULL, sent again as soon as answered)")
        for what, g in (("in the drop", gap["drop"]), ("from the OK to the wallpaper set", gap["generate"])):
            print(f"  {what:<44} {g:>7.2f}")
        worst = max(gaps)
        ok = worst <= 250
        what = "longest wait, drop then OK to wallpaper (ms)"
        print(f"{what:<46} {worst:>7.2f}  <= 250 ms: {'met' if ok else 'MISSED'}")
        if not ok:
            missed.append("album flow: longest wait for an answered message")
    else:
        print("Longest wait for an answered message: not measured")
        missed.append("album flow: longest wait for an answered message (not measured)")


def ours(path):
    with open(path) as f:
        doc = json.load(f)
    out = {}
    for b in doc["benchmarks"]:
        if b.get("run_type") != "aggregate":
            continue
        name = b["run_name"].replace("BM_", "")
        scale = {"ms": 1.0, "us": 1e-3, "ns": 1e-6, "s": 1e3}[b["time_unit"]]
        # Processor time of the one thread: the machine's cores are shared,
        # and wall time counts whatever else ran meanwhile.
        out.setdefault(name, {})[b["aggregate_name"]] = b["cpu_time"] * scale
    return out, doc.get("context", {})


def extra_options(first=3):
    """The optional sections: --thumbs JSON DIR EDGE, --spread JSON (the
    larger folder's thumbnails over every core and over one), --direct JSON,
    --album JSON LAYOUT OUT_DIR (the album's photographs are the thumbnails'),
    --flow JSON DROP_FLOOR_JSON (the album flow under Wine, an empty or
    missing file: not measured; and the native decode-and-shrink of the same
    photographs), --calendar JSON."""
    counts = {"--thumbs": 3, "--spread": 1, "--direct": 1, "--album": 3, "--flow": 2, "--calendar": 1}
    args, opts, i = sys.argv[first:], {}, 0
    while i < len(args):
        n = counts[args[i]]
        opts[args[i]] = args[i + 1:i + 1 + n]
        i += 1 + n
    return opts


def goal_rows(what, mine, name, floor, limit, missed, miss):
    """Our figure, then the floor's with the ratio against the goal (best of
    the runs, median in brackets); a miss is added to `missed`."""
    mine, floor = sorted(mine), sorted(floor)
    print(f"{what:<46} {mine[0]:>7.2f} ({mine[len(mine) // 2]:>6.2f})")
    vs_row(mine[0], name, floor[0], floor[len(floor) // 2], limit, missed, miss)


def vs_row(mine_best, name, peer_best, peer_median, limit, missed, miss):
    """One "vs" line: the peer's figures, our ratio to its best and whether
    that meets the goal; a miss is added to `missed`."""
    ratio = mine_best / peer_best
    ok = ratio <= limit
    print(f"  vs {name:<42} {peer_best:>7.2f} ({peer_median:>6.2f})  x {ratio:.3f}  "
          f"<= {limit:g}: {'met' if ok else 'MISSED'}")
    if not ok:
        missed.append(miss)


def calendar_rows(json_path, missed):
    """Calendar wallpaper generation, timed under Wine by calendar_bench."""
    with open(json_path) as f:
        doc = json.load(f)
    print()
    print(f"Calendar wallpaper (under Wine): {doc['calendars']} month calendars over a 1920x1080 bitmap wallpaper; "
          f"background prepared, calendars composed, wallpaper BMP written")
    for kind, suffix in (("processor", ""), ("wall", "_wall")):
        goal_rows(f"generation, {kind} time (ours)", doc["ours" + suffix], "background + BMP write (floor)",
                  doc["floor" + suffix], 1.5, missed, f"calendar wallpaper vs background + BMP write ({kind} time)")
    if doc.get("tiled") and doc.get("solid"):
        print("Calendar background alone (under Wine), 1920x1080: a tiled 2x2 wallpaper against none (the solid "
              "desktop colour), processor time")
        goal_rows("background, 2x2 tile (ours)", doc["tiled"], "background, solid fill", doc["solid"], 2.0, missed,
                  "calendar background: 2x2 tile vs solid fill")


def main():
    if sys.argv[1].startswith("--"):
        # One section alone (e.g. scripts/bench calendar).
        opts, missed = extra_options(1), []
        if "--calendar" in opts:
            calendar_rows(opts["--calendar"][0], missed)
        print()
        print("goals missed: " + (", ".join(missed) if missed else "none"))
        return
    mine, context = ours(sys.argv[1])
    peer = peers(sys.argv[2])
    memcpy = mine["Memcpy"]["min"]
    rows = [
        # name in image_bench, what, peer key, goal (kind, limit)
        ("Shrink", "shrink 4224x3168 -> 1920x1080, area average", "box", ("peer", 1.0)),
        ("Enlarge", "enlarge 1000x750 -> 1920x1440, cubic", "bicubic", ("peer", 1.0)),
        ("Grey", "grey 1920x1080", None, ("memcpy", 3.0)),
        ("Sepia", "sepia 1920x1080", None, ("memcpy", 5.0)),
        ("Invert", "invert 1920x1080", None, ("memcpy", 3.0)),
        ("RotateChannels", "channel rotation 1920x1080", None, ("memcpy", 3.0)),
        ("Fill", "fill 1920x1080", None, ("memcpy", 3.0)),
        ("HueSatBright", "hue/sat/bright 1920x1080", "hsv", ("peer", 0.25)),
        ("Mirror", "mirror 1920x1080", None, ("memcpy", 3.0)),
        ("Flip", "flip 1920x1080", None, ("memcpy", 3.0)),
        ("TurnClockwise", "turn clockwise 1920x1080 (new block)", None, None),
        ("TurnCounterClockwise", "turn counter-clockwise (new block)", None, None),
        ("Rotate180", "half turn 1920x1080", None, None),
        ("Convert8To24", "8-bit -> 24-bit 1920x1080 (new block)", None, None),
        ("Convert32To24", "32-bit -> 24-bit 1920x1080 (new block)", None, None),
        ("Memcpy", "memcpy of the 1920x1080 picture (floor)", None, None),
    ]
    peer_names = {"box": "Pillow BOX", "bicubic": "Pillow BICUBIC", "hsv": "Pillow HSV round trip"}
    print(f"Parlourscape image core vs peers; {context.get('host_name', '')}, "
          f"{context.get('num_cpus', '?')} CPUs, SIMD level {context.get('simd', '?')}; "
          f"Pillow {PIL.__version__}, numpy {np.__version__}")
    print("All figures warm (buffers reused), single thread, processor time in milliseconds: best of the "
          "runs (median in brackets).")
    print()
    header = f"{'operation':<46} {'ours ms':>16} {'x memcpy':>9} {'peer':<22} {'peer ms':>16} {'x peer':>7}  goal"
    print(header)
    print("-" * len(header) + "-" * 14)
    missed = []
    for key, what, peer_key, goal in rows:
        if key not in mine:
            continue
        t = mine[key]["min"]
        med = mine[key].get("median", t)
        vs_memcpy = t / memcpy
        line = f"{what:<46} {t:>7.2f} ({med:>6.2f}) {vs_memcpy:>9.2f}"
        if peer_key:
            pt, pmed = peer[peer_key]
            line += f" {peer_names[peer_key]:<22} {pt:>7.2f} ({pmed:>6.2f}) {t / pt:>7.2f}"
        else:
            line += f" {'':<22} {'':>16} {'':>7}"
        if goal:
            kind, limit = goal
            ratio = t / peer[peer_key][0] if kind == "peer" else vs_memcpy
            ok = ratio <= limit
            line += f"  <= {limit:g} x {'peer' if kind == 'peer' else 'memcpy'}: {'met' if ok else 'MISSED'}"
            if not ok:
                missed.append(what)
        print(line)
    opts = extra_options()
    if "--thumbs" in opts:
        json_path, folder, edge = opts["--thumbs"]
        edge = int(edge)
        files, mine_t, floor_t, pil_t = thumbnail_rows(json_path, folder, edge)
        print()
        print(f"Thumbnails: {files} photographs of 12 MP (every fourth progressive, every fifth portrait), "
              f"{edge}-pixel edge, one pass over the folder")
        what = "thumbnails (ours: loader + shrink + canvas)"
        print(f"{what:<46} {mine_t[0]:>7.2f} ({mine_t[1]:>6.2f})")
        for name, peer_t, limit in (("libjpeg-turbo 1/8 decode (floor)", floor_t, 1.05),
                                     ("Pillow thumbnail, draft mode", pil_t, 0.95)):
            vs_row(mine_t[0], name, peer_t[0], peer_t[1], limit, missed, f"thumbnails vs {name}")
    if "--spread" in opts:
        with open(opts["--spread"][0]) as f:
            doc = json.load(f)
        print()
        print(f"Thumbnails of a folder of {doc['files']} photographs of 12 MP, as above, spread over "
              f"{doc['workers']} workers (one per core) against one worker; wall time")
        goal_rows(f"thumbnails, {doc['workers']} workers (wall)", doc["all"], "one worker (wall)", doc["one"], 0.6,
                  missed, "folder thumbnails: every core vs one worker")
    if "--direct" in opts:
        with open(opts["--direct"][0]) as f:
            doc = json.load(f)
        print()
        print("Single-picture window: a 12 MP JPEG from the command line to its preview")
        goal_rows("preview (ours: reduced decode + shrink)", doc["ours"], "libjpeg-turbo full-size decode (floor)",
                  doc["floor"], 1.2, missed, "single-picture preview vs full-size decode")
        if doc.get("ready"):
            ready_d = sorted(doc["ready"])
            what = "then ready to set (+ loader + work file)"
            print(f"{what:<46} {ready_d[0]:>7.2f} ({ready_d[len(ready_d) // 2]:>6.2f})  (no goal)")
    if "--album" in opts and "--thumbs" in opts:
        json_path, layout, out = opts["--album"]
        files, mine_t, floor_t, pil_t = album_rows(json_path, opts["--thumbs"][1], layout, out)
        print()
        print(f"Album generation: {files} photographs of 12 MP as framed panels of 480 pixels, composed into "
              f"1920x1080, album (PNG payload) and wallpaper BMP written; cold (pictures decoded afresh)")
        what = "album (ours: loader + shrink + compose + save)"
        print(f"{what:<46} {mine_t[0]:>7.2f} ({mine_t[1]:>6.2f})")
        for name, peer_t, limit in (("libjpeg-turbo decode + libpng encode (floor)", floor_t, 1.3),
                                     ("Pillow: decode, BOX resize, paste, save", pil_t, 1.0)):
            vs_row(mine_t[0], name, peer_t[0], peer_t[1], limit, missed, f"album vs {name}")
    if "--flow" in opts:
        flow_rows(opts["--flow"][0], opts["--flow"][1], opts.get("--album"), missed)
    if "--calendar" in opts:
        calendar_rows(opts["--calendar"][0], missed)
    print()
    print(f"numpy copy of the same picture: {peer['numpy copy'][0]:.3f} ms")
    print("goals missed: " + (", ".join(missed) if missed else "none"))


if __name__ == "__main__":
    main()
