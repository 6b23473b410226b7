# compose: draws the album picture a layout file describes (the background as
# recorded, the panels' sources read through the program's loader with their
# edits replayed) and writes it as PNG, BMP or an album file. For scripting
# albums and checking them. The tool's work is a library of its own, which
# the core tests run too.
add_library(ps_compose_tool STATIC ${CMAKE_CURRENT_LIST_DIR}/compose_tool.cpp)
target_link_libraries(ps_compose_tool PUBLIC ps_core)
target_include_directories(ps_compose_tool PUBLIC ${CMAKE_SOURCE_DIR})
add_executable(compose ${CMAKE_CURRENT_LIST_DIR}/compose.cpp)
target_link_libraries(compose PRIVATE ps_compose_tool)
if(PS_WINDOWS)
  # The plug-in host and the imaging component.
  target_link_libraries(compose PRIVATE ps_win)
  target_link_options(compose PRIVATE -municode)
endif()
