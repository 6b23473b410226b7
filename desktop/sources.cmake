list(APPEND PS_CORE_SOURCES desktop/pattern_text.cpp desktop/quick_preview.cpp desktop/wall_geometry.cpp
  desktop/desktop_background.cpp desktop/monitor_layout.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES desktop/icon_text.cpp desktop/win/direct_wall_dlg.cpp desktop/wallpaper.cpp
       desktop/monitors_win.cpp desktop/monitor_wallpaper.cpp)
endif()
