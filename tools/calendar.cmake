# calendar: prints one month as the calendar wallpaper sees it (first
# weekday, days, holidays from a holiday file; with a pattern and a cell size
# the bitmap size and where each day is drawn). For scripting and checks.
add_executable(calendar ${CMAKE_CURRENT_LIST_DIR}/calendar.cpp)
target_link_libraries(calendar PRIVATE ps_core)
if(PS_WINDOWS)
  target_link_options(calendar PRIVATE -municode)
endif()
