# Embedded data: every file under src/resources/data/ becomes a byte array in the program, and
# so does every file written at build time that is named after GENERATED.
# A file data/NAME.EXT is reachable as k8::resource("NAME.EXT") (src/resources/resources.h).
# The bytes are taken exactly as stored (keep such files binary in git: see .gitattributes).
#
#   k8_embed_resources(target [GENERATED file ...])

function(k8_embed_resources target)
  cmake_parse_arguments(ARG "" "" "GENERATED" ${ARGN})
  file(GLOB data_files CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/data/*)
  list(APPEND data_files ${ARG_GENERATED})
  set(out ${CMAKE_BINARY_DIR}/gen/resources_data.cpp)
  # A list would be split into separate command arguments: hand it over joined by '|'.
  string(REPLACE ";" "|" file_list "${data_files}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} "-DFILES=${file_list}" -P ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
    DEPENDS ${data_files} ${CMAKE_SOURCE_DIR}/cmake/embed_files.cmake
    COMMENT "Embedding resources"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()
