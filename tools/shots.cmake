# shots.exe: opens one window of the program at a time for scripts/screenshots.
# Each area adds its windows in shots/<area>_scenes.cpp.
if(PS_WINDOWS)
  file(GLOB SHOT_SCENES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/shots/*_scenes.cpp)
  add_executable(shots ${CMAKE_CURRENT_LIST_DIR}/shots/shots.cpp ${SHOT_SCENES}
                 ${CMAKE_SOURCE_DIR}/bench/photo.cpp ${PS_RC})
  target_link_libraries(shots PRIVATE ps_win)
  target_link_options(shots PRIVATE -municode)
endif()
