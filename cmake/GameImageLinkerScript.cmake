# Writes the linker script of the game-model programs: the default mingw
# script with a first section `.game` that spans the game's address space
# 0x401000..0xBFFFFF, so that model code sits at the game's own addresses.
execute_process(COMMAND i686-w64-mingw32-ld --verbose
                OUTPUT_VARIABLE ld_verbose COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCH "\n=+\n(.*)\n=+\n" _ "${ld_verbose}")
set(script "${CMAKE_MATCH_1}")
string(REGEX REPLACE
  "\n  \\.text  __image_base__ [^\n]*:\n"
  "\n  .game __image_base__ + 0x1000 : { *(.game) }\n  . = ALIGN(__section_alignment__);\n  .text ALIGN(__section_alignment__) :\n"
  patched "${script}")
if(patched STREQUAL script)
  message(FATAL_ERROR "the default linker script has no .text line to place .game before")
endif()
file(WRITE "${GAME_IMAGE_LINKER_SCRIPT}" "${patched}")
