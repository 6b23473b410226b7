# The picture loader (portable) and the plug-in host (Windows).
list(APPEND PS_CORE_SOURCES formats/load_error.cpp formats/loader.cpp formats/loader_ppm.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES formats/load_error_win.cpp formats/spi_host_win.cpp)
endif()
