if(PS_WINDOWS)
  list(APPEND PS_WIN_SOURCES ui/app.cpp ui/instance.cpp ui/window.cpp ui/dialog.cpp ui/message_box.cpp
       ui/property_sheet.cpp ui/folder_dialog.cpp ui/colour_choice.cpp)
endif()
