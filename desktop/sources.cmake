if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES desktop/icon_text.cpp desktop/direct_wall_dlg.cpp)
endif()
