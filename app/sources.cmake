list(APPEND PS_CORE_SOURCES app/command_line.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES app/main_app.cpp app/main_frame.cpp app/splash.cpp app/tray_icon_wnd.cpp
       app/settings_sheet.cpp app/calendar_watch.cpp app/album_turns.cpp app/basic_page.cpp app/folders_page.cpp app/plugins_page.cpp
       app/version_page.cpp app/product_resources.cpp)
endif()
