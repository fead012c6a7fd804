# Warnings apply to our own code only; JUCE's module units stay on its defaults.
add_library(zel_warnings INTERFACE)
target_compile_options(zel_warnings INTERFACE
    -Wall -Wextra -Wshadow -Wno-unused-parameter -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)
