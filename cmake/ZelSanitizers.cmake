# A whole build with one sanitizer: configure a separate build tree with
# -DZEL_SANITIZER=address or -DZEL_SANITIZER=thread.
if(ZEL_SANITIZER STREQUAL "address")
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
elseif(ZEL_SANITIZER STREQUAL "thread")
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
elseif(NOT ZEL_SANITIZER STREQUAL "")
    message(FATAL_ERROR "ZEL_SANITIZER must be empty, address or thread")
endif()
