# The hardening Debian builds its packages with (dpkg-buildflags' "hardening=+all"): a
# stack protector, fortified C library calls, stack clash and control-flow protection, a
# position-independent program, and relocations made read-only at start. For the ELF
# builds of gcc and clang; a Windows build has its own linker's defaults.
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
endif()

include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported(LANGUAGES CXX)

foreach(flag -fstack-protector-strong -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "SORTWICK_HAS${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
        add_compile_options(${flag})
    endif()
endforeach()

# The C library fortifies its calls only when the compiler optimises, and warns without;
# a sanitizer build leaves them to the sanitizer, which checks every call itself.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()

add_link_options(LINKER:-z,relro LINKER:-z,now)
