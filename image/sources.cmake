list(APPEND PS_CORE_SOURCES image/dib.cpp image/file_io.cpp image/bmp_file.cpp image/dib_image.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES image/dib_win.cpp)
endif()
