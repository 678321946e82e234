# The advertisement tests make packages with libzip and load the real ads
# library by its full path beside the program.
target_link_libraries(test_${area} PRIVATE tovimar_core)
target_compile_definitions(test_${area} PRIVATE
  QUORVEL_ADS_LIBRARY="$<TARGET_FILE:tovimar>")
add_dependencies(test_${area} tovimar)

# The movie library tests load the real library by its full path.
target_compile_definitions(test_${area} PRIVATE
  QUORVEL_MOVIE_LIBRARY="$<TARGET_FILE:reelpane>")
add_dependencies(test_${area} reelpane)

# A portal shell of our own starts the real program under a virtual display
# and plays its first level to the end with the mouse.
if(X11_FOUND)
  add_executable(quorvel_shell_launcher ${dir}/launcher/shell_launcher.cpp)
  target_link_libraries(quorvel_shell_launcher PRIVATE ${X11_LIBRARIES} PkgConfig::PNG)
  target_include_directories(quorvel_shell_launcher PRIVATE ${X11_INCLUDE_DIR} ${CMAKE_SOURCE_DIR})
  add_dependencies(quorvel_shell_launcher quorvel reelpane quorvel_data)
  add_test(NAME portal_shell_launcher
    COMMAND bash ${dir}/launcher/run_launcher.sh $<TARGET_FILE:quorvel_shell_launcher>
      $<TARGET_FILE:quorvel> ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR}/shell-launcher)
  set_tests_properties(portal_shell_launcher PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200
    RESOURCE_LOCK quorvel_x_display)
  # The same game, but the shell goes away while the game waits for it.
  foreach(scenario gone-after-begin gone-after-score)
    add_test(NAME portal_shell_launcher_${scenario}
      COMMAND bash ${dir}/launcher/run_launcher.sh $<TARGET_FILE:quorvel_shell_launcher>
        $<TARGET_FILE:quorvel> ${CMAKE_BINARY_DIR}/data ${CMAKE_BINARY_DIR}/shell-launcher-${scenario}
        ${scenario})
    set_tests_properties(portal_shell_launcher_${scenario} PROPERTIES SKIP_RETURN_CODE 77
      TIMEOUT 180 RESOURCE_LOCK quorvel_x_display)
  endforeach()
endif()
