# A whole build with one sanitizer: configure a separate build tree with
# -DZEL_SANITIZER=address or -DZEL_SANITIZER=thread. Sanitized code is compiled at -O1 with
# line tables only, whatever the build type: the checks and their stack traces need no more,
# and the compiles take half the time.
if(ZEL_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(ZEL_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT ZEL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "ZEL_SANITIZER must be empty, address or thread")
endif()
if(NOT ZEL_SANITIZER STREQUAL "")
    add_compile_options(-O1 -g1)
endif()
