# calendar: prints one month as the calendar wallpaper sees it (first
# weekday, days, holidays from a holiday file; with a pattern and a cell size
# the bitmap size and where each day is drawn). For scripting and checks.
# The tool's work is a library of its own, which the core tests run too.
add_library(ps_calendar_tool STATIC ${CMAKE_CURRENT_LIST_DIR}/calendar_tool.cpp)
target_link_libraries(ps_calendar_tool PUBLIC ps_core)
target_include_directories(ps_calendar_tool PUBLIC ${CMAKE_SOURCE_DIR})
add_executable(calendar ${CMAKE_CURRENT_LIST_DIR}/calendar.cpp)
target_link_libraries(calendar PRIVATE ps_calendar_tool)
if(PS_WINDOWS)
  target_link_options(calendar PRIVATE -municode)
endif()
