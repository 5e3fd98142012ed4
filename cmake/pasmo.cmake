# Z80 assembly with pasmo, at build time.
#   k8_assemble(OUTPUT out.bin SOURCE file.asm [SYMBOLS out.sym] [DEPENDS file ...])
# assembles SOURCE into the raw binary OUTPUT (pasmo --bin); with SYMBOLS, pasmo also writes its
# symbol file there (one "NAME EQU VALUE" line per label, read by the debugger).
find_program(PASMO pasmo REQUIRED)

function(k8_assemble)
  cmake_parse_arguments(ARG "" "OUTPUT;SOURCE;SYMBOLS" "DEPENDS" ${ARGN})
  get_filename_component(source_dir ${ARG_SOURCE} DIRECTORY)
  add_custom_command(
    OUTPUT ${ARG_OUTPUT} ${ARG_SYMBOLS}
    COMMAND ${PASMO} --bin ${ARG_SOURCE} ${ARG_OUTPUT} ${ARG_SYMBOLS}
    WORKING_DIRECTORY ${source_dir}
    DEPENDS ${ARG_SOURCE} ${ARG_DEPENDS}
    COMMENT "Assembling ${ARG_SOURCE}")
endfunction()
