# decode: loads one picture file through the program's own loader (plug-ins
# too, in the Windows build) and writes it as a PPM. A developer's tool for
# looking at what the program makes of a file.
add_executable(decode ${CMAKE_CURRENT_LIST_DIR}/decode.cpp)
if(PS_WINDOWS)
  # A console program with Unicode arguments.
  target_link_libraries(decode PRIVATE ps_win)
  target_link_options(decode PRIVATE -municode)
else()
  target_link_libraries(decode PRIVATE ps_core)
endif()
