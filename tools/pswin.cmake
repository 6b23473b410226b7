# pswin.exe: lets the scripts wait for the program's windows and close them
# from outside Wine (hidden windows are invisible to X tools).
if(PS_WINDOWS)
  add_executable(pswin ${CMAKE_CURRENT_LIST_DIR}/pswin.cpp)
  target_link_options(pswin PRIVATE -municode)
endif()
