list(APPEND PS_CORE_SOURCES album/album_file.cpp)
# The title codec is part of the core in both builds; only its engine differs.
if(PS_WINDOWS)
  list(APPEND PS_CORE_SOURCES album/title_codec_win.cpp)
  list(APPEND PS_WIN_SOURCES album/album_win.cpp)
else()
  list(APPEND PS_CORE_SOURCES album/title_codec.cpp)
endif()
