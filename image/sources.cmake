list(APPEND PS_CORE_SOURCES image/dib.cpp image/file_io.cpp image/bmp_file.cpp image/dib_image.cpp)
# The pixel loops: vectorised at -O3, and no fused multiply-add anywhere, so
# every build computes the same doubles as the plain formulas.
list(APPEND PS_CORE_SOURCES image/filters.cpp image/resize.cpp image/convert.cpp)
set_source_files_properties(image/filters.cpp image/resize.cpp PROPERTIES COMPILE_OPTIONS "-O3;-ffp-contract=off")
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES image/dib_win.cpp image/progress_win.cpp image/convert_win.cpp)
endif()
