# The ads library's tests call its four functions and its unpacking core.
target_link_libraries(test_${area} PRIVATE tovimar tovimar_core)
