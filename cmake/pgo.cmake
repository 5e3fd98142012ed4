# Profile-guided optimisation with GCC, in two build directories (scripts/build.sh drives them):
#   KESTREL8_PGO=GENERATE  instrumented programs; each run adds its counts to the .gcda files in
#                          KESTREL8_PGO_DIR
#   KESTREL8_PGO=USE       every object is optimised by its .gcda file in KESTREL8_PGO_DIR
#   KESTREL8_PGO=OFF       neither (the default, and the only choice with the sanitizers)
# Both directories name an object's profile by the object's path inside the build directory
# (-fprofile-prefix-path), so the use build finds the profile of the object that the training
# build compiled from the same source for the same target.
set(KESTREL8_PGO OFF CACHE STRING "Profile-guided optimisation (GCC): OFF, GENERATE or USE")
set_property(CACHE KESTREL8_PGO PROPERTY STRINGS OFF GENERATE USE)
set(KESTREL8_PGO_DIR "" CACHE PATH "Directory of the profile (.gcda files) for KESTREL8_PGO")

if(KESTREL8_PGO STREQUAL "OFF")
  return()
endif()
if(NOT KESTREL8_PGO MATCHES "^(GENERATE|USE)$")
  message(FATAL_ERROR "KESTREL8_PGO is OFF, GENERATE or USE, not '${KESTREL8_PGO}'")
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  message(FATAL_ERROR "KESTREL8_PGO needs GCC (its .gcda profiles)")
endif()
if(KESTREL8_SANITIZE)
  message(FATAL_ERROR "KESTREL8_PGO and KESTREL8_SANITIZE do not go together")
endif()
if(NOT IS_ABSOLUTE "${KESTREL8_PGO_DIR}")
  message(FATAL_ERROR "KESTREL8_PGO=${KESTREL8_PGO} needs KESTREL8_PGO_DIR, an absolute path")
endif()

set(k8_profile_path -fprofile-prefix-path=${CMAKE_BINARY_DIR})
if(KESTREL8_PGO STREQUAL "GENERATE")
  add_compile_options(-fprofile-generate=${KESTREL8_PGO_DIR} ${k8_profile_path})
  add_link_options(-fprofile-generate=${KESTREL8_PGO_DIR})
else()
  if(NOT IS_DIRECTORY "${KESTREL8_PGO_DIR}")
    message(FATAL_ERROR "KESTREL8_PGO=USE: no profile directory ${KESTREL8_PGO_DIR}")
  endif()
  # Objects that training does not run (the tests, the desktop programs' windows) have no profile
  # and are built as without one. An object whose source has changed since training keeps the
  # profile of its unchanged functions; a changed function is built as without one
  # (-Wno-coverage-mismatch) until the next training (scripts/build.sh trains again whenever a
  # training program has been rebuilt).
  add_compile_options(-fprofile-use=${KESTREL8_PGO_DIR} ${k8_profile_path}
    -Wno-missing-profile -Wno-coverage-mismatch)
endif()
