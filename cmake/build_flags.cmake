# The flags every target of this build is compiled and linked with, as the
# usage requirements of one interface library (murok_build_flags), which
# murok_warnings passes on to every target that links it:
#   MUROK_SANITIZE   AddressSanitizer and UndefinedBehaviorSanitizer;
#   MUROK_HARDENING  in Release builds on Debian, the hardening flags Debian
#                    builds its packages with (dpkg-buildflags, every feature:
#                    stack protector, _FORTIFY_SOURCE, read-only relocations
#                    bound at start-up). The build type keeps its own
#                    optimisation and debug flags.
option(MUROK_HARDENING "Release builds take Debian's hardening flags from dpkg-buildflags" ON)

add_library(murok_build_flags INTERFACE)

if(MUROK_SANITIZE)
  target_compile_options(murok_build_flags INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=undefined
                         -fno-omit-frame-pointer)
  target_link_options(murok_build_flags INTERFACE -fsanitize=address,undefined)
endif()

find_program(MUROK_DPKG_BUILDFLAGS dpkg-buildflags)
if(MUROK_HARDENING AND MUROK_DPKG_BUILDFLAGS AND NOT MUROK_SANITIZE AND NOT MUROK_FUZZ AND NOT CMAKE_CROSSCOMPILING
   AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  set(MUROK_HARDENING_COMPILE_FLAGS)
  set(MUROK_HARDENING_LINK_FLAGS)
  foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${MUROK_DPKG_BUILDFLAGS} --get ${kind}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed; configure with -DMUROK_HARDENING=OFF to build without")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    # Optimisation, debug information and path maps are the build type's business.
    list(FILTER flags EXCLUDE REGEX "^-O|^-g$|^-ffile-prefix-map=|^-fdebug-prefix-map=")
    if(kind STREQUAL "LDFLAGS")
      list(APPEND MUROK_HARDENING_LINK_FLAGS ${flags})
    else()
      list(APPEND MUROK_HARDENING_COMPILE_FLAGS ${flags})
    endif()
  endforeach()
  target_compile_options(murok_build_flags INTERFACE ${MUROK_HARDENING_COMPILE_FLAGS})
  target_link_options(murok_build_flags INTERFACE ${MUROK_HARDENING_LINK_FLAGS})
  message(STATUS "Hardening flags (dpkg-buildflags): ${MUROK_HARDENING_COMPILE_FLAGS} ${MUROK_HARDENING_LINK_FLAGS}")
endif()
