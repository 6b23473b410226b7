# The picture loader (portable) and the plug-in host (Windows).
list(APPEND PS_CORE_SOURCES loader/load_error.cpp loader/loader.cpp loader/loader_ppm.cpp loader/album_picture.cpp loader/pe_machine.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES loader/load_error_win.cpp loader/spi_host_win.cpp loader/wic_win.cpp)
endif()
