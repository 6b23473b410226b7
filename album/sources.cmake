list(APPEND PS_CORE_SOURCES album/album_file.cpp album/album_layout.cpp album/album_list.cpp album/compose.cpp album/compose_layout.cpp album/panel_edits.cpp
     album/album_rotation.cpp)
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES album/win/album_win.cpp
       album/win/panel_geometry.cpp album/win/panel_paint.cpp album/win/picture_copy.cpp album/win/image_panel_dlg.cpp
       album/win/image_panel_menu.cpp album/win/album_title_dlg.cpp album/win/back_set_dlg.cpp
       album/win/batch_edit_dlg.cpp album/win/resize_dlg.cpp album/win/frame_set_dlg.cpp
       album/win/hue_sat_dlg.cpp album/win/jpeg_quality_dlg.cpp album/win/album_generator.cpp
       album/win/album_input_dlg.cpp album/win/album_reopen.cpp album/win/album_wallpaper_mark.cpp)
  list(APPEND PS_WIN_SOURCES album/win/album_list_dlg.cpp)
  list(APPEND PS_WIN_SOURCES album/win/panel_layout.cpp)
endif()
