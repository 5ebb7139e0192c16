# Compiler settings shared by every Kalvo target: link kalvo_build_flags into each one.
add_library(kalvo_build_flags INTERFACE)
target_compile_options(kalvo_build_flags INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual
    # The stress test depends on every extended-precision operation being rounded in the order
    # written: no contraction into fused operations and never fast-math.
    -ffp-contract=off -fno-fast-math)

if(KALVO_ASAN AND KALVO_TSAN)
    message(FATAL_ERROR "KALVO_ASAN and KALVO_TSAN cannot be combined")
endif()
if(KALVO_ASAN)
    target_compile_options(kalvo_build_flags INTERFACE
        -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(kalvo_build_flags INTERFACE -fsanitize=address,undefined)
endif()
if(KALVO_TSAN)
    target_compile_options(kalvo_build_flags INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(kalvo_build_flags INTERFACE -fsanitize=thread)
endif()

# Qt and the other Debian libraries are looked up once here so every module uses the same ones.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core)
find_package(Threads REQUIRED)
set(CMAKE_AUTOMOC OFF)
