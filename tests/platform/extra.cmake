# The second process that the message, lock and program-entry tests talk to.
add_executable(platform_message_peer ${CMAKE_CURRENT_LIST_DIR}/peer/message_peer.cpp)
target_link_libraries(platform_message_peer PRIVATE quorvel_core)
add_dependencies(test_platform platform_message_peer)
target_compile_definitions(test_platform PRIVATE
  QUORVEL_MESSAGE_PEER="$<TARGET_FILE:platform_message_peer>")
