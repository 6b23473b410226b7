# The settings store: placement texts (portable) and the registry (Windows).
list(APPEND PS_CORE_SOURCES settings/placement_text.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES settings/setting_io_win.cpp settings/registry_text_win.cpp)
endif()
