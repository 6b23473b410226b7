# The settings store: placement texts and album names (portable), the
# registry and the program's paths (Windows); the code page 936 text codec
# that album titles and holiday names share.
list(APPEND PS_CORE_SOURCES settings/placement_text.cpp settings/album_name.cpp)
# The codec is part of the core in both builds; only its engine differs.
if(PS_WINDOWS)
  list(APPEND PS_CORE_SOURCES settings/cp936_codec_win.cpp)
  list(APPEND PS_WIN_SOURCES settings/setting_io_win.cpp settings/program_paths_win.cpp
       settings/registry_text_win.cpp)
else()
  list(APPEND PS_CORE_SOURCES settings/cp936_codec.cpp)
endif()
