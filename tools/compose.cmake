# compose: draws the album picture a layout file describes (the background as
# recorded, the panels' sources read through the program's loader with their
# edits replayed) and writes it as PNG, BMP or an album file. For scripting
# albums and checking them.
ps_add_tool(compose)
if(PS_WINDOWS)
  # The plug-in host and the imaging component.
  target_link_libraries(compose PRIVATE ps_win)
endif()
