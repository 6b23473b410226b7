list(APPEND PS_CORE_SOURCES image/dib.cpp image/file_io.cpp image/bmp_file.cpp image/dib_image.cpp image/canvas24.cpp)
# The pixel loops: vectorised at -O3, and no fused multiply-add anywhere, so
# every build computes the same doubles as the plain formulas.
# One file per operation; pixel_loops.h holds what their vector loops share.
set(PS_PIXEL_LOOPS image/filters.cpp image/grey.cpp image/sepia.cpp image/channels.cpp
    image/hue_sat_bright.cpp image/mirror.cpp image/turn.cpp image/resize.cpp)
list(APPEND PS_CORE_SOURCES ${PS_PIXEL_LOOPS} image/simd.cpp image/convert.cpp image/thumbnail.cpp)
set_source_files_properties(${PS_PIXEL_LOOPS} PROPERTIES COMPILE_OPTIONS "-O3;-ffp-contract=off")
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES image/dib_win.cpp image/progress_win.cpp image/convert_win.cpp image/draw_dib_win.cpp)
endif()
