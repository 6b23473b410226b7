list(APPEND PS_CORE_SOURCES app/placement_text.cpp app/command_line.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES app/setting_io.cpp app/main_app.cpp app/main_frame.cpp app/splash.cpp)
endif()
