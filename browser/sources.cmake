# The folder and archive browsers and their thumbnail pipeline (Windows).
if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES browser/thumbnail.cpp browser/browser_owner.cpp browser/browser_frame.cpp
       browser/folder_listing.cpp browser/folder_list_dlg.cpp browser/archive_list_dlg.cpp
       browser/serial_plugins.cpp)
endif()
