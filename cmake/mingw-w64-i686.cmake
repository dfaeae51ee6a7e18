# Cross-compiling the 32-bit Windows program on Linux with Debian's MinGW-w64
# (i686, posix thread model: std::thread and std::mutex need it). The runtime
# is linked statically, so launch.exe needs no MinGW DLL beside it.
#
# ZN_WINDOWS_DEPS names the prefix that scripts/build-windows-libs fills with
# the Windows builds of libcurl, minizip, libdeflate, libsodium and GoogleTest.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)
set(ZN_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${ZN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ZN_MINGW_TRIPLET}-windres)

set(ZN_WINDOWS_DEPS "" CACHE PATH "Prefix of the cross-built Windows libraries")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZN_WINDOWS_DEPS)
set(CMAKE_FIND_ROOT_PATH /usr/${ZN_MINGW_TRIPLET} ${ZN_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config answers for the Windows libraries only.
if(ZN_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} "${ZN_WINDOWS_DEPS}/lib/pkgconfig")
  set(ENV{PKG_CONFIG_PATH} "")
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# Each function and datum in a section of its own, so the linker can drop
# what a program never uses (--gc-sections).
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
