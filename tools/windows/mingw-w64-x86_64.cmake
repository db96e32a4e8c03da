# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (the posix thread model: GCC's
# std::mutex and std::thread, which Qt 6 needs, exist only there).
#   cmake -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-w64-x86_64.cmake -DCMAKE_PREFIX_PATH="<qt>;<jpeg>;<gtest>"
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(mingw_triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${mingw_triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triplet}-windres)
set(CMAKE_AR ${mingw_triplet}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${mingw_triplet}-ranlib CACHE FILEPATH "")

# Headers and libraries come from the MinGW sysroot and the Windows builds named in
# CMAKE_PREFIX_PATH only, never from the Linux host; programs (moc, rcc, uic) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

# Every executable carries its own C++ runtime and thread library: a user copies one .exe and
# Windows' own DLLs are all it needs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
