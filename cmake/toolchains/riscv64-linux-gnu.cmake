# Cross build for Linux on 64-bit RISC-V with Debian's cross compiler
# (g++-riscv64-linux-gnu).
set(CMAKE_SYSTEM_PROCESSOR riscv64)
set(HUNCHLINE_LINUX_TRIPLET riscv64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-common.cmake)
